// The lock-file convention shared with the game nodes: beside each data file
// lies, while one program works on it, an empty file of the same name with
// its last character replaced by "X". Only the presence of that name counts.
// DOS programs under an emulator create it in capitals and see no other
// spelling, so this program creates it in capitals too (see file_names.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "data/directory_quiet.h"
#include "data/file_names.h"
#include "platform/clock.h"

namespace zv {

// How long a lock file may stay the same file before it is taken for the
// leftover of a program that stopped: 55 ticks of the PC timer
// (1193182 / 65536 = 18.2065 Hz), 3020.9 ms. The game nodes wait as long.
constexpr std::uint64_t LockTimeoutMs = 3021;
// The pause between two looks at the lock file while waiting.
constexpr std::uint32_t LockPollMs = 5;
// How long a wait for a lock lasts before the operator is told that the game
// nodes keep the file busy: as long as a lock left behind would stand.
constexpr std::uint64_t LockBusyNoticeMs = LockTimeoutMs;

// A lock file as one look found it. A lock that is removed and made again
// is another file: another inode, or at least another change time.
struct LockFileSeen {
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  FileTimeNs changed = 0;
  bool operator==(const LockFileSeen&) const = default;
};

// The lock file standing for a data file, if any, in the spellings of
// names.lockSpellings. Whatever the entry is (an unreadable file, a
// directory, a dangling link), it counts.
std::optional<LockFileSeen> FindLockFile(const DataFileNames& names);

// A lock file this program created. It is removed by ReleaseFileLock or, on
// any other way out (a run-time error, Ctrl-Break, a signal), by the
// destructor, so no lock of this program outlives the operation it guards.
// Only while it is still the file this program made: a DOS program's lock
// test and create are two steps, and one that tested just before this
// program's create creates the lock again (truncating it) and holds it
// beside this program; that file is the other program's to remove.
class FileLock {
 public:
  FileLock() = default;
  FileLock(LockFileSeen made, std::optional<FileTimeNs> directoryBefore)
      : made_(std::move(made)), directoryBefore_(directoryBefore) {}
  FileLock(FileLock&& other) noexcept
      : made_(std::exchange(other.made_, {})), directoryBefore_(other.directoryBefore_) {}
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool Held() const { return !made_.name.empty(); }
  const std::string& FileName() const { return made_.name; }
  // The data directory's time read just before the lock was created: what
  // another program last changed there before this hold began.
  std::optional<FileTimeNs> DirectoryBefore() const { return directoryBefore_; }
  // Whether the lock file is still the one this program made, untouched by
  // another program.
  bool StillOurs() const;

 private:
  friend bool ReleaseFileLock(FileLock& lock);
  LockFileSeen made_;
  std::optional<FileTimeNs> directoryBefore_;
};

// Told of a wait that lasts: the game nodes keep taking the lock again as
// soon as it is free. The data layer knows nothing of the screen; whoever
// runs the program says so to the operator.
class LockWaitObserver {
 public:
  virtual ~LockWaitObserver() = default;
  // The wait has lasted LockBusyNoticeMs and the lock is still held.
  virtual void BusyBegins(const std::string& dataFileName) = 0;
  // One pause of the wait from then on, ms long on the wait's clock. No lock
  // of this program is held, so this pause may end the program (Ctrl+C).
  virtual void BusyPause(std::uint32_t ms) = 0;
  // The wait is over: the lock was taken, or the wait ended otherwise.
  virtual void BusyEnds() = 0;
};

struct LockWait {
  Clock& clock;
  int* takeovers = nullptr;              // counts the stale lock files removed
  LockWaitObserver* observer = nullptr;  // told when the wait lasts
};

// Waits while a lock file stands for the data file, looking every LockPollMs
// (clock.Sleep: no key is read in these pauses, and a stop signal acts in
// them, since no lock of this program is held). A
// lock file that stays the same file for LockTimeoutMs is taken for a
// leftover: it is removed (never following a link) and counted in
// *takeovers. A lock that keeps being removed and made again belongs to a
// live program and is never removed; once the wait has lasted
// LockBusyNoticeMs the observer is told, and the pauses from then on are its
// own. When no lock stands, reads the directory's time, then creates
// names.lock atomically (it must not exist yet, and a link there is never
// followed); when another program creates it first, the wait goes on.
// beforeCreate, when given, runs between a look that found no lock and the
// create: the moment another program can win the race.
FileLock AcquireFileLock(const LockWait& wait, const DataFileNames& names,
                         const std::function<void()>& beforeCreate = {});

// Removes the lock file while it is still the one this program made, and
// says whether it did; nothing happens when it is already gone or another
// program holds it too. A failed removal is a run-time error.
bool ReleaseFileLock(FileLock& lock);

}  // namespace zv
