#include "data/record_file.h"

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "console/utilities.h"
#include "data/open_file.h"
#include "platform/interrupts.h"

namespace zv {
namespace {

// Whether a hold only reads (and so never waits for the directory to be
// quiet), or writes.
enum class HoldFor { Reading, Writing };

// One operation's hold on the data file: the lock is taken, then the
// existing file is opened (never created) as access.access says. On a failure
// both are undone by their destructors: the file closed, the lock file
// removed. Until then the process is not stopped.
struct Hold {
  StopsHeldBack stops;
  RecordAccess access;
  std::string dataDirectory;
  FileLock lock;
  OpenFile file;

  Hold(const RecordAccess& a, const DataFileNames& names, HoldFor purpose)
      : access(a),
        dataDirectory(names.directory),
        lock(a.access == FileAccess::ReadOnlyWithoutLock ? FileLock() : Lock(a, names, purpose)),
        file(names.data, a.access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY, FinalLink::Refuse) {}

  // The lock is released before the file is closed, in the order the game
  // nodes keep. Nothing is left for the close to do that the lock must
  // cover: this program's writes reach the file as they are made (a DOS
  // node's under an emulator do not, which is what the wait of a write is
  // for), and a close that takes long (a network share writing back) does
  // not keep the nodes waiting. Returns whether the lock was still the one
  // this program made, so that nobody held it beside this program.
  bool End(FileStep step) {
    const bool ours = ReleaseFileLock(lock);
    if (ours) NoteOwnRelease(access.directory, DirectoryTime(dataDirectory), CoarseRealTime());
    file.Close(step);
    return ours;
  }

  std::uint64_t WholeRecords(std::size_t recordSize) const {
    return std::min(file.RegularFileSize() / recordSize, MaxRecordCount);
  }

 private:
  // A write's hold first waits, holding the lock, until the directory has
  // been quiet LateWriteMs (see directory_quiet.h). A DOS node's lock test
  // and create are two steps: one that tested just before this program's
  // create takes the lock beside it, and removes it at its release, which
  // the wait lets pass; the lock is then taken again, as from any holder.
  static FileLock Lock(const RecordAccess& access, const DataFileNames& names, HoldFor purpose) {
    Clock& clock = access.wait.clock;
    const std::uint64_t start = clock.NowMs();
    for (;;) {
      FileLock lock = AcquireFileLock(access.wait, names);
      const std::optional<FileTimeNs> lastForeign =
          NoteHoldStart(access.directory, names.directory, lock.DirectoryBefore());
      if (purpose == HoldFor::Reading) return lock;
      if (std::uint32_t ms = QuietWaitMs(lastForeign, CoarseRealTime())) clock.Sleep(ms);
      if (lock.StillOurs() || clock.NowMs() - start >= LockTimeoutMs) return lock;
      ReleaseFileLock(lock);  // the other program's to remove
    }
  }
};

void ReadWholeRecord(const OpenFile& file, std::uint16_t n, std::span<std::uint8_t> out) {
  if (file.ReadAt(out, std::uint64_t{n} * out.size()) < out.size())
    throw RuntimeError(DiskReadError, "read", file.Name(),
                       "record " + std::to_string(n) + " lies past the end of the file");
}

// The fields whose bytes differ between two records of this format.
FieldSet ChangedFields(const RecordFileFormat& format, std::span<const std::uint8_t> a, const std::uint8_t* b) {
  FieldSet changed = 0;
  for (std::size_t i = 0; i < format.fields.size(); ++i) {
    const FieldSpan& field = format.fields[i];
    if (!std::equal(a.begin() + field.offset, a.begin() + field.offset + field.size, b + field.offset))
      changed |= FieldBit(i);
  }
  return changed;
}

// Shifted in two steps: a shift by the set's full width (32 fields) is undefined.
FieldSet AllFields(const RecordFileFormat& format) { return (FieldBit(format.fields.size() - 1) << 1) - 1; }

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

}  // namespace

std::uint16_t CountRecords(const RecordAccess& access, const DataFileNames& names, std::size_t recordSize) {
  if (!FileExists(names.data)) return 1;
  Hold hold(access, names, HoldFor::Reading);
  std::uint64_t count = hold.WholeRecords(recordSize);
  hold.End(FileStep::Read);
  return static_cast<std::uint16_t>(count);
}

std::optional<std::uint16_t> ReadRecordOrLast(const RecordAccess& access, const DataFileNames& names,
                                              std::uint16_t index, std::span<std::uint8_t> out) {
  Hold hold(access, names, HoldFor::Reading);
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

BatchRead ReadRecordBatch(const RecordAccess& access, const DataFileNames& names, std::uint64_t first,
                          std::size_t recordSize, std::span<std::uint8_t> out) {
  Hold hold(access, names, HoldFor::Reading);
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

FieldSet FieldsToWrite(const RecordFileFormat& format, const RecordEdit& edit) {
  const FieldSet changed = edit.lastKnown ? ChangedFields(format, edit.edited, edit.lastKnown) : AllFields(format);
  return changed | edit.setFields | edit.ruleFields;
}

FieldSet MergeRecord(const RecordFileFormat& format, const RecordEdit& edit, std::span<const std::uint8_t> onFile,
                     std::span<std::uint8_t> result) {
  std::copy(onFile.begin(), onFile.end(), result.begin());
  std::vector<std::uint8_t> ruled(onFile.begin(), onFile.end());
  if (edit.rule) edit.rule(ruled);
  const FieldSet written = FieldsToWrite(format, edit);
  for (std::size_t i = 0; i < format.fields.size(); ++i) {
    if (!(written & FieldBit(i))) continue;
    const FieldSpan& field = format.fields[i];
    const std::span<const std::uint8_t> from =
        (edit.ruleFields & FieldBit(i)) ? std::span<const std::uint8_t>(ruled) : edit.edited;
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(field.offset), field.size,
                result.begin() + static_cast<std::ptrdiff_t>(field.offset));
  }
  return written;
}

struct WriteHold::Held {
  Hold hold;
  Held(const RecordAccess& access, const DataFileNames& names) : hold(access, names, HoldFor::Writing) {}
};

WriteHold::WriteHold(const RecordAccess& access, const DataFileNames& names)
    : held_(std::make_unique<Held>(access, names)) {}

WriteHold::~WriteHold() = default;

bool WriteHold::WriteMerged(const RecordFileFormat& format, std::uint16_t n, const RecordEdit& edit,
                            std::span<std::uint8_t> merged, const std::function<void()>& afterRead) {
  const OpenFile& file = held_->hold.file;
  const std::size_t size = format.recordSize;
  const std::uint64_t offset = std::uint64_t{n} * size;
  if (file.RegularFileSize() < offset + size) return false;
  std::vector<std::uint8_t> now(size);
  ReadWholeRecord(file, n, now);
  std::vector<std::uint8_t> result(size);
  const FieldSet written = MergeRecord(format, edit, now, result);
  if (afterRead) afterRead();
  WriteRuns(file, offset, RunsOf(format, written), result, now);
  std::copy(result.begin(), result.end(), merged.begin());
  return true;
}

bool WriteHold::End() { return held_->hold.End(FileStep::Write); }

bool WriteRecordBatchRuled(const RecordAccess& access, const DataFileNames& names, const RecordFileFormat& format,
                           std::uint64_t first, FieldSet ruleFields,
                           const std::function<void(std::span<std::uint8_t> record)>& rule,
                           std::span<std::uint8_t> before, std::span<std::uint8_t> after, BatchRead& done) {
  const std::size_t size = format.recordSize;
  done = {};
  // One wait for a late write to land, for the whole run.
  Hold hold(access, names, HoldFor::Writing);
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
    const FieldSet written = MergeRecord(format, edit, now, result) & ChangedFields(format, result, now.data());
    WriteRuns(hold.file, (first + r) * size, RunsOf(format, written), result, now);
    done.records = r + 1;
  }
  return hold.End(FileStep::Write);
}

bool WriteRecordMerged(const RecordAccess& access, const DataFileNames& names, const RecordFileFormat& format,
                       std::uint16_t n, const RecordEdit& edit, std::span<std::uint8_t> merged,
                       const std::function<void()>& afterRead) {
  if (FieldsToWrite(format, edit) == 0) {
    // Nothing to write: the record as the file holds it, read as for display.
    std::vector<std::uint8_t> now(format.recordSize);
    Hold hold(access, names, HoldFor::Reading);
    const bool there = hold.file.RegularFileSize() >= (std::uint64_t{n} + 1) * format.recordSize;
    if (there) ReadWholeRecord(hold.file, n, now);
    if (there && afterRead) afterRead();
    hold.End(FileStep::Read);
    if (there) std::copy(now.begin(), now.end(), merged.begin());
    return there;
  }
  const std::uint64_t start = access.wait.clock.NowMs();
  for (;;) {
    WriteHold hold(access, names);
    const bool written = hold.WriteMerged(format, n, edit, merged, afterRead);
    // Another program held the lock beside this one from just after the
    // wait (its test and create straddled this program's create): its late
    // write may undo this one, which is made again once that has landed.
    if (hold.End() || !written || access.wait.clock.NowMs() - start >= LockTimeoutMs) return written;
  }
}

}  // namespace zv
