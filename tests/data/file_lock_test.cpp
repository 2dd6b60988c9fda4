// The lock-file protocol against a real second process that honours the
// same lock files. The three-second waits run on the fake clock; one test
// waits in real time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "data/file_lock.h"
#include "data/runtime_error.h"
#include "data_test_support.h"
#include "platform/interrupts.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ListDirectory;
using test::LockHolder;
using test::TempDir;
using Names = std::vector<std::string>;

TEST(LockFileName, IsTheDataFilesNameEndingInXInCapitalsWithTheDirectoryUnchanged) {
  struct Case {
    std::string data, lock;
  };
  const std::vector<Case> cases = {
      {"VARKPLAY.DAT", "VARKPLAY.DAX"},
      {"/srv/igm/VARKPLAY.DAT", "/srv/igm/VARKPLAY.DAX"},
      {"/srv/igm/varkplay.dat", "/srv/igm/VARKPLAY.DAX"},
      {"/srv/igm/VarkCorp.Dat", "/srv/igm/VARKCORP.DAX"},
      {"/Srv/door games/igm/varkplay.dat", "/Srv/door games/igm/VARKPLAY.DAX"},
      {"relative/dir/varkcorp.dat", "relative/dir/VARKCORP.DAX"},
      {"/srv/\xe9t\xe9/varkplay.dat", "/srv/\xe9t\xe9/VARKPLAY.DAX"},
      {"name1", "NAMEX"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LockFileName(c.data), c.lock) << c.data;
}

// Each look at the lock costs the same few lstat calls whatever the
// directory holds: the name in the data file's case, in capitals, in small
// letters. Those are the spellings DOS programs under an emulator give.
TEST(FindLockFile, SeesTheLockInTheDataFilesCaseInCapitalsOrInSmallLettersOnly) {
  struct Case {
    const char* what;
    std::string data;
    Names present;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {"none", "VARKPLAY.DAT", {"VARKPLAY.DAT", "VARKCORP.DAX"}, std::nullopt},
      {"capitals", "VARKPLAY.DAT", {"VARKPLAY.DAX"}, "VARKPLAY.DAX"},
      {"small letters beside capitals", "VARKPLAY.DAT", {"varkplay.dax"}, "varkplay.dax"},
      {"capitals beside small letters", "varkplay.dat", {"VARKPLAY.DAX"}, "VARKPLAY.DAX"},
      {"the data file's own case", "VarkPlay.DaT", {"VarkPlay.DaX"}, "VarkPlay.DaX"},
      {"the data file's own case first", "varkplay.dat", {"VARKPLAY.DAX", "varkplay.dax"}, "varkplay.dax"},
      {"capitals before small letters", "VarkPlay.Dat", {"VARKPLAY.DAX", "varkplay.dax"}, "VARKPLAY.DAX"},
      {"a mixed case of its own is not seen", "VARKPLAY.DAT", {"VarkPlay.dAx"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& name : c.present) dir.Write(name, "");
    std::optional<std::string> found = FindLockFile(dir / c.data);
    if (c.found)
      EXPECT_EQ(found, dir / *c.found);
    else
      EXPECT_EQ(found, std::nullopt);
  }
}

TEST(FileLock, WithoutAnyLockIsTakenAtOnceAsAnEmptyFileAndReleased) {
  TempDir dir;
  FakeClock clock;
  mode_t mask = ::umask(022);
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT");
  ::umask(mask);
  EXPECT_EQ(clock.sleeps, 0);
  struct stat info;
  ASSERT_EQ(::lstat((dir / "VARKPLAY.DAX").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  ReleaseFileLock(lock);
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
  ReleaseFileLock(lock);  // already released: nothing happens
}

TEST(FileLock, BesideADataFileInSmallLettersTheLockIsMadeInCapitals) {
  TempDir dir;
  FakeClock clock;
  FileLock lock = AcquireFileLock(clock, dir / "varkplay.dat");
  EXPECT_EQ(lock.FileName(), dir / "VARKPLAY.DAX");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
  ReleaseFileLock(lock);
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

// A DOS node under an emulator may write its record after it removed its
// lock. After a lock it waited on has gone, the program pauses before it
// creates its own; a lock made again meanwhile is waited for as before.
TEST(FileLock, AfterALockItWaitedOnHasGoneItSettlesBeforeCreatingItsOwn) {
  TempDir dir;
  std::optional<LockHolder> node(std::in_place, dir / "VARKPLAY.DAX");
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  std::vector<std::pair<std::uint64_t, Names>> looks;  // after each sleep: when, and what the directory held
  bool relocked = false;
  clock.onSleep = [&](std::uint64_t now) {
    looks.push_back({now - start, ListDirectory(dir.path())});
    if (now - start == 100) node.reset(), ::unlink((dir / "VARKPLAY.DAX").c_str());
    if (now - start == 100 + LockSettleMs && !relocked) {
      relocked = true;  // the node takes its lock again during the pause
      node.emplace(dir / "varkplay.dax");
    }
    if (now - start == 300 + LockSettleMs) node.reset(), ::unlink((dir / "varkplay.dax").c_str());
  };
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT");
  EXPECT_EQ(clock.NowMs() - start, 300u + 2 * LockSettleMs);
  ASSERT_GE(looks.size(), 2u);
  EXPECT_EQ(looks.back().first, 300u + 2 * LockSettleMs);
  EXPECT_EQ(looks.back().second, Names{}) << "nothing of ours during the pause";
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
}

TEST(FileLock, ReleasingALockThatIsAlreadyGoneIsNoError) {
  TempDir dir;
  FakeClock clock;
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT");
  ASSERT_EQ(::unlink((dir / "VARKPLAY.DAX").c_str()), 0);
  EXPECT_NO_THROW(ReleaseFileLock(lock));
}

TEST(FileLock, IsRemovedWhenTheHolderGoesOutOfScopeButNotWhenMovedOn) {
  TempDir dir;
  FakeClock clock;
  {
    FileLock outer;
    {
      FileLock inner = AcquireFileLock(clock, dir / "VARKCORP.DAT");
      outer = std::move(inner);
    }
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKCORP.DAX"});
  }
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

struct HolderCase {
  const char* what;
  std::string holderLock;                  // the lock file the other process holds
  std::optional<std::uint64_t> releaseAt;  // ms into our wait; none: it never releases
  std::uint64_t minWait, maxWait;
  int takeovers;
};

TEST(FileLock, WaitsForAnotherProcessOrTakesAStaleLockOverAfter55Ticks) {
  // Once the lock is gone, the settling pause comes before the create.
  constexpr std::uint64_t Settle = LockSettleMs;
  const std::vector<HolderCase> cases = {
      {"released within the limit", "VARKPLAY.DAX", 1000, 1000 + Settle, 1000 + LockPollMs + Settle, 0},
      {"released just before the limit", "VARKPLAY.DAX", 3015, 3015 + Settle, 3020 + Settle, 0},
      {"never released", "VARKPLAY.DAX", std::nullopt, LockTimeoutMs + Settle, LockTimeoutMs + LockPollMs + Settle, 1},
      {"small letters, released", "varkplay.dax", 500, 500 + Settle, 500 + LockPollMs + Settle, 0},
      {"small letters, never released", "varkplay.dax", std::nullopt, LockTimeoutMs + Settle,
       LockTimeoutMs + LockPollMs + Settle, 1},
  };
  for (const HolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LockHolder holder(dir / c.holderLock);
    FakeClock clock;
    const std::uint64_t start = clock.NowMs();
    bool released = false;
    clock.onSleep = [&](std::uint64_t now) {
      if (c.releaseAt && !released && now - start >= *c.releaseAt) {
        holder.Release();
        released = true;
      }
    };
    int takeovers = 0;
    FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT", &takeovers);
    const std::uint64_t waited = clock.NowMs() - start;
    EXPECT_GE(waited, c.minWait);
    EXPECT_LE(waited, c.maxWait);
    // It slept, never spun: polls, then one settling pause.
    EXPECT_EQ(waited, std::uint64_t{LockPollMs} * static_cast<std::uint64_t>(clock.sleeps - 1) + Settle);
    EXPECT_EQ(takeovers, c.takeovers);
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
    ReleaseFileLock(lock);
    EXPECT_EQ(ListDirectory(dir.path()), Names{});
  }
}

TEST(FileLock, AStaleLockIsTakenOverInRealTimeAfterAbout3021Ms) {
  TempDir dir;
  LockHolder holder(dir / "VARKCORP.DAX");
  SteadyClock clock;
  int takeovers = 0;
  const std::uint64_t start = clock.NowMs();
  FileLock lock = AcquireFileLock(clock, dir / "VARKCORP.DAT", &takeovers);
  const std::uint64_t waited = clock.NowMs() - start;
  EXPECT_GE(waited, LockTimeoutMs);
  EXPECT_LT(waited, 6000u);  // generous: a loaded machine may oversleep
  EXPECT_EQ(takeovers, 1);
  ReleaseFileLock(lock);
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(FileLock, ADanglingLinkAtTheLockPathIsTakenOverAndNeverFollowed) {
  TempDir dir;
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "VARKPLAY.DAX").c_str()), 0);
  FakeClock clock;
  int takeovers = 0;
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT", &takeovers);
  EXPECT_GE(clock.NowMs() - 1000000, LockTimeoutMs);
  EXPECT_EQ(takeovers, 1);
  struct stat info;
  ASSERT_EQ(::lstat((dir / "VARKPLAY.DAX").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_FALSE(test::EntryExists(dir / "target"));
  ReleaseFileLock(lock);
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(FileLock, AnUnreadableLockFileCountsAsALock) {
  TempDir dir;
  dir.Write("VARKPLAY.DAX", "left by a node");
  ASSERT_EQ(::chmod((dir / "VARKPLAY.DAX").c_str(), 0), 0);
  FakeClock clock;
  int takeovers = 0;
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT", &takeovers);
  EXPECT_GE(clock.NowMs() - 1000000, LockTimeoutMs);
  EXPECT_EQ(takeovers, 1);
  EXPECT_EQ(dir.Read("VARKPLAY.DAX"), "");  // ours, empty
}

TEST(FileLock, WhenAnotherProcessCreatesTheLockFirstTheWaitGoesOn) {
  TempDir dir;
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  std::optional<LockHolder> winner;
  clock.onSleep = [&](std::uint64_t now) {
    if (winner && now - start >= 500) winner->Release();
  };
  int creates = 0;
  int takeovers = 0;
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT", &takeovers, [&] {
    if (++creates == 1) winner.emplace(dir / "VARKPLAY.DAX");  // wins the race between look and create
  });
  EXPECT_EQ(creates, 2);
  EXPECT_EQ(takeovers, 0);
  EXPECT_EQ(clock.NowMs() - start, 500u + LockSettleMs);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
}

TEST(FileLock, AfterALostRaceTheLimitStillCountsFromTheStartOfTheWait) {
  TempDir dir;
  std::optional<LockHolder> first(std::in_place, dir / "VARKPLAY.DAX");
  std::optional<LockHolder> second;
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  clock.onSleep = [&](std::uint64_t now) {
    if (first && now - start >= 2000) first.reset(), ::unlink((dir / "VARKPLAY.DAX").c_str());
  };
  int takeovers = 0;
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT", &takeovers, [&] {
    if (!second) second.emplace(dir / "VARKPLAY.DAX");  // and this one never lets go
  });
  const std::uint64_t waited = clock.NowMs() - start;
  EXPECT_GE(waited, LockTimeoutMs);
  EXPECT_LE(waited, LockTimeoutMs + LockPollMs + LockSettleMs);  // not 2000 + 3021
  EXPECT_EQ(takeovers, 1);
}

TEST(FileLock, AfterTheLimitEveryLookThatFindsALockRemovesIt) {
  TempDir dir;
  dir.Write("VARKPLAY.DAX", "");
  FakeClock clock;
  int recreated = 0;
  int takeovers = 0;
  FileLock lock = AcquireFileLock(clock, dir / "VARKPLAY.DAT", &takeovers, [&] {
    if (recreated < 2) {  // a node that keeps making its lock again
      ++recreated;
      dir.Write("VARKPLAY.DAX", "");
    }
  });
  EXPECT_EQ(takeovers, 3);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
}

TEST(FileLock, ASignalDuringTheWaitLeavesNoLockOfOurs) {
  TempDir dir;
  LockHolder holder(dir / "VARKPLAY.DAX");
  FakeClock clock;
  clock.onSleep = [](std::uint64_t) { throw Terminated{15}; };
  EXPECT_THROW(AcquireFileLock(clock, dir / "VARKPLAY.DAT"), Terminated);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});  // the holder's, untouched
  holder.Release();
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(FileLock, ALockThatCannotBeRemovedIsARunTimeError) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "VARKPLAY.DAX").c_str(), 0777), 0);
  FakeClock clock;
  try {
    AcquireFileLock(clock, dir / "VARKPLAY.DAT");
    ADD_FAILURE() << "a directory was taken for a lock file";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, AccessDenied);
    EXPECT_EQ(error.operation, "erase");
    EXPECT_GE(clock.NowMs() - 1000000, LockTimeoutMs);
  }
}

TEST(FileLock, ALockInAMissingDirectoryIsPathNotFound) {
  TempDir dir;
  FakeClock clock;
  try {
    AcquireFileLock(clock, dir / "gone/VARKPLAY.DAT");
    ADD_FAILURE() << "locked in a missing directory";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, PathNotFound);
    EXPECT_EQ(error.operation, "create");
    EXPECT_EQ(error.fileName, dir / "gone/VARKPLAY.DAX");
  }
}

}  // namespace
}  // namespace zv
