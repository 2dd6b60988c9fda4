// Letting a DOS game node's late write land before a write of this program.
//
// Under an emulator, a DOS node's record reaches the data file when the node
// closes the file, which can come after it removed its lock file (DOSBox:
// 20 us later as a rule, 4.2 ms at most as measured). A write of this
// program that read the record in that gap would merge an old copy, and the
// node's late write would then undo the edit with its own older value. The
// removal of the node's lock changes the data directory's modification time,
// whether or not this program ever saw the lock. So a write, once it holds
// its own lock, waits until the directory has been quiet for LateWriteMs
// since the last change another program made to it before the hold began,
// and only then reads the record it merges. Nodes honouring the lock wait
// for the hold meanwhile; when the directory has been quiet that long there
// is no wait at all. Reads that only show a record do not wait.
//
// The program's own lock creations and removals change the directory too;
// they do not count: the directory's time is remembered after each release,
// and a hold that finds it unchanged knows that nobody else has been there
// since. File times are kept coarsely (the kernel's clock tick, 2 seconds on
// FAT), so a time is taken to stand for a change that may have come up to
// one unit later, and an unchanged time proves nothing for the rest of the
// unit it was read in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zv {

// How long the directory must have been quiet before a write reads its
// record: ten times the longest gap measured between a DOS node's lock
// removal and its late write under DOSBox.
constexpr std::uint32_t LateWriteMs = 50;

// A file time, in nanoseconds since the epoch of the system's real-time clock.
using FileTimeNs = std::int64_t;

// What the program knows of the data directory between its operations.
struct DirectoryQuiet {
  std::string directory;  // the directory all this is about
  // The latest moment a change of another program may have been made, as
  // known at the start of the last hold; nothing when it cannot be told.
  std::optional<FileTimeNs> lastForeignChange;
  // The directory's time just after this program's last release of a lock.
  std::optional<FileTimeNs> afterOwnRelease;
  // Until when a change of another program may have been stamped with that
  // same time (its unit of time had not run out when it was read).
  std::optional<FileTimeNs> hiddenUntil;
  // The directory has been seen with a time later than the coarse clock
  // then: its file system stamps a change made after a look at it finely
  // (Linux's fine-grained times), so a later change always gets a later time.
  bool stampsFinely = false;
};

// How long after the time it records a change may have been made: the
// stamp's unit. A time in whole seconds is taken for a file system that
// keeps whole (or FAT's two) seconds; any other for one that keeps the
// kernel's clock tick or finer, 10 ms at most.
FileTimeNs FileTimeUnit(FileTimeNs stamp);

// At the start of a hold, with the directory's time read just before the
// program created its lock (nothing when it could not be read): the latest
// moment another program may have changed the directory. Remembered in
// memory for the holds that follow.
std::optional<FileTimeNs> NoteHoldStart(DirectoryQuiet& memory, const std::string& directory,
                                        std::optional<FileTimeNs> before);

// After the program removed its own lock: the directory's time then, and the
// real-time clock's coarse reading (the clock file times are taken from)
// right after that time was read.
void NoteOwnRelease(DirectoryQuiet& memory, std::optional<FileTimeNs> after, FileTimeNs coarseNow);

// How long a write must still wait, at `now` on the coarse real-time clock,
// for the directory to have been quiet LateWriteMs since lastForeignChange:
// never more than LateWriteMs, since every change counted came before the
// hold began.
std::uint32_t QuietWaitMs(std::optional<FileTimeNs> lastForeignChange, FileTimeNs now);

// The directory's modification time; nothing when it cannot be read.
std::optional<FileTimeNs> DirectoryTime(const std::string& directory);

// The real-time clock as file times are taken from it (the coarse clock).
FileTimeNs CoarseRealTime();

}  // namespace zv
