// A file of fixed-size records shared with the game nodes, worked on one
// record at a time. Each operation is self-contained: take the lock file,
// open the existing file, one transfer (or its size), release the lock,
// close. No file stays open and no lock is held between operations.
// The player and corpse files are two uses of this with their own sizes,
// names and field layouts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/record_codec.h"
#include "platform/clock.h"

namespace zv {

// The most records a count gives: counts and record numbers are 16 bits
// wide and must not wrap, so records past this one cannot be reached.
constexpr std::uint64_t MaxRecordCount = 65535;

struct RecordFileFormat {
  std::string_view fileName;  // "VARKPLAY.DAT"
  std::size_t recordSize;
  std::span<const FieldSpan> fields;  // cover the record without gaps; 32 at most
};

// How an operation opens the data file. The editors read and write. A mode
// that only reads opens it read-only, so that an account that may only read
// the files can; on a read-only file system, where no lock file can be made
// and nobody can write the file, it reads without the lock.
enum class FileAccess { ReadWrite, ReadOnly, ReadOnlyWithoutLock };

// What every operation needs for the lock wait, and how it opens the file.
struct LockWait {
  Clock& clock;
  int& takeovers;
  FileAccess access = FileAccess::ReadWrite;
};

// The data file's name: databasePath followed by the file name, or that
// name with its file name in small letters when only that exists (see
// FindEntryInDosCase); the name as given when neither exists.
std::string ResolveRecordFileName(const std::string& databasePath, std::string_view fileName);

// The number of whole records, at most 65535 (the count is 16 bits wide and
// must not wrap); 1 when no such file exists, without taking the lock.
std::uint16_t CountRecords(LockWait wait, const std::string& fileName, std::size_t recordSize);

// Reads record `index` into out, or the last record when index lies at or
// past the end; returns the index read. Nothing when the file holds no whole
// record. Counting and reading happen under one lock hold.
std::optional<std::uint16_t> ReadRecordOrLast(LockWait wait, const std::string& fileName, std::uint16_t index,
                                              std::span<std::uint8_t> out);

// Reads record n into out. False, reading nothing, when record n lies past
// the end: a game node may have shortened the file since it was counted.
bool ReadRecordAt(LockWait wait, const std::string& fileName, std::uint16_t n, std::span<std::uint8_t> out);

// What one batch read found: the file's size in bytes as the read saw it,
// and how many whole records it read.
struct BatchRead {
  std::uint64_t fileSize = 0;
  std::size_t records = 0;
};

// Takes the file's size and reads the whole records from record `first` on
// that fit in `out` (a whole number of records of recordSize bytes), all
// under one lock hold and in one transfer, so that each record is as one
// writer left it. Fewer records, or none, when the file ends sooner.
BatchRead ReadRecordBatch(LockWait wait, const std::string& fileName, std::uint64_t first, std::size_t recordSize,
                          std::span<std::uint8_t> out);

// What one write does with each field of a record. A field is edited when a
// command set it (setFields, ruleFields), or when its bytes in `edited`
// differ from `lastKnown` (the record as this program last read or wrote
// it); without lastKnown every field counts as edited.
struct RecordEdit {
  std::span<const std::uint8_t> edited;     // the record in memory
  const std::uint8_t* lastKnown = nullptr;
  FieldSet setFields = 0;   // take their bytes from `edited`, whatever lastKnown holds
  FieldSet ruleFields = 0;  // take their bytes from `rule`
  // A command's rule (New Day, a reset), applied to the record as the file
  // holds it inside the write's lock hold.
  std::function<void(std::span<std::uint8_t> record)> rule;
};

// Writes record n as a field-by-field merge, under one lock hold: each
// edited field takes its new bytes, every other field keeps the bytes the
// file holds and is not written at all, so a game node's change of it
// survives even when the lock failed to keep the node out. Each run of
// adjacent edited fields goes to the file in one positioned write. The
// record as merged goes into `merged`. Returns false, writing nothing, when
// record n no longer exists.
// The record as the file held it before the write goes into `before` when
// that is given.
// afterRead, when given, runs between the read of the record and the writes:
// the moment a writer that does not honour the lock can slip in.
bool WriteRecordMerged(LockWait wait, const std::string& fileName, const RecordFileFormat& format, std::uint16_t n,
                       const RecordEdit& edit, std::span<std::uint8_t> merged, std::span<std::uint8_t> before = {},
                       const std::function<void()>& afterRead = {});

// A command's rule (New Day) for a run of records, in one lock hold: reads
// the whole records from record `first` on that fit in `before` (a whole
// number of records) in one transfer, applies `rule` to each as the file
// holds it, and writes of each only the fields of ruleFields whose bytes
// the rule changed, each run of adjacent ones in one positioned write, so
// that a field the rule leaves alone keeps whatever a game node writes
// there. `after` (as large as `before`) receives the records as written.
// At every moment done.records counts the records read and written whole,
// so after a failure part-way it still tells which of them were written; it
// is 0 when the file ends before record `first`.
void WriteRecordBatchRuled(LockWait wait, const std::string& fileName, const RecordFileFormat& format,
                           std::uint64_t first, FieldSet ruleFields,
                           const std::function<void(std::span<std::uint8_t> record)>& rule,
                           std::span<std::uint8_t> before, std::span<std::uint8_t> after, BatchRead& done);

// The fields whose bytes differ between two records of this format.
FieldSet ChangedFields(const RecordFileFormat& format, std::span<const std::uint8_t> a,
                       std::span<const std::uint8_t> b);

}  // namespace zv
