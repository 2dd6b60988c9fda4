// A file of fixed-size records shared with the game nodes, worked on one
// record (or one run of records) at a time. Each operation is
// self-contained: take the lock file, open the existing file, transfer (or
// take its size), release the lock, close. No file stays open and no lock is
// held between operations. The player and corpse files are two uses of this
// with their own sizes, names and field layouts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/directory_quiet.h"
#include "data/file_lock.h"
#include "data/file_names.h"
#include "data/record_codec.h"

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

// What every record operation works with besides the file's names: the lock
// wait, what the program remembers of the data directory between its
// operations, and how it opens the file.
struct RecordAccess {
  LockWait wait;
  DirectoryQuiet& directory;
  FileAccess access = FileAccess::ReadWrite;
};

// The number of whole records, at most 65535 (the count is 16 bits wide and
// must not wrap); 1 when no such file exists, without taking the lock.
std::uint16_t CountRecords(const RecordAccess& access, const DataFileNames& names, std::size_t recordSize);

// Reads record `index` into out, or the last record when index lies at or
// past the end; returns the index read. Nothing when the file holds no whole
// record. Counting and reading happen under one lock hold.
std::optional<std::uint16_t> ReadRecordOrLast(const RecordAccess& access, const DataFileNames& names,
                                              std::uint16_t index, std::span<std::uint8_t> out);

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
BatchRead ReadRecordBatch(const RecordAccess& access, const DataFileNames& names, std::uint64_t first,
                          std::size_t recordSize, std::span<std::uint8_t> out);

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

// The fields a write of `edit` puts in the file. It does not depend on what
// the file holds: an edit that changes nothing writes nothing, whatever the
// file holds.
FieldSet FieldsToWrite(const RecordFileFormat& format, const RecordEdit& edit);

// The merge of one record, without any file: `result` becomes the record as
// the file holds it (`onFile`) with each field to write taken from the edit:
// a rule field from `edit.rule` applied to onFile, any other from
// `edit.edited`. Returns the fields to write (FieldsToWrite).
FieldSet MergeRecord(const RecordFileFormat& format, const RecordEdit& edit, std::span<const std::uint8_t> onFile,
                     std::span<std::uint8_t> result);

// One hold of the lock for writing records. Holding the lock, it first lets
// any late write of a DOS node land (see directory_quiet.h), then each
// WriteMerged reads, merges and writes one record; several records may be
// written in one hold, which takes that wait once. End releases the lock,
// then closes the file; without End both are undone on the way out.
// A DOS node's lock test and create are two steps, so a node can come to
// hold the lock beside this program: one that does so before the wait ends
// is waited for as any holder; End says whether the lock stayed this
// program's to the end. When it did not, a node held it beside this hold
// and its late write may undo what was written: write it again in a new hold.
class WriteHold {
 public:
  WriteHold(const RecordAccess& access, const DataFileNames& names);
  ~WriteHold();
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;

  // Writes record n as a field-by-field merge: each field to write takes its
  // new bytes, every other field keeps the bytes the file holds and is not
  // written at all, so a game node's change of it survives even when the
  // lock failed to keep the node out. Each run of adjacent fields to write
  // goes to the file in one positioned write. The record as merged goes into
  // `merged`. Returns false, writing nothing, when record n no longer exists.
  // afterRead, when given, runs between the read of the record and the
  // writes: the moment a writer that does not honour the lock can slip in.
  bool WriteMerged(const RecordFileFormat& format, std::uint16_t n, const RecordEdit& edit,
                   std::span<std::uint8_t> merged, const std::function<void()>& afterRead = {});
  bool End();

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

// One record's merged write in a hold of its own, made again in a new hold
// when a node held the lock beside it (for LockTimeoutMs at most); a write
// that changes nothing (FieldsToWrite is empty) holds the lock only as long
// as a read.
bool WriteRecordMerged(const RecordAccess& access, const DataFileNames& names, const RecordFileFormat& format,
                       std::uint16_t n, const RecordEdit& edit, std::span<std::uint8_t> merged,
                       const std::function<void()>& afterRead = {});

// A command's rule (New Day) for a run of records, in one hold of the lock
// for writing, which lets a late write land first as WriteHold's does:
// reads the whole records from record `first` on that fit in `before` (a
// whole number of records) in one transfer, applies `rule` to each as the
// file holds it, and writes of each only the fields of ruleFields whose
// bytes the rule changed, each run of adjacent ones in one positioned write,
// so that a field the rule leaves alone keeps whatever a game node writes
// there. `after` (as large as `before`) receives the records as written. At
// every moment done.records counts the records read and written whole, so
// after a failure part-way it still tells which of them were written; it is
// 0 when the file ends before record `first`. Returns whether the lock stayed
// this program's to the end, as WriteHold::End does.
bool WriteRecordBatchRuled(const RecordAccess& access, const DataFileNames& names, const RecordFileFormat& format,
                           std::uint64_t first, FieldSet ruleFields,
                           const std::function<void(std::span<std::uint8_t> record)>& rule,
                           std::span<std::uint8_t> before, std::span<std::uint8_t> after, BatchRead& done);

}  // namespace zv
