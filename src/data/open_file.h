// A file descriptor that is closed on every way out, with the few transfers
// the data files need. Failures become RuntimeErrors named after the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/runtime_error.h"

namespace zv {

// Whether a file from outside may be reached through a symbolic link as its
// final name (a link in the directory part is always followed).
enum class FinalLink { Follow, Refuse };

class OpenFile {
 public:
  // open(2) with `flags`; a failure throws the RuntimeError of `operation`.
  // A name holding a NUL byte is never passed to the system: path not found.
  OpenFile(const std::string& name, int flags, mode_t mode = 0, const char* operation = "open");
  // Opens an existing regular file, never waiting: a FIFO, device, directory
  // or socket there (or a link, with FinalLink::Refuse) is access denied, and
  // all but a directory are found before the open, so none is ever opened.
  OpenFile(const std::string& name, int flags, FinalLink link);
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();  // closes quietly if Close was not called

  const std::string& Name() const { return name_; }
  // The size in bytes; throws AccessDenied when the name is not a regular file.
  std::uint64_t RegularFileSize() const;
  // Reads up to out.size() bytes from offset; fewer only at the end of the file.
  std::size_t ReadAt(std::span<std::uint8_t> out, std::uint64_t offset) const;
  // Writes from offset until all is written or a write fails; returns the
  // bytes written and sets *error to the errno of the failure (0 if none).
  std::size_t WriteAt(std::span<const std::uint8_t> bytes, std::uint64_t offset, int* error) const;
  // Appends all bytes (the file was opened with O_APPEND) or throws; bytes
  // that would cross the file-size limit are refused before any is written.
  void Append(std::string_view bytes) const;
  // Throws the disk write error "File too large" when a write ending at byte
  // `end` would cross the process's file-size limit (RLIMIT_FSIZE). A write
  // is checked before any of its bytes goes out: the kernel would store the
  // bytes below the limit and stop short, and the next write would raise
  // SIGXFSZ, which ends the program with its lock file left, its terminal
  // not restored and the record torn.
  void RefuseWritePastSizeLimit(std::uint64_t end) const;
  // Closes and reports a failed close.
  void Close(FileStep step);

 private:
  void Open(int flags, mode_t mode, const char* operation);

  std::string name_;
  int fd_ = -1;
};

}  // namespace zv
