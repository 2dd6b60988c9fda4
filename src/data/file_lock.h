// The lock-file convention shared with the game nodes: beside each data file
// lies, while one program works on it, an empty file of the same name with
// its last character replaced by "X". Only the presence of that name counts.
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

// The data file's name with its last character replaced by "X" in that
// character's case: VARKPLAY.DAT gives VARKPLAY.DAX, varkplay.dat varkplay.dax.
std::string LockFileName(const std::string& dataFileName);

// The lock file standing for lockFileName, if any: an entry of exactly that
// name, or else one whose name differs only in case. Whatever the entry is
// (an unreadable file, a directory, a dangling link), it counts.
std::optional<std::string> FindLockFile(const std::string& lockFileName);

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
// one to *takeovers. Then creates the lock file atomically (it must not exist
// yet, and a link there is never followed); when another program creates it
// first, the wait goes on, still timed from its start.
// beforeCreate, when given, runs between a look that found no lock and the
// create: the moment another program can win the race.
FileLock AcquireFileLock(Clock& clock, const std::string& dataFileName, int* takeovers = nullptr,
                         const std::function<void()>& beforeCreate = {});

// Removes the lock file; nothing happens when it is already gone. A failed
// removal is a run-time error.
void ReleaseFileLock(FileLock& lock);

}  // namespace zv
