#include "data/record_file.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "console/utilities.h"
#include "data/case_blind_name.h"
#include "data/file_lock.h"
#include "data/open_file.h"

namespace zv {
namespace {

constexpr std::uint64_t MaxRecordCount = 65535;

// One operation's hold on the data file: the lock is taken, then the
// existing file is opened for reading and writing (never created). On a
// failure both are undone by their destructors: the file closed, the lock
// file removed.
struct Hold {
  FileLock lock;
  OpenFile file;

  Hold(LockWait wait, const std::string& fileName)
      : lock(AcquireFileLock(wait.clock, fileName, &wait.takeovers)), file(fileName, O_RDWR) {}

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

// Writes one record so that the file never keeps a torn one.
// - A write that would cross the process's file-size limit (RLIMIT_FSIZE) is
//   refused before any byte is written. The kernel would otherwise store the
//   bytes below the limit and stop short, and the next attempt would raise
//   SIGXFSZ, which kills the program with its lock file left and the terminal
//   unrestored.
// - Any other write that stops part-way (a regular file on a local disk does
//   not, a full copy-on-write disk might) has the bytes it did store put back
//   to what the file held before, under the same lock, and is then reported.
void WriteWholeRecord(const OpenFile& file, std::uint64_t offset, std::span<const std::uint8_t> bytes,
                      std::span<const std::uint8_t> previous) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      offset + bytes.size() > limit.rlim_cur)
    throw RuntimeError(DiskWriteError, "write", file.Name(), std::generic_category().message(EFBIG));
  int error = 0;
  std::size_t written = file.WriteAt(bytes, offset, &error);
  if (written == bytes.size()) return;
  if (written > 0) {
    int ignored = 0;
    file.WriteAt(previous.first(written), offset, &ignored);
  }
  throw ErrorFromErrno(error, "write", file.Name(), FileStep::Write);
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

bool WriteRecordMerged(LockWait wait, const std::string& fileName, const RecordFileFormat& format, std::uint16_t n,
                       std::span<const std::uint8_t> edited, const std::uint8_t* lastKnown,
                       std::span<std::uint8_t> merged) {
  const std::size_t size = format.recordSize;
  const std::uint64_t offset = std::uint64_t{n} * size;
  Hold hold(wait, fileName);
  if (hold.file.RegularFileSize() < offset + size) {
    hold.End(FileStep::Write);
    return false;
  }
  std::vector<std::uint8_t> now(size);
  ReadWholeRecord(hold.file, n, now);

  std::vector<std::uint8_t> result = now;
  for (const FieldSpan& field : format.fields) {
    auto from = edited.begin() + static_cast<std::ptrdiff_t>(field.offset);
    auto to = from + static_cast<std::ptrdiff_t>(field.size);
    bool changed = !lastKnown || !std::equal(from, to, lastKnown + field.offset);
    if (changed) std::copy(from, to, result.begin() + static_cast<std::ptrdiff_t>(field.offset));
  }
  WriteWholeRecord(hold.file, offset, result, now);
  hold.End(FileStep::Write);
  std::copy(result.begin(), result.end(), merged.begin());
  return true;
}

}  // namespace zv
