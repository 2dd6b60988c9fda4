// Helpers for the data-file tests: file bytes, directory listings, and second
// processes (a program that holds a lock file the way a game node does, and a
// child that runs one operation under limits the test process must not take).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/directory_quiet.h"
#include "platform/clock.h"

namespace zv::test {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
// Overwrites bytes in place, as a game node writing one record does.
void PatchBytes(const std::string& path, std::uint64_t offset, const Bytes& bytes);
bool EntryExists(const std::string& path);  // lstat: links are not followed
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDirectory(const std::string& dir);
// Open file descriptors of this process.
int OpenDescriptorCount();

// A second process that honours the lock files: it creates the lock file
// (exclusively, as a careful game node does) and keeps it until told.
class LockHolder {
 public:
  explicit LockHolder(const std::string& lockPath);
  ~LockHolder();  // ends the process; a lock it still holds stays behind
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // The process removes its lock file; returns once it has.
  void Release();

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

// Sets the modification time of a directory, as a change made then would
// have left it.
void SetDirectoryTime(const std::string& dir, FileTimeNs time);

// What a function run in a child process ended with.
struct ChildOutcome {
  bool threwRuntimeError = false;
  int code = 0;
  std::string operation;
  std::string fileName;
  std::string other;  // any other ending, described
};
ChildOutcome RunInChild(const std::function<void()>& body);

// In a child run as root: become an ordinary user, so that file permissions
// apply. Does nothing for an ordinary user.
void BecomeOrdinaryUser();

}  // namespace zv::test
