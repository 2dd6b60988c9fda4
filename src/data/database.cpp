#include "data/database.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "data/file_lock.h"
#include "data/record_file.h"
#include "data/runtime_error.h"

namespace zv {
namespace {

constexpr RecordFileFormat PlayerFile{"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields};
constexpr RecordFileFormat CorpseFile{"VARKCORP.DAT", CorpseRecord::Size, CorpseFields};

// The members of Database that one record file works with.
template <class Record>
struct Slots {
  const RecordFileFormat& format;
  std::string& fileName;
  Record& current;
  Record& search;
  std::uint16_t& index;
  RecordOnFile<Record::Size>& onFile;
  CommandFields<Record>& command;
  Record& beforeWrite;
};

Slots<PlayerRecord> Players(Database& db) {
  return {PlayerFile,      db.PlayerFileName, db.CurrentPlayer,    db.SearchPlayer, db.CurrentPlayerIndex,
          db.PlayerOnFile, db.PlayerCommand,  db.PlayerBeforeWrite};
}

Slots<CorpseRecord> Corpses(Database& db) {
  return {CorpseFile,      db.CorpseFileName, db.CurrentCorpse,    db.SearchCorpse, db.CurrentCorpseIndex,
          db.CorpseOnFile, db.CorpseCommand,  db.CorpseBeforeWrite};
}

LockWait WaitOf(Database& db) { return {db.clock, db.LockTakeovers, db.Access}; }

// Why the system must never be given this data file name, if so. A NUL byte
// cuts the name where the system reads it, and a name whose lock name is the
// same file would have its own data taken for a stale lock and deleted.
std::optional<std::string> Unusable(const std::string& name) {
  if (name.find('\0') != std::string::npos) return "the name holds a NUL byte";
  if (LockFileName(name) == name) return "the name is that of its own lock file";
  return std::nullopt;
}

// The one place the data files' names are formed; an unusable name is never
// looked up, so it names no file.
std::string FormFileName(const std::string& databasePath, std::string_view fileName) {
  std::string exact = databasePath + std::string(fileName);
  if (Unusable(exact)) return exact;
  return ResolveRecordFileName(databasePath, fileName);
}

// The name for a record operation; an unusable one ends it as a path that
// cannot be found.
template <class Record>
const std::string& Resolve(Database& db, const Slots<Record>& s) {
  s.fileName = FormFileName(db.DatabasePath, s.format.fileName);
  if (std::optional<std::string> why = Unusable(s.fileName)) throw RuntimeError(PathNotFound, "open", s.fileName, *why);
  return s.fileName;
}

template <class Record>
bool ReadCurrent(Database& db, const Slots<Record>& s) {
  std::array<std::uint8_t, Record::Size> bytes{};
  std::optional<std::uint16_t> at = ReadRecordOrLast(WaitOf(db), Resolve(db, s), s.index, bytes);
  if (!at) return false;
  s.index = *at;
  s.current = DecodeRecord<Record>(bytes);
  s.onFile = {true, *at, bytes};
  s.command = {};
  return true;
}

template <class Record>
bool ReadAt(Database& db, const Slots<Record>& s, std::uint16_t n) {
  std::array<std::uint8_t, Record::Size> bytes{};
  if (!ReadRecordAt(WaitOf(db), Resolve(db, s), n, bytes)) return false;
  s.search = DecodeRecord<Record>(bytes);
  return true;
}

// A DOS node under an emulator has its record written when it closes the
// file, which may come after it removed its lock and so after a write of ours
// made in that instant: the node's old copy then puts back what an edited
// field held before. The lock cannot show that, so once the emulator has had
// time to write, the record is read again, and a field this write changed
// that holds exactly its old bytes once more is written a second time.
template <class Record>
void WriteAgainIfPutBack(Database& db, const Slots<Record>& s, const std::array<std::uint8_t, Record::Size>& merged,
                         const std::array<std::uint8_t, Record::Size>& before) {
  const FieldSet changed = ChangedFields(s.format, merged, before);
  if (changed == 0) return;
  db.clock.Sleep(LockSettleMs);
  std::array<std::uint8_t, Record::Size> now{};
  if (!ReadRecordAt(WaitOf(db), s.fileName, s.index, now)) return;
  const FieldSet putBack = changed & ~ChangedFields(s.format, now, before);
  if (putBack == 0) return;
  std::array<std::uint8_t, Record::Size> again = now;
  for (std::size_t i = 0; i < s.format.fields.size(); ++i) {
    if (!(putBack & FieldBit(i))) continue;
    const FieldSpan& field = s.format.fields[i];
    std::copy_n(merged.begin() + field.offset, field.size, again.begin() + field.offset);
  }
  // The screen goes on showing the record as this program wrote it: what a
  // node changed meanwhile in other fields is the node's, as after any write.
  std::array<std::uint8_t, Record::Size> rewritten{};
  RecordEdit edit{again, now.data(), putBack, 0, {}};
  WriteRecordMerged(WaitOf(db), s.fileName, s.format, s.index, edit, rewritten);
}

template <class Record>
RecordBatch<Record> ReadBatch(Database& db, const Slots<Record>& s, std::uint64_t first, std::size_t most) {
  std::vector<std::uint8_t> bytes(most * Record::Size);
  BatchRead read = ReadRecordBatch(WaitOf(db), Resolve(db, s), first, Record::Size, bytes);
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
std::function<void(std::span<std::uint8_t>)> OnBytes(void (*rule)(Record&)) {
  return [rule](std::span<std::uint8_t> bytes) {
    Record record = DecodeRecord<Record>(std::span<const std::uint8_t, Record::Size>(bytes.data(), Record::Size));
    rule(record);
    std::array<std::uint8_t, Record::Size> ruled = EncodeRecord(record);
    std::copy(ruled.begin(), ruled.end(), bytes.begin());
  };
}

template <class Record>
void RuleBatch(Database& db, const Slots<Record>& s, std::uint64_t first, std::size_t most, FieldSet ruleFields,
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
  try {
    WriteRecordBatchRuled(WaitOf(db), Resolve(db, s), s.format, first, ruleFields, OnBytes(rule), before, after,
                          progress);
  } catch (...) {
    decode();
    throw;
  }
  decode();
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
  if (command.rule) edit.rule = OnBytes(command.rule);
  std::array<std::uint8_t, Record::Size> before{};
  if (!WriteRecordMerged(WaitOf(db), Resolve(db, s), s.format, s.index, edit, merged, before)) return false;
  s.beforeWrite = DecodeRecord<Record>(before);
  WriteAgainIfPutBack(db, s, merged, before);
  s.current = DecodeRecord<Record>(merged);
  s.onFile = {true, s.index, merged};
  return true;
}

template <class Record>
std::uint16_t Count(Database& db, const Slots<Record>& s) {
  s.fileName = FormFileName(db.DatabasePath, s.format.fileName);
  if (Unusable(s.fileName)) return 1;  // as for a missing file
  return CountRecords(WaitOf(db), s.fileName, Record::Size);
}

}  // namespace

std::string ResolvePlayerFileName(const std::string& databasePath) {
  return FormFileName(databasePath, PlayerFile.fileName);
}
std::string ResolveCorpseFileName(const std::string& databasePath) {
  return FormFileName(databasePath, CorpseFile.fileName);
}

bool ReadCurrentPlayer(Database& db) { return ReadCurrent(db, Players(db)); }
bool ReadPlayerAt(Database& db, std::uint16_t n) { return ReadAt(db, Players(db), n); }
bool WriteCurrentPlayer(Database& db) { return WriteCurrent(db, Players(db)); }
std::uint16_t CountPlayers(Database& db) { return Count(db, Players(db)); }
RecordBatch<PlayerRecord> ReadPlayerBatch(Database& db, std::uint64_t first, std::size_t most) {
  return ReadBatch(db, Players(db), first, most);
}
void RulePlayerBatch(Database& db, std::uint64_t first, std::size_t most, FieldSet ruleFields,
                     void (*rule)(PlayerRecord&), RuledBatch<PlayerRecord>& done) {
  RuleBatch(db, Players(db), first, most, ruleFields, rule, done);
}

bool ReadCurrentCorpse(Database& db) { return ReadCurrent(db, Corpses(db)); }
bool ReadCorpseAt(Database& db, std::uint16_t n) { return ReadAt(db, Corpses(db), n); }
bool WriteCurrentCorpse(Database& db) { return WriteCurrent(db, Corpses(db)); }
std::uint16_t CountCorpses(Database& db) { return Count(db, Corpses(db)); }
RecordBatch<CorpseRecord> ReadCorpseBatch(Database& db, std::uint64_t first, std::size_t most) {
  return ReadBatch(db, Corpses(db), first, most);
}

}  // namespace zv
