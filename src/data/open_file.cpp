#include "data/open_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zv {

OpenFile::OpenFile(const std::string& name, int flags, mode_t mode, const char* operation) : name_(name) {
  do {
    fd_ = ::open(name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw LastError(operation, name_, FileStep::Open);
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
    if (got < 0 && errno == EINTR) continue;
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
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      *error = put < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

void OpenFile::Append(std::string_view bytes) const {
  // Refused before any byte is written when it would cross the process's
  // file-size limit (RLIMIT_FSIZE): the kernel would store the bytes below
  // the limit, and the next write would raise SIGXFSZ, which ends the
  // program with its terminal not restored and the line torn.
  struct stat info;
  rlimit limit{};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
      limit.rlim_cur != RLIM_INFINITY && static_cast<std::uint64_t>(info.st_size) + bytes.size() > limit.rlim_cur)
    throw RuntimeError(DiskWriteError, "write", name_, std::generic_category().message(EFBIG));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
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
