// The lock-file convention shared with the game nodes: beside each data file
// lies, while one program works on it, an empty file of the same name with
// its last character replaced by "X". Only the presence of that name counts.
// DOS programs under an emulator create it in capitals and see no other
// spelling, so this program creates it in capitals too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/clock.h"

namespace zv {

// How long a lock may stand before it is taken for the leftover of a program
// that stopped: 55 ticks of the PC timer (1193182 / 65536 = 18.2065 Hz),
// 3020.9 ms, measured from the start of this program's own wait.
constexpr std::uint64_t LockTimeoutMs = 3021;
// The pause between two looks at the lock file while waiting.
constexpr std::uint32_t LockPollMs = 5;
// How long to wait, after a lock this program waited on has gone, before
// creating its own. A DOS node under an emulator may remove its lock before
// it closes the data file, and the emulator writes the node's record only at
// the close: a write made in that gap would be overwritten by the old value.
constexpr std::uint32_t LockSettleMs = 50;

// The lock file this program creates for a data file: the data file's name
// with its last character replaced by "X" and the letters of its last
// component in capitals; the directory part stays as it is. VARKPLAY.DAT and
// varkplay.dat both give VARKPLAY.DAX.
std::string LockFileName(const std::string& dataFileName);

// The lock file standing for a data file, if any: an entry named as the data
// file with its last character replaced by "X" in that character's case, or
// that name in capitals or in small letters (DosSpellings). A lock in mixed
// case spelled otherwise is not seen: finding it would take a scan of the
// directory on every look. Whatever the entry is (an unreadable file, a
// directory, a dangling link), it counts.
std::optional<std::string> FindLockFile(const std::string& dataFileName);

// A lock file this program created. It is removed by ReleaseFileLock or, on
// any other way out (a run-time error, Ctrl-Break, a signal), by the
// destructor, so no lock of this program outlives the operation it guards.
class FileLock {
 public:
  FileLock() = default;
  explicit FileLock(std::string lockFileName) : name_(std::move(lockFileName)) {}
  FileLock(FileLock&& other) noexcept : name_(std::exchange(other.name_, {})) {}
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool Held() const { return !name_.empty(); }
  const std::string& FileName() const { return name_; }

 private:
  friend void ReleaseFileLock(FileLock& lock);
  std::string name_;
};

// Waits while a lock file stands for dataFileName, polling every LockPollMs
// with clock.Sleep; once LockTimeoutMs have passed since the wait began, every
// look that finds a lock file removes it (never following a link) and adds
// one to *takeovers. When a lock was seen and is gone, sleeps LockSettleMs and
// looks again. Then creates LockFileName atomically (it must not exist yet,
// and a link there is never followed); when another program creates it
// first, the wait goes on, still timed from its start.
// beforeCreate, when given, runs between a look that found no lock and the
// create: the moment another program can win the race.
FileLock AcquireFileLock(Clock& clock, const std::string& dataFileName, int* takeovers = nullptr,
                         const std::function<void()>& beforeCreate = {});

// Removes the lock file; nothing happens when it is already gone. A failed
// removal is a run-time error.
void ReleaseFileLock(FileLock& lock);

}  // namespace zv
