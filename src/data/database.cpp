#include "data/database.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "data/file_names.h"
#include "data/record_file.h"
#include "data/runtime_error.h"

namespace zv {
namespace {

constexpr RecordFileFormat PlayerFile{"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields};
constexpr RecordFileFormat CorpseFile{"VARKCORP.DAT", CorpseRecord::Size, CorpseFields};

// What the record operations of db share: its clock, lock wait, what it
// remembers of the data directory, and how it opens the files.
RecordAccess RecordAccessOf(Database& db) {
  return {{db.clock, &db.LockTakeovers, db.LockObserver}, db.DataDirectory, db.Access};
}

// The members of Database that one record file works with.
template <class Record>
struct Slots {
  const RecordFileFormat& format;
  std::string& fileName;
  Record& current;
  std::uint16_t& index;
  RecordOnFile<Record::Size>& onFile;
  CommandFields<Record>& command;
  Record& beforeWrite;
};

Slots<PlayerRecord> Players(Database& db) {
  return {PlayerFile,      db.PlayerFileName, db.CurrentPlayer,    db.CurrentPlayerIndex,
          db.PlayerOnFile, db.PlayerCommand,  db.PlayerBeforeWrite};
}

Slots<CorpseRecord> Corpses(Database& db) {
  return {CorpseFile,      db.CorpseFileName, db.CurrentCorpse,    db.CurrentCorpseIndex,
          db.CorpseOnFile, db.CorpseCommand,  db.CorpseBeforeWrite};
}

// The names for one operation, formed once; the data file's as resolved is
// kept in the Database.
template <class Record>
DataFileNames NamesFor(Database& db, const Slots<Record>& s) {
  DataFileNames names = FormDataFileNames(db.DatabasePath, s.format.fileName);
  s.fileName = names.data;
  return names;
}

// The names for a record operation; an unusable name ends it as a path that
// cannot be found.
template <class Record>
DataFileNames UsableNamesFor(Database& db, const Slots<Record>& s) {
  DataFileNames names = NamesFor(db, s);
  if (names.unusable) throw RuntimeError(PathNotFound, "open", names.data, *names.unusable);
  return names;
}

template <class Record>
bool ReadCurrent(Database& db, const Slots<Record>& s) {
  std::array<std::uint8_t, Record::Size> bytes{};
  std::optional<std::uint16_t> at = ReadRecordOrLast(RecordAccessOf(db), UsableNamesFor(db, s), s.index, bytes);
  if (!at) return false;
  s.index = *at;
  s.current = DecodeRecord<Record>(bytes);
  s.onFile = {true, *at, bytes};
  s.command = {};
  return true;
}

template <class Record>
RecordBatch<Record> ReadBatch(Database& db, const Slots<Record>& s, std::uint64_t first, std::size_t most) {
  std::vector<std::uint8_t> bytes(most * Record::Size);
  BatchRead read = ReadRecordBatch(RecordAccessOf(db), UsableNamesFor(db, s), first, Record::Size, bytes);
  RecordBatch<Record> batch{read.fileSize, {}};
  batch.records.reserve(read.records);
  for (std::size_t i = 0; i < read.records; ++i) {
    std::span<const std::uint8_t, Record::Size> record(bytes.data() + i * Record::Size, Record::Size);
    batch.records.push_back(DecodeRecord<Record>(record));
  }
  return batch;
}

// A command's rule on a record, as the record file applies it to bytes.
template <class Record>
void ApplyRule(void (*rule)(Record&), std::span<std::uint8_t> bytes) {
  Record record = DecodeRecord<Record>(std::span<const std::uint8_t, Record::Size>(bytes.data(), Record::Size));
  rule(record);
  std::array<std::uint8_t, Record::Size> ruled = EncodeRecord(record);
  std::copy(ruled.begin(), ruled.end(), bytes.begin());
}

template <class Record>
bool WriteCurrent(Database& db, const Slots<Record>& s) {
  std::array<std::uint8_t, Record::Size> edited = EncodeRecord(s.current);
  std::array<std::uint8_t, Record::Size> merged{};
  // Without a record read from this very position there is nothing to tell
  // the edited fields from the others: the record is written as it stands.
  const bool known = s.onFile.known && s.onFile.index == s.index;
  const CommandFields<Record> command = std::exchange(s.command, {});
  RecordEdit edit{edited, known ? s.onFile.bytes.data() : nullptr, command.setFields, command.ruleFields, {}};
  // The rule sees the record as the file holds it in the write's hold: what
  // the first write replaced is kept from there (a write made again after a
  // node's late write replaced this program's own).
  std::optional<std::array<std::uint8_t, Record::Size>> before;
  edit.rule = [&before, rule = command.rule](std::span<std::uint8_t> bytes) {
    if (!before) std::copy_n(bytes.begin(), Record::Size, before.emplace().begin());
    if (rule) ApplyRule(rule, bytes);
  };
  if (!WriteRecordMerged(RecordAccessOf(db), UsableNamesFor(db, s), s.format, s.index, edit, merged)) return false;
  s.current = DecodeRecord<Record>(merged);
  s.onFile = {true, s.index, merged};
  // A write with nothing to write only read the record.
  s.beforeWrite = DecodeRecord<Record>(before ? *before : merged);
  return true;
}

template <class Record>
bool RuleBatch(Database& db, const Slots<Record>& s, std::uint64_t first, std::size_t most, FieldSet ruleFields,
               void (*rule)(Record&), RuledBatch<Record>& done) {
  std::vector<std::uint8_t> before(most * Record::Size), after(most * Record::Size);
  BatchRead progress;
  // Whatever ends the hold, done holds the records written before it.
  auto decode = [&] {
    done = {};
    for (std::size_t i = 0; i < progress.records; ++i) {
      done.before.push_back(DecodeRecord<Record>(
          std::span<const std::uint8_t, Record::Size>(before.data() + i * Record::Size, Record::Size)));
      done.after.push_back(DecodeRecord<Record>(
          std::span<const std::uint8_t, Record::Size>(after.data() + i * Record::Size, Record::Size)));
    }
  };
  bool ours = false;
  try {
    ours = WriteRecordBatchRuled(
        RecordAccessOf(db), UsableNamesFor(db, s), s.format, first, ruleFields,
        [rule](std::span<std::uint8_t> bytes) { ApplyRule(rule, bytes); }, before, after, progress);
  } catch (...) {
    decode();
    throw;
  }
  decode();
  return ours;
}

template <class Record>
std::uint16_t Count(Database& db, const Slots<Record>& s) {
  DataFileNames names = NamesFor(db, s);
  if (names.unusable) return 1;  // as for a missing file
  return CountRecords(RecordAccessOf(db), names, Record::Size);
}

}  // namespace

std::string ResolvePlayerFileName(const std::string& databasePath) {
  return FormDataFileNames(databasePath, PlayerFile.fileName).data;
}
std::string ResolveCorpseFileName(const std::string& databasePath) {
  return FormDataFileNames(databasePath, CorpseFile.fileName).data;
}

bool ReadCurrentPlayer(Database& db) { return ReadCurrent(db, Players(db)); }
bool WriteCurrentPlayer(Database& db) { return WriteCurrent(db, Players(db)); }
std::uint16_t CountPlayers(Database& db) { return Count(db, Players(db)); }
RecordBatch<PlayerRecord> ReadPlayerBatch(Database& db, std::uint64_t first, std::size_t most) {
  return ReadBatch(db, Players(db), first, most);
}
bool RulePlayerBatch(Database& db, std::uint64_t first, std::size_t most, FieldSet ruleFields,
                     void (*rule)(PlayerRecord&), RuledBatch<PlayerRecord>& done) {
  return RuleBatch(db, Players(db), first, most, ruleFields, rule, done);
}

bool ReadCurrentCorpse(Database& db) { return ReadCurrent(db, Corpses(db)); }
bool WriteCurrentCorpse(Database& db) { return WriteCurrent(db, Corpses(db)); }
std::uint16_t CountCorpses(Database& db) { return Count(db, Corpses(db)); }
RecordBatch<CorpseRecord> ReadCorpseBatch(Database& db, std::uint64_t first, std::size_t most) {
  return ReadBatch(db, Corpses(db), first, most);
}

}  // namespace zv
