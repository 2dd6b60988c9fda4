// How long a write waits for the data directory to be quiet, from the
// directory's times alone: the program's own lock changes do not count, a
// change of another program does, and a coarse file time is taken to stand
// for a change that may have come up to one unit of it later.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/directory_quiet.h"

namespace zv {
namespace {

constexpr FileTimeNs Ms = 1000000;
constexpr FileTimeNs Second = 1000 * Ms;
// A moment in the real-time clock's nanoseconds, not a whole number of
// milliseconds, as a fine file time is.
constexpr FileTimeNs T = 1700000000 * Second + 123456789;

TEST(DirectoryQuiet, AFileTimeStandsForAChangeUpToOneUnitOfItLater) {
  struct Case {
    FileTimeNs stamp, unit;
  };
  for (const Case& c : {Case{T, 10 * Ms}, Case{1700000000 * Second, 2 * Second}, Case{1700000001 * Second, 2 * Second},
                        Case{1700000000 * Second + 4 * Ms, 10 * Ms}})
    EXPECT_EQ(FileTimeUnit(c.stamp), c.unit) << c.stamp;
}

TEST(DirectoryQuiet, AWriteWaitsTheRestOfLateWriteMsAfterTheLastChangeAndNeverLonger) {
  struct Case {
    const char* what;
    std::optional<FileTimeNs> lastForeign;  // from now
    std::uint32_t waitMs;
  };
  const std::vector<Case> cases = {
      {"a directory quiet for an hour", -3600 * Second, 0},
      {"quiet for exactly LateWriteMs", -FileTimeNs{LateWriteMs} * Ms, 0},
      {"changed 10 ms ago", -10 * Ms, LateWriteMs - 10},
      {"changed 49.5 ms ago: the half millisecond is waited in full", -(49 * Ms + Ms / 2), 1},
      {"changed just now", 0, LateWriteMs},
      {"a time ahead of the clock", 5 * Second, LateWriteMs},
      {"a time that cannot be read", std::nullopt, LateWriteMs},
  };
  for (const Case& c : cases) {
    std::optional<FileTimeNs> last;
    if (c.lastForeign) last = T + *c.lastForeign;
    EXPECT_EQ(QuietWaitMs(last, T), c.waitMs) << c.what;
  }
}

// One step of a run of holds: the directory's time read before the lock was
// made, then, after its release, the directory's time and the coarse clock.
struct HoldStep {
  std::optional<FileTimeNs> before;
  FileTimeNs now;  // when the write would read (coarse clock)
  std::optional<FileTimeNs> after;
  FileTimeNs coarseAfter;
  std::uint32_t waitMs;
};

struct RunCase {
  const char* what;
  std::vector<HoldStep> holds;
};

TEST(DirectoryQuiet, ARunOfHoldsWaitsForChangesOfOtherProgramsOnly) {
  const FileTimeNs tick = T - T % (4 * Ms);  // a coarse file time: the clock's last tick
  const FileTimeNs fat = 1700000000 * Second;
  const std::vector<RunCase> cases = {
      {"a node's lock removed 30 ms before the write would read: the rest, and the file time's unit",
       {{T, T + 30 * Ms, T + 31 * Ms, T + 30 * Ms, LateWriteMs - 30 + 10}}},
      {"a node's lock removed just before the hold", {{T, T + Ms, T + 52 * Ms, T + 51 * Ms, LateWriteMs}}},
      {"the directory quiet for a minute", {{T - 60 * Second, T, T + Ms, T, 0}}},
      {"a run of the program's own holds, with fine file times: the first waits, no other",
       {{T, T + Ms, T + 61 * Ms, T + 60 * Ms, LateWriteMs},
        {T + 61 * Ms, T + 62 * Ms, T + 63 * Ms, T + 62 * Ms, 0},
        {T + 63 * Ms, T + 64 * Ms, T + 65 * Ms, T + 64 * Ms, 0}}},
      {"a node's change between two holds of the program counts again",
       {{T - 60 * Second, T, T + Ms, T, 0}, {T + 3 * Ms, T + 4 * Ms, T + 5 * Ms, T + 4 * Ms, LateWriteMs}}},
      {"a read right after a node's change, then a write: the write still waits",
       {{T, T + Ms, T + 2 * Ms, T + Ms, LateWriteMs},
        {T + 2 * Ms, T + 22 * Ms, T + 23 * Ms, T + 22 * Ms, LateWriteMs - 22 + 10}}},
      {"coarse file times: the program's release read in the tick it was made in may hide a change",
       {{T - 60 * Second, T, tick, tick, 0},
        {tick, tick + 30 * Ms, tick + 40 * Ms, tick + 40 * Ms, LateWriteMs - 30 + 10}}},
      {"a file system seen stamping finely: a release read in its tick hides nothing",
       {{T - 60 * Second, T, T + Ms, T, 0},
        {T + Ms, T + 5 * Ms, tick + 8 * Ms, tick + 8 * Ms, 0},
        {tick + 8 * Ms, tick + 9 * Ms, tick + 10 * Ms, tick + 10 * Ms, 0}}},
      {"coarse file times: a release read once its tick was over hides nothing",
       {{T - 60 * Second, T, tick, tick + 12 * Ms, 0}, {tick, tick + 14 * Ms, tick + 20 * Ms, tick + 24 * Ms, 0}}},
      {"FAT's two seconds: a release may hide a change for two seconds",
       {{fat - 60 * Second, fat + Second, fat, fat + Second, 0},
        {fat, fat + Second + 10 * Ms, fat, fat + Second + 10 * Ms, LateWriteMs},
        {fat, fat + 3 * Second, fat + 2 * Second, fat + 3 * Second, 0}}},
      {"a directory time that cannot be read",
       {{std::nullopt, T, std::nullopt, T, LateWriteMs},
        {std::nullopt, T + 5 * Ms, T + 6 * Ms, T + 6 * Ms, LateWriteMs}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryQuiet memory;
    for (std::size_t i = 0; i < c.holds.size(); ++i) {
      const HoldStep& hold = c.holds[i];
      const std::optional<FileTimeNs> last = NoteHoldStart(memory, "/srv/igm/", hold.before);
      EXPECT_EQ(QuietWaitMs(last, hold.now), hold.waitMs) << "hold " << i + 1;
      NoteOwnRelease(memory, hold.after, hold.coarseAfter);
    }
  }
}

TEST(DirectoryQuiet, WhatIsKnownOfOneDirectoryIsNotTakenForAnother) {
  DirectoryQuiet memory;
  NoteHoldStart(memory, "/srv/igm/", T - 60 * Second);
  NoteOwnRelease(memory, T, T - Ms);
  // The same time in another directory says nothing of the program's own release.
  EXPECT_EQ(QuietWaitMs(NoteHoldStart(memory, "/srv/other/", T), T + Ms), LateWriteMs);
}

}  // namespace
}  // namespace zv
