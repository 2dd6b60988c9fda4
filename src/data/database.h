// The two record files as the editors see them: the records in memory, their
// indices, and the operations that read, write and count records. Each
// operation forms the file's name afresh, then works under the lock file, so
// game nodes may use the files at the same time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/corpse_record.h"
#include "data/directory_quiet.h"
#include "data/file_lock.h"
#include "data/player_record.h"
#include "data/record_file.h"
#include "platform/clock.h"

namespace zv {

// A record as this program last read it from the file or wrote it there. A
// write compares the record in memory with it to know which fields the
// operator changed since.
template <std::size_t Size>
struct RecordOnFile {
  bool known = false;
  std::uint16_t index = 0;
  std::array<std::uint8_t, Size> bytes{};
};

// What the command under way asks of the next write of the current record,
// besides the fields it changed in memory. Each write of the current record
// and each read of it clears it.
template <class Record>
struct CommandFields {
  FieldSet setFields = 0;   // set by the command: edited whatever the record read last held
  FieldSet ruleFields = 0;  // set by `rule`, from the record as the file holds it at the write
  void (*rule)(Record&) = nullptr;
};

struct Database {
  Clock& clock;                // the lock wait polls on it, a write waits on it
  std::string DatabasePath{};  // plain prefix of the data file names ("" = current directory)
  // The data files' names as last resolved; each operation sets its own afresh.
  std::string PlayerFileName{};
  std::string CorpseFileName{};
  PlayerRecord CurrentPlayer{};
  std::uint16_t CurrentPlayerIndex = 0;
  CorpseRecord CurrentCorpse{};
  std::uint16_t CurrentCorpseIndex = 0;
  int LockTakeovers = 0;  // stale lock files removed
  // Told when a wait for a lock lasts because the game nodes keep taking it.
  LockWaitObserver* LockObserver = nullptr;
  // What the writes remember of the data directory between operations.
  DirectoryQuiet DataDirectory{};
  RecordOnFile<PlayerRecord::Size> PlayerOnFile{};
  RecordOnFile<CorpseRecord::Size> CorpseOnFile{};
  CommandFields<PlayerRecord> PlayerCommand{};
  CommandFields<CorpseRecord> CorpseCommand{};
  // The current record as the file held it in the last write's lock hold,
  // just before that write: what the write replaced.
  PlayerRecord PlayerBeforeWrite{};
  CorpseRecord CorpseBeforeWrite{};
  FileAccess Access = FileAccess::ReadWrite;  // how the record operations open the files
};

// DatabasePath followed by "VARKPLAY.DAT"; when no entry of exactly that name
// exists, the same name in small letters ("varkplay.dat") when that exists. A
// name the system cannot take whole (it holds a NUL byte) is never looked up:
// it names no file, FileExists is false for it, the counts take it for a
// missing file and the record operations end with run-time error 3.
std::string ResolvePlayerFileName(const std::string& databasePath);
std::string ResolveCorpseFileName(const std::string& databasePath);

// Reads record CurrentPlayerIndex into CurrentPlayer. An index at or past
// the end is first brought to the last record. False, reading nothing, when
// the file holds no whole record. A missing file is a run-time error.
bool ReadCurrentPlayer(Database& db);
// Writes CurrentPlayer over record CurrentPlayerIndex as a merge: the fields
// changed since the record was last read or written, and those PlayerCommand
// names, take their new values; the others keep what the file holds now (a
// game node may have changed them) and are not written. Holding the lock,
// the write first lets a late write of a DOS node land (see
// directory_quiet.h). CurrentPlayer becomes the record as the file now holds
// it. False, writing nothing, when the record no longer exists in the file.
bool WriteCurrentPlayer(Database& db);
// Whole records in the file (at most 65535); 1 when the file does not exist.
std::uint16_t CountPlayers(Database& db);

// The most records one batch read takes: few enough that a game node
// waiting for the lock waits hardly longer than for one record's read.
constexpr std::size_t RecordBatchSize = 256;

// Records read together under one lock hold, with the file's size then.
template <class Record>
struct RecordBatch {
  std::uint64_t fileSize = 0;
  std::vector<Record> records;  // from the first record asked for on

  std::uint64_t WholeRecords() const { return fileSize / Record::Size; }
  // Whole records as the counts give them.
  std::uint16_t Count() const { return static_cast<std::uint16_t>(std::min(WholeRecords(), MaxRecordCount)); }
};

// Reads the file's size and up to `most` records from record `first` on in
// one lock hold, for a walk over many records (a search, a report). Records
// past the 65535th are read too. A missing file is a run-time error.
RecordBatch<PlayerRecord> ReadPlayerBatch(Database& db, std::uint64_t first, std::size_t most = RecordBatchSize);

// Records a command's rule was applied to in one lock hold: each as the file
// held it and as it was written.
template <class Record>
struct RuledBatch {
  std::vector<Record> before, after;
};

// A command's rule (New Day) for up to `most` players from record `first`
// on, in one lock hold, which first lets a late write of a DOS node land as
// every write's does: the rule is applied to each record as the file holds
// it, and only the fields of ruleFields that it changes are written. `done`
// receives the records read and written: after a failure part-way, those
// written before it. No record when the file ends before `first`. A missing
// file is a run-time error. Returns whether the lock stayed this program's
// to the end (WriteHold::End): when it did not, a node held it beside this
// hold and its late write may undo what was written: apply the rule again.
bool RulePlayerBatch(Database& db, std::uint64_t first, std::size_t most, FieldSet ruleFields,
                     void (*rule)(PlayerRecord&), RuledBatch<PlayerRecord>& done);

// The same for VARKCORP.DAT, CurrentCorpse and CurrentCorpseIndex.
bool ReadCurrentCorpse(Database& db);
bool WriteCurrentCorpse(Database& db);
std::uint16_t CountCorpses(Database& db);
RecordBatch<CorpseRecord> ReadCorpseBatch(Database& db, std::uint64_t first, std::size_t most = RecordBatchSize);

}  // namespace zv
