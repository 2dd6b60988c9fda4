// The lock-file protocol against a real second process that honours the
// same lock files. The three-second waits run on the fake clock; two tests
// wait in real time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "data/file_lock.h"
#include "data/runtime_error.h"
#include "data_test_support.h"
#include "platform/interrupts.h"
#include "support/busy_node.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ListDirectory;
using test::LockHolder;
using test::TempDir;
using Names = std::vector<std::string>;

DataFileNames Player(const TempDir& dir) { return NamesOfDataFile(dir / "VARKPLAY.DAT"); }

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
    std::optional<LockFileSeen> found = FindLockFile(NamesOfDataFile(dir / c.data));
    if (c.found) {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->name, dir / *c.found);
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
  }
}

TEST(FileLock, WithoutAnyLockIsTakenAtOnceAsAnEmptyFileAndReleased) {
  TempDir dir;
  FakeClock clock;
  mode_t mask = ::umask(022);
  FileLock lock = AcquireFileLock({clock}, Player(dir));
  ::umask(mask);
  EXPECT_EQ(clock.sleeps, 0);
  struct stat info;
  ASSERT_EQ(::lstat((dir / "VARKPLAY.DAX").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_TRUE(ReleaseFileLock(lock));
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
  EXPECT_FALSE(ReleaseFileLock(lock));  // already released: nothing happens
}

TEST(FileLock, BesideADataFileInSmallLettersTheLockIsMadeInCapitals) {
  TempDir dir;
  FakeClock clock;
  FileLock lock = AcquireFileLock({clock}, NamesOfDataFile(dir / "varkplay.dat"));
  EXPECT_EQ(lock.FileName(), dir / "VARKPLAY.DAX");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
  ReleaseFileLock(lock);
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

// No pause after a lock has gone: the lock is taken at the first look that
// finds none. What a DOS node may still write after removing its lock is
// for the write to wait for, holding its own lock (record_file's tests);
// the lock keeps the directory's time from just before it was made for that.
TEST(FileLock, ALockThatHasGoneIsFollowedByOursAtOnceWithTheDirectorysTimeBefore) {
  TempDir dir;
  std::optional<LockHolder> node(std::in_place, dir / "VARKPLAY.DAX");
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  clock.onSleep = [&](std::uint64_t now) {
    if (now - start == 100) node->Release();
  };
  FileLock lock = AcquireFileLock({clock}, Player(dir));
  EXPECT_EQ(clock.NowMs() - start, 100u);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
  ASSERT_TRUE(lock.DirectoryBefore());
  struct stat info;
  ASSERT_EQ(::stat(dir.path().c_str(), &info), 0);
  // Our own create came after: the directory's time now is not earlier.
  EXPECT_LE(*lock.DirectoryBefore(), FileTimeNs{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec);
}

TEST(FileLock, ReleasingALockThatIsAlreadyGoneIsNoError) {
  TempDir dir;
  FakeClock clock;
  FileLock lock = AcquireFileLock({clock}, Player(dir));
  ASSERT_EQ(::unlink((dir / "VARKPLAY.DAX").c_str()), 0);
  EXPECT_NO_THROW(ReleaseFileLock(lock));
}

// A DOS node that tested for the lock just before the program created it
// takes it too, with its own create, and removes it at its release: a lock
// file that is no longer the one the program made is the other program's,
// and the program's release leaves it alone.
TEST(FileLock, ALockFileThatIsNoLongerTheOneMadeIsLeftToTheProgramThatHoldsItNow) {
  TempDir dir;
  const std::string lockPath = dir / "VARKPLAY.DAX";
  FakeClock clock;
  for (bool byRelease : {true, false}) {
    SCOPED_TRACE(byRelease ? "released" : "on the way out");
    std::optional<FileLock> lock(AcquireFileLock({clock}, Player(dir)));
    EXPECT_TRUE(lock->StillOurs());
    // The node's release, then its next turn's lock (a new file: the old
    // one is kept open meanwhile so that its inode cannot be reused).
    const int old = ::open(lockPath.c_str(), O_RDONLY);
    ASSERT_EQ(::unlink(lockPath.c_str()), 0);
    EXPECT_FALSE(lock->StillOurs());
    ::close(::open(lockPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666));
    ::close(old);
    EXPECT_FALSE(lock->StillOurs());
    if (byRelease) {
      EXPECT_FALSE(ReleaseFileLock(*lock));
    } else {
      lock.reset();
    }
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"}) << "the node's lock was removed";
    ASSERT_EQ(::unlink(lockPath.c_str()), 0);
  }
}

TEST(FileLock, IsRemovedWhenTheHolderGoesOutOfScopeButNotWhenMovedOn) {
  TempDir dir;
  FakeClock clock;
  {
    FileLock outer;
    {
      FileLock inner = AcquireFileLock({clock}, NamesOfDataFile(dir / "VARKCORP.DAT"));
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

TEST(FileLock, WaitsForAnotherProcessOrTakesALockThatStaysTheSameFileOverAfter55Ticks) {
  // The last look that still finds a lock released just before the limit.
  constexpr std::uint64_t LastLookBefore = LockTimeoutMs - LockPollMs;
  const std::vector<HolderCase> cases = {
      {"released within the limit", "VARKPLAY.DAX", 1000, 1000, 1000 + LockPollMs, 0},
      {"released just before the limit", "VARKPLAY.DAX", LastLookBefore, LastLookBefore, LastLookBefore + LockPollMs,
       0},
      {"never released", "VARKPLAY.DAX", std::nullopt, LockTimeoutMs, LockTimeoutMs + LockPollMs, 1},
      {"small letters, released", "varkplay.dax", 500, 500, 500 + LockPollMs, 0},
      {"small letters, never released", "varkplay.dax", std::nullopt, LockTimeoutMs, LockTimeoutMs + LockPollMs, 1},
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
    FileLock lock = AcquireFileLock({clock, &takeovers}, Player(dir));
    const std::uint64_t waited = clock.NowMs() - start;
    EXPECT_GE(waited, c.minWait);
    EXPECT_LE(waited, c.maxWait);
    // It slept between its looks, never spun.
    EXPECT_EQ(waited, std::uint64_t{LockPollMs} * static_cast<std::uint64_t>(clock.sleeps));
    EXPECT_EQ(takeovers, c.takeovers);
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
    ReleaseFileLock(lock);
    EXPECT_EQ(ListDirectory(dir.path()), Names{});
  }
}

TEST(FileLock, AStaleLockIsTakenOverInRealTimeAfterLockTimeoutMs) {
  TempDir dir;
  LockHolder holder(dir / "VARKCORP.DAX");
  SteadyClock clock;
  int takeovers = 0;
  const std::uint64_t start = clock.NowMs();
  FileLock lock = AcquireFileLock({clock, &takeovers}, NamesOfDataFile(dir / "VARKCORP.DAT"));
  const std::uint64_t waited = clock.NowMs() - start;
  EXPECT_GE(waited, LockTimeoutMs);
  EXPECT_LT(waited, 2 * LockTimeoutMs);  // generous: a loaded machine may oversleep
  EXPECT_EQ(takeovers, 1);
  ReleaseFileLock(lock);
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

// A game node that keeps the file busy removes its lock and makes it again
// between two looks of the program: each look finds another lock file, so
// none has stood for the limit, and none is taken over, however long the
// wait. The operator is told once the wait has lasted LockBusyNoticeMs;
// the pauses from then on are the observer's.
struct ObserverLog : LockWaitObserver {
  explicit ObserverLog(FakeClock& c) : clock(c) {}
  void BusyBegins(const std::string& dataFileName) override {
    began.push_back(dataFileName);
    beganAt = clock.NowMs();
  }
  void BusyPause(std::uint32_t ms) override {
    ++pauses;
    clock.Sleep(ms);  // the observer's pause; the test's node acts in it as in any other
  }
  void BusyEnds() override { ++ended; }
  FakeClock& clock;
  std::vector<std::string> began;
  std::uint64_t beganAt = 0;
  int pauses = 0, ended = 0;
};

TEST(FileLock, ALockRemovedAndMadeAgainEveryFewMsForFiveSecondsIsNeverTakenOver) {
  TempDir dir;
  const std::string lockPath = dir / "VARKPLAY.DAX";
  dir.Write("VARKPLAY.DAX", "");
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  int remade = 0;
  clock.onSleep = [&](std::uint64_t now) {
    if (now - start >= 5000) {
      if (test::EntryExists(lockPath)) {
        ASSERT_EQ(::unlink(lockPath.c_str()), 0);
      }
      return;
    }
    if (now % 10 != 0) return;  // every 10 ms, every other look
    // Removed and made again. In fake time no real time passes, so the new
    // file would often get the same inode number and change time; the old
    // one is kept open meanwhile so that its inode cannot be reused: what
    // real time gives a live node's new lock anyway.
    const int old = ::open(lockPath.c_str(), O_RDONLY);
    ASSERT_GE(old, 0) << "the node's lock was removed by someone else";
    ASSERT_EQ(::unlink(lockPath.c_str()), 0);
    const int made = ::open(lockPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    ASSERT_GE(made, 0);
    ::close(made);
    ::close(old);
    ++remade;
  };
  ObserverLog observer(clock);
  int takeovers = 0;
  FileLock lock = AcquireFileLock({clock, &takeovers, &observer}, Player(dir));
  EXPECT_EQ(takeovers, 0);
  EXPECT_GE(remade, 499);
  EXPECT_GE(clock.NowMs() - start, 5000u);
  EXPECT_EQ(observer.began, Names{dir / "VARKPLAY.DAT"});
  // At the first look once the wait has lasted LockBusyNoticeMs.
  EXPECT_EQ(observer.beganAt - start, (LockBusyNoticeMs + LockPollMs - 1) / LockPollMs * LockPollMs);
  EXPECT_EQ(observer.ended, 1);
  EXPECT_EQ(observer.pauses, static_cast<int>((clock.NowMs() - observer.beganAt) / LockPollMs));
  EXPECT_EQ(lock.FileName(), lockPath);
}

bool StopsAreHeldBack() {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGTSTP) == 1;
}

// A hold keeps stops back from its start, but the pauses of its wait for the
// lock hold no lock of ours and can last as long as the nodes keep the file
// busy: a stop acts there, before the notice and during it.
TEST(FileLock, StopsActInTheWaitsPausesAndAreHeldBackAgainOnceTheLockIsTaken) {
  TempDir dir;
  const std::string lockPath = dir / "VARKPLAY.DAX";
  dir.Write("VARKPLAY.DAX", "");
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  int pauses = 0, pausesHeldBack = 0;
  clock.onSleep = [&](std::uint64_t now) {
    ++pauses;
    if (StopsAreHeldBack()) ++pausesHeldBack;
    if (now - start >= LockBusyNoticeMs + 100) {
      ::unlink(lockPath.c_str());
      return;
    }
    if (now % 10 != 0) return;
    const int old = ::open(lockPath.c_str(), O_RDONLY);  // see above: no inode reused
    ::unlink(lockPath.c_str());
    ::close(::open(lockPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666));
    ::close(old);
  };
  ObserverLog observer(clock);
  StopsHeldBack hold;
  ASSERT_TRUE(StopsAreHeldBack());
  FileLock lock = AcquireFileLock({clock, nullptr, &observer}, Player(dir));
  EXPECT_TRUE(StopsAreHeldBack());
  EXPECT_GT(observer.pauses, 0);
  EXPECT_GT(pauses, observer.pauses);
  EXPECT_EQ(pausesHeldBack, 0);
  ReleaseFileLock(lock);
}

TEST(FileLock, ALiveNodeRetakingItsLockForFiveSecondsInRealTimeLosesItNever) {
  TempDir dir;
  test::BusyNode node(dir / "VARKPLAY.DAX", 2);
  SteadyClock clock;
  int takeovers = 0;
  const std::uint64_t start = clock.NowMs();
  std::optional<FileLock> lock;
  // The program either slips in between two of the node's holds, or waits
  // until the node stops.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    node.Stop();
  });
  lock.emplace(AcquireFileLock({clock, &takeovers}, Player(dir)));
  stopper.join();
  EXPECT_EQ(node.Stop(), 0) << "the node's lock was removed while it held it";
  EXPECT_EQ(takeovers, 0);
  EXPECT_LT(clock.NowMs() - start, 2 * 5000u);
}

TEST(FileLock, ADanglingLinkAtTheLockPathIsTakenOverAndNeverFollowed) {
  TempDir dir;
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "VARKPLAY.DAX").c_str()), 0);
  FakeClock clock;
  int takeovers = 0;
  FileLock lock = AcquireFileLock({clock, &takeovers}, Player(dir));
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
  FileLock lock = AcquireFileLock({clock, &takeovers}, Player(dir));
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
  FileLock lock = AcquireFileLock({clock, &takeovers}, Player(dir), [&] {
    if (++creates == 1) winner.emplace(dir / "VARKPLAY.DAX");  // wins the race between look and create
  });
  EXPECT_EQ(creates, 2);
  EXPECT_EQ(takeovers, 0);
  EXPECT_EQ(clock.NowMs() - start, 500u);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
}

// The limit is how long one lock file has stood: a lock that another program
// made after the first one went has a wait of its own.
TEST(FileLock, AfterALostRaceTheWinnersLockIsTakenOverOnlyOnceItHasStoodForTheLimit) {
  TempDir dir;
  std::optional<LockHolder> first(std::in_place, dir / "VARKPLAY.DAX");
  std::optional<LockHolder> second;
  FakeClock clock;
  const std::uint64_t start = clock.NowMs();
  clock.onSleep = [&](std::uint64_t now) {
    if (first && now - start >= 2000) first.reset(), ::unlink((dir / "VARKPLAY.DAX").c_str());
  };
  int takeovers = 0;
  FileLock lock = AcquireFileLock({clock, &takeovers}, Player(dir), [&] {
    if (!second) second.emplace(dir / "VARKPLAY.DAX");  // and this one never lets go
  });
  const std::uint64_t waited = clock.NowMs() - start;
  EXPECT_GE(waited, 2000 + LockTimeoutMs);
  EXPECT_LE(waited, 2000 + LockTimeoutMs + 2 * LockPollMs);
  EXPECT_EQ(takeovers, 1);
}

TEST(FileLock, ASignalDuringTheWaitLeavesNoLockOfOurs) {
  TempDir dir;
  LockHolder holder(dir / "VARKPLAY.DAX");
  FakeClock clock;
  clock.onSleep = [](std::uint64_t) { throw Terminated{15}; };
  EXPECT_THROW(AcquireFileLock({clock}, Player(dir)), Terminated);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});  // the holder's, untouched
  holder.Release();
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

// The operator's Ctrl+C during the busy notice ends the wait; the notice goes
// and the node's lock stays as it was.
TEST(FileLock, AWaitEndedDuringTheBusyNoticeTakesTheNoticeAwayAndLeavesNoLockOfOurs) {
  TempDir dir;
  const std::string lockPath = dir / "VARKPLAY.DAX";
  dir.Write("VARKPLAY.DAX", "");
  FakeClock clock;
  struct Interrupted : ObserverLog {
    using ObserverLog::ObserverLog;
    void BusyPause(std::uint32_t) override { throw CtrlBreak{}; }
  } observer(clock);
  clock.onSleep = [&](std::uint64_t now) {
    if (now % 10 != 0) return;
    const int old = ::open(lockPath.c_str(), O_RDONLY);
    ::unlink(lockPath.c_str());
    ::close(::open(lockPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666));
    ::close(old);
  };
  EXPECT_THROW(AcquireFileLock({clock, nullptr, &observer}, Player(dir)), CtrlBreak);
  EXPECT_EQ(observer.began.size(), 1u);
  EXPECT_EQ(observer.ended, 1);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAX"});
}

TEST(FileLock, ALockThatCannotBeRemovedIsARunTimeError) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "VARKPLAY.DAX").c_str(), 0777), 0);
  FakeClock clock;
  try {
    AcquireFileLock({clock}, Player(dir));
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
    AcquireFileLock({clock}, NamesOfDataFile(dir / "gone/VARKPLAY.DAT"));
    ADD_FAILURE() << "locked in a missing directory";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, PathNotFound);
    EXPECT_EQ(error.operation, "create");
    EXPECT_EQ(error.fileName, dir / "gone/VARKPLAY.DAX");
  }
}

}  // namespace
}  // namespace zv
