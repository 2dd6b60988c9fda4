#include "data/open_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/interrupts.h"

namespace zv {
namespace {

// What a directory entry is, for the message that refuses it.
const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link, which is not followed";
  if (S_ISDIR(mode)) return "a directory, not a regular file";
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

}  // namespace

OpenFile::OpenFile(const std::string& name, int flags, mode_t mode, const char* operation) : name_(name) {
  Open(flags, mode, operation);
}

OpenFile::OpenFile(const std::string& name, int flags, FinalLink link) : name_(name) {
  const bool follow = link == FinalLink::Follow;
  struct stat info;
  // Opening a FIFO or a device can wait, or act (a modem line, a tape), so
  // they are refused unopened; a directory is left to the open to refuse.
  if (name.find('\0') == std::string::npos &&
      (follow ? ::stat(name.c_str(), &info) : ::lstat(name.c_str(), &info)) == 0 && !S_ISREG(info.st_mode) &&
      !S_ISDIR(info.st_mode))
    throw RuntimeError(AccessDenied, "open", name_, KindOf(info.st_mode));
  Open(flags | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW), 0, "open");
  // Swapped for something else between the look and the open.
  if (::fstat(fd_, &info) == 0 && !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw RuntimeError(AccessDenied, "open", name_, KindOf(info.st_mode));
  }
}

void OpenFile::Open(int flags, mode_t mode, const char* operation) {
  // The system would read the name only up to the NUL and reach another file.
  if (name_.find('\0') != std::string::npos)
    throw RuntimeError(PathNotFound, operation, name_, "the name holds a NUL byte");
  for (;;) {
    fd_ = ::open(name_.c_str(), flags | O_CLOEXEC, mode);
    if (fd_ >= 0 || errno != EINTR) break;
    ThrowIfTerminating();
  }
  if (fd_ >= 0) return;
  const int err = errno;
  struct stat info;
  if (err == ELOOP && (flags & O_NOFOLLOW) != 0 && ::lstat(name_.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    throw RuntimeError(AccessDenied, operation, name_, KindOf(info.st_mode));
  throw ErrorFromErrno(err, operation, name_, FileStep::Open);
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t OpenFile::RegularFileSize() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) throw LastError("size", name_, FileStep::Read);
  // A directory, device or pipe where a data file should be is refused like
  // any other file this program may not use.
  if (!S_ISREG(info.st_mode)) throw RuntimeError(AccessDenied, "open", name_, "Not a regular file");
  return static_cast<std::uint64_t>(info.st_size);
}

std::size_t OpenFile::ReadAt(std::span<std::uint8_t> out, std::uint64_t offset) const {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) {
      ThrowIfTerminating();
      continue;
    }
    if (got < 0) throw LastError("read", name_, FileStep::Read);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t OpenFile::WriteAt(std::span<const std::uint8_t> bytes, std::uint64_t offset, int* error) const {
  std::size_t done = 0;
  *error = 0;
  while (done < bytes.size()) {
    ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) {
      // Before the first byte the signal may end the program at once; after
      // it, the caller puts back what was written before it reports the stop.
      if (done == 0) ThrowIfTerminating();
      if (PendingTerminatingSignal() == 0) continue;
    }
    if (put <= 0) {
      *error = put < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

void OpenFile::RefuseWritePastSizeLimit(std::uint64_t end) const {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && end > limit.rlim_cur)
    throw RuntimeError(DiskWriteError, "write", name_, std::generic_category().message(EFBIG));
}

void OpenFile::Append(std::string_view bytes) const {
  // The limit holds for regular files only.
  struct stat info;
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
    RefuseWritePastSizeLimit(static_cast<std::uint64_t>(info.st_size) + bytes.size());
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) {
      ThrowIfTerminating();
      continue;
    }
    if (put <= 0) {
      const int err = put < 0 ? errno : ENOSPC;
      throw ErrorFromErrno(err, "write", name_, FileStep::Write);
    }
    done += static_cast<std::size_t>(put);
  }
}

void OpenFile::Close(FileStep step) {
  int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR; only a real
  // failure (a delayed write error) is worth reporting.
  if (::close(fd) != 0 && errno != EINTR) throw LastError("close", name_, step);
}

}  // namespace zv
