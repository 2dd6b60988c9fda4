// A run-time error of the program: a file operation that failed. It unwinds
// to main, which restores the terminal, prints Message() to stderr and exits
// with the error number, the way the DOS run time ended a program.
#pragma once

#include <stdexcept>
#include <string>

namespace zv {

// The error numbers the data files can meet, as DOS numbered them.
enum RuntimeErrorCode : int {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  DiskReadError = 100,
  DiskWriteError = 101,
};

struct RuntimeError : std::runtime_error {
  RuntimeError(int code, std::string operation, std::string fileName, std::string reason);

  int code;
  std::string operation;  // "open", "read", "write", "create", "erase", "close", "size"
  std::string fileName;
  std::string reason;

  // "Runtime error 5: open of /x/VARKPLAY.DAT: Permission denied", whole
  // even where the name holds a NUL byte.
  std::string Message() const;
};

// What kind of step failed; it decides the number of an error that has no
// number of its own (an I/O error while reading is a read error, and so on).
enum class FileStep { Open, Read, Write };

// The error for a failed system call with errno `err` on `fileName`.
// ENOENT becomes "path not found" when the file's directory is missing too.
RuntimeError ErrorFromErrno(int err, const std::string& operation, const std::string& fileName, FileStep step);
// The same for the errno of the system call that just failed (taken before
// anything else can change it).
RuntimeError LastError(const char* operation, const std::string& fileName, FileStep step);

// The directory part of a path with its trailing "/" ("" for a bare name).
std::string DirectoryPart(const std::string& path);

}  // namespace zv
