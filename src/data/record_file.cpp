#include "data/record_file.h"

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "console/utilities.h"
#include "data/case_blind_name.h"
#include "data/file_lock.h"
#include "data/open_file.h"
#include "platform/interrupts.h"

namespace zv {
namespace {

// One operation's hold on the data file: the lock is taken, then the
// existing file is opened (never created) as wait.access says. On a failure
// both are undone by their destructors: the file closed, the lock file
// removed. Until then the process is not stopped.
struct Hold {
  StopsHeldBack stops;
  FileLock lock;
  OpenFile file;

  Hold(LockWait wait, const std::string& fileName)
      : lock(wait.access == FileAccess::ReadOnlyWithoutLock ? FileLock()
                                                            : AcquireFileLock(wait.clock, fileName, &wait.takeovers)),
        file(fileName, wait.access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY, FinalLink::Refuse) {}

  // The lock is released before the file is closed.
  void End(FileStep step) {
    ReleaseFileLock(lock);
    file.Close(step);
  }

  std::uint64_t WholeRecords(std::size_t recordSize) const {
    return std::min(file.RegularFileSize() / recordSize, MaxRecordCount);
  }
};

void ReadWholeRecord(const OpenFile& file, std::uint16_t n, std::span<std::uint8_t> out) {
  if (file.ReadAt(out, std::uint64_t{n} * out.size()) < out.size())
    throw RuntimeError(DiskReadError, "read", file.Name(),
                       "record " + std::to_string(n) + " lies past the end of the file");
}

// A run of adjacent fields to write: bytes [from, to) of the record.
struct ByteRun {
  std::size_t from, to;
};

// The runs of adjacent fields in `fields`, in file order.
std::vector<ByteRun> RunsOf(const RecordFileFormat& format, FieldSet fields) {
  std::vector<ByteRun> runs;
  for (std::size_t i = 0; i < format.fields.size(); ++i) {
    if (!(fields & FieldBit(i))) continue;
    const FieldSpan& field = format.fields[i];
    if (!runs.empty() && runs.back().to == field.offset)
      runs.back().to = field.offset + field.size;
    else
      runs.push_back({field.offset, field.offset + field.size});
  }
  return runs;
}

// Writes the runs of `record`, one positioned write each, so that the file
// never keeps a torn field and no other byte is touched.
// - A write that would cross the process's file-size limit is refused
//   before any byte of any run is written.
// - Any other write that stops part-way (a regular file on a local disk does
//   not, a full copy-on-write disk might) has the bytes stored so far put
//   back to what the file held before, under the same lock, and is then
//   reported.
void WriteRuns(const OpenFile& file, std::uint64_t offset, const std::vector<ByteRun>& runs,
               std::span<const std::uint8_t> record, std::span<const std::uint8_t> previous) {
  if (runs.empty()) return;
  file.RefuseWritePastSizeLimit(offset + runs.back().to);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const ByteRun& run = runs[r];
    int error = 0;
    std::size_t written = file.WriteAt(record.subspan(run.from, run.to - run.from), offset + run.from, &error);
    if (written == run.to - run.from) continue;
    int ignored = 0;
    for (std::size_t done = 0; done < r; ++done)
      file.WriteAt(previous.subspan(runs[done].from, runs[done].to - runs[done].from), offset + runs[done].from,
                   &ignored);
    if (written > 0) file.WriteAt(previous.subspan(run.from, written), offset + run.from, &ignored);
    throw ErrorFromErrno(error, "write", file.Name(), FileStep::Write);
  }
}

// The merge of one record as the file holds it (`now`) with an edit: each
// edited field takes its bytes from the edit (a rule field from the rule
// applied to `now`), every other field keeps those of `now`. Returns the
// edited fields.
FieldSet Merge(const RecordFileFormat& format, const RecordEdit& edit, std::span<const std::uint8_t> now,
               std::span<std::uint8_t> result) {
  std::copy(now.begin(), now.end(), result.begin());
  std::vector<std::uint8_t> ruled(now.begin(), now.end());
  if (edit.rule) edit.rule(ruled);
  FieldSet edited = 0;
  for (std::size_t i = 0; i < format.fields.size(); ++i) {
    const FieldSpan& field = format.fields[i];
    const auto at = static_cast<std::ptrdiff_t>(field.offset);
    const auto end = at + static_cast<std::ptrdiff_t>(field.size);
    if (edit.ruleFields & FieldBit(i)) {
      std::copy(ruled.begin() + at, ruled.begin() + end, result.begin() + at);
    } else if ((edit.setFields & FieldBit(i)) || !edit.lastKnown ||
               !std::equal(edit.edited.begin() + at, edit.edited.begin() + end, edit.lastKnown + field.offset)) {
      std::copy(edit.edited.begin() + at, edit.edited.begin() + end, result.begin() + at);
    } else {
      continue;
    }
    edited |= FieldBit(i);
  }
  return edited;
}

}  // namespace

std::string ResolveRecordFileName(const std::string& databasePath, std::string_view fileName) {
  std::string exact = databasePath + std::string(fileName);
  return FindEntryInDosCase(exact).value_or(exact);
}

std::uint16_t CountRecords(LockWait wait, const std::string& fileName, std::size_t recordSize) {
  if (!FileExists(fileName)) return 1;
  Hold hold(wait, fileName);
  std::uint64_t count = hold.WholeRecords(recordSize);
  hold.End(FileStep::Read);
  return static_cast<std::uint16_t>(count);
}

std::optional<std::uint16_t> ReadRecordOrLast(LockWait wait, const std::string& fileName, std::uint16_t index,
                                              std::span<std::uint8_t> out) {
  Hold hold(wait, fileName);
  std::uint64_t count = hold.WholeRecords(out.size());
  if (count == 0) {
    hold.End(FileStep::Read);
    return std::nullopt;
  }
  auto at = static_cast<std::uint16_t>(std::min<std::uint64_t>(index, count - 1));
  ReadWholeRecord(hold.file, at, out);
  hold.End(FileStep::Read);
  return at;
}

bool ReadRecordAt(LockWait wait, const std::string& fileName, std::uint16_t n, std::span<std::uint8_t> out) {
  Hold hold(wait, fileName);
  const bool there = n < hold.WholeRecords(out.size());
  if (there) ReadWholeRecord(hold.file, n, out);
  hold.End(FileStep::Read);
  return there;
}

BatchRead ReadRecordBatch(LockWait wait, const std::string& fileName, std::uint64_t first, std::size_t recordSize,
                          std::span<std::uint8_t> out) {
  Hold hold(wait, fileName);
  BatchRead read{hold.file.RegularFileSize(), 0};
  const std::uint64_t whole = read.fileSize / recordSize;
  if (first < whole) {
    const std::uint64_t wanted = std::min<std::uint64_t>(out.size() / recordSize, whole - first);
    // A writer that ignores the lock may shorten the file between the size
    // and the read: only the whole records that came count.
    read.records = hold.file.ReadAt(out.first(wanted * recordSize), first * recordSize) / recordSize;
  }
  hold.End(FileStep::Read);
  return read;
}

bool WriteRecordMerged(LockWait wait, const std::string& fileName, const RecordFileFormat& format, std::uint16_t n,
                       const RecordEdit& edit, std::span<std::uint8_t> merged, std::span<std::uint8_t> before,
                       const std::function<void()>& afterRead) {
  const std::size_t size = format.recordSize;
  const std::uint64_t offset = std::uint64_t{n} * size;
  Hold hold(wait, fileName);
  if (hold.file.RegularFileSize() < offset + size) {
    hold.End(FileStep::Write);
    return false;
  }
  std::vector<std::uint8_t> now(size);
  ReadWholeRecord(hold.file, n, now);
  std::vector<std::uint8_t> result(size);
  const FieldSet written = Merge(format, edit, now, result);
  if (afterRead) afterRead();
  WriteRuns(hold.file, offset, RunsOf(format, written), result, now);
  hold.End(FileStep::Write);
  std::copy(result.begin(), result.end(), merged.begin());
  if (!before.empty()) std::copy(now.begin(), now.end(), before.begin());
  return true;
}

void WriteRecordBatchRuled(LockWait wait, const std::string& fileName, const RecordFileFormat& format,
                           std::uint64_t first, FieldSet ruleFields,
                           const std::function<void(std::span<std::uint8_t> record)>& rule,
                           std::span<std::uint8_t> before, std::span<std::uint8_t> after, BatchRead& done) {
  const std::size_t size = format.recordSize;
  done = {};
  Hold hold(wait, fileName);
  done.fileSize = hold.file.RegularFileSize();
  const std::uint64_t whole = done.fileSize / size;
  std::size_t read = 0;
  if (first < whole) {
    const std::uint64_t wanted = std::min<std::uint64_t>(before.size() / size, whole - first);
    // A writer that ignores the lock may shorten the file between the size
    // and the read: only the whole records that came are worked on.
    read = hold.file.ReadAt(before.first(wanted * size), first * size) / size;
  }
  for (std::size_t r = 0; r < read; ++r) {
    const std::span<const std::uint8_t> now = before.subspan(r * size, size);
    const std::span<std::uint8_t> result = after.subspan(r * size, size);
    // Only the rule's fields are edited: every other one is as read.
    const RecordEdit edit{now, now.data(), 0, ruleFields, rule};
    // A field the rule leaves as the file holds it is not written at all.
    const FieldSet written = Merge(format, edit, now, result) & ChangedFields(format, result, now);
    WriteRuns(hold.file, (first + r) * size, RunsOf(format, written), result, now);
    done.records = r + 1;
  }
  hold.End(FileStep::Write);
}

FieldSet ChangedFields(const RecordFileFormat& format, std::span<const std::uint8_t> a,
                       std::span<const std::uint8_t> b) {
  FieldSet changed = 0;
  for (std::size_t i = 0; i < format.fields.size(); ++i) {
    const FieldSpan& field = format.fields[i];
    if (!std::equal(a.begin() + field.offset, a.begin() + field.offset + field.size, b.begin() + field.offset)) {
      changed |= FieldBit(i);
    }
  }
  return changed;
}

}  // namespace zv
