// --check and --export as cron and scripts meet them: a signal in the middle
// of a long export, a stop while the lock is held, an account that may only
// read the files, a read-only mount. The real program, without a terminal.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_support.h"

namespace zv::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The real program started in a directory of its own, its output to files.
struct Launch {
  std::string directory;
  std::vector<std::string> arguments;
  std::string program = ZEROVIRO_BINARY;
  std::string out = "/dev/null";
  std::string err = "/dev/null";
  bool coreFiles = false;                 // let a crash write its core file, as many systems do
  std::optional<uid_t> user{};              // runs as this user, in its group of the same number
  std::function<bool()> beforeStart{};      // in the child; false: it cannot be set up here (exit 77)
};

constexpr int CannotSetUp = 77;

pid_t Spawn(const Launch& launch) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Its own process group beside the test's: a stop signal is then obeyed
  // as in a shell's job, never dropped as in an orphaned group.
  ::setpgid(0, 0);
  if (launch.beforeStart && !launch.beforeStart()) ::_exit(CannotSetUp);
  if (::chdir(launch.directory.c_str()) != 0) ::_exit(126);
  int in = ::open("/dev/null", O_RDONLY);
  int out = ::open(launch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int err = ::open(launch.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
  if (launch.coreFiles) {
    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CORE, &unlimited);
  }
  if (launch.user && (::setgroups(0, nullptr) != 0 || ::setgid(*launch.user) != 0 || ::setuid(*launch.user) != 0))
    ::_exit(126);
  std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
  for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(launch.program.c_str(), argv.data());
  ::_exit(127);
}

int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A player file of 65,535 records: its export takes the lock 256 times.
void WriteLongFileOfOnePlayer(const std::string& path) {
  std::vector<PlayerRecord> players(65535, DemoPlayers()[0]);
  WritePlayerFile(path, players);
}

// The files made in a directory, as inotify reports them: a wait for one
// sleeps until it is made, so even a loaded machine wakes the waiter at once.
class Creations {
 public:
  explicit Creations(const std::string& directory) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    ::inotify_add_watch(fd_, directory.c_str(), IN_CREATE);
  }
  ~Creations() { ::close(fd_); }
  Creations(const Creations&) = delete;
  Creations& operator=(const Creations&) = delete;

  // Whether a file was made within the timeout (or before, unseen until now).
  bool Wait(int timeoutMs) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0) return false;
    char events[4096];
    while (::read(fd_, events, sizeof events) > 0) {
    }
    return true;
  }

 private:
  int fd_;
};

// Stops the program the moment a file is made in its data directory (only its
// lock file is), and says whether it stood still inside the hold: its lock file
// still there. False when it ended first, or did not come to a stop inside a
// hold in time (then it has been ended and waited for).
bool StoppedInsideAHold(pid_t pid, Creations& made, const std::string& lock) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (Clock::now() < deadline) {
    if (!made.Wait(10)) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return false;
      continue;
    }
    ::kill(pid, SIGSTOP);
    if (::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return false;
    // Stopped is stopped now; the lock file still there means the hold that made it has not ended.
    if (EntryExists(lock)) return true;
    ::kill(pid, SIGCONT);
  }
  ::kill(pid, SIGKILL);
  WaitFor(pid);
  return false;
}

bool CoreFileIn(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().filename().string().starts_with("core")) return true;
  return false;
}

// SIGQUIT used to dump core into the current directory, and could leave the
// lock file behind when it came inside a hold. Each export is stopped inside a
// hold, given the signal and let go on; one that ends before it could be
// stopped there (on a loaded machine) is followed by another run.
TEST(ShellModes, ATerminatingSignalDuringAnExportEndsItWithNoLockAndNoCoreFileLeft) {
  Installation install;
  WriteLongFileOfOnePlayer(install.data + "/VARKPLAY.DAT");
  const std::string lock = install.data + "/VARKPLAY.DAX";
  constexpr int Runs = 3;
  for (int signal : {SIGQUIT, SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    int signalled = 0;
    while (signalled < Runs && Clock::now() < deadline) {
      Creations made(install.data);
      pid_t pid = Spawn({.directory = install.dir.path(), .arguments = {"--export", "players"}, .coreFiles = true});
      if (!StoppedInsideAHold(pid, made, lock)) continue;
      ++signalled;
      ::kill(pid, signal);
      ::kill(pid, SIGCONT);
      const int status = WaitFor(pid);
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_FALSE(WCOREDUMP(status));
      EXPECT_FALSE(EntryExists(lock)) << "its lock file was left";
      EXPECT_FALSE(CoreFileIn(install.dir.path()));
    }
    EXPECT_EQ(signalled, Runs) << "too few exports were stopped inside a hold to tell";
  }
}

// Every record of the file at the same values, of which New Day changes two.
PlayerRecord ToldApartByNewDay() {
  PlayerRecord r;
  r.RealName.SetText("Player");
  r.KarnPlayerNumber = 7;
  r.VisitsToday = 3;
  r.WarriorKills = 5;
  return r;
}

// Whether the program has written to a file it makes.
bool Printed(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// The lines New Day gives each of records 1 to count of such a file.
std::string NewDayLines(std::size_t count) {
  std::string lines;
  for (std::size_t record = 1; record <= count; ++record) {
    const std::string at = "VARKPLAY.DAT record " + std::to_string(record);
    lines += at + " visits_today: 3 -> 0\n" + at + " warrior_kills: 5 -> 0\n";
  }
  return lines;
}

// A signal that comes while --new-day all runs ends it between two holds:
// the records written are whole and are exactly those its lines name. The
// program is stopped (SIGSTOP cannot be held back) once its first lines are
// out, wherever it is then, given the signal, and let go on.
TEST(ShellModes, ASignalDuringNewDayForAllLeavesTheLinesOfExactlyTheRecordsWritten) {
  Installation install;
  const std::string file = install.data + "/VARKPLAY.DAT", lock = install.data + "/VARKPLAY.DAX";
  const std::string out = install.dir / "out.txt";
  for (int signal : {SIGINT, SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    WritePlayerFile(file, std::vector<PlayerRecord>(65535, ToldApartByNewDay()));
    const std::string before = FileBytes(file);
    ::unlink(out.c_str());
    pid_t pid = Spawn({.directory = install.dir.path(), .arguments = {"--new-day", "all"}, .out = out});
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (!Printed(out) && Clock::now() < deadline) {
      ASSERT_NE(::waitpid(pid, &status, WNOHANG), pid) << "it ended before it printed a line";
      sched_yield();  // the program's core is the other one
    }
    ::kill(pid, SIGSTOP);
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "it ended before it could be stopped: status " << status;
    ::kill(pid, signal);
    ::kill(pid, SIGCONT);
    status = WaitFor(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_FALSE(EntryExists(lock)) << "its lock file was left";

    const std::string lines = FileBytes(out);
    const std::size_t written = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) / 2;
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 65535u) << "not interrupted half-way";
    EXPECT_EQ(lines, NewDayLines(written));
    // The records named are at the start of the day, the others as they were.
    PlayerRecord reset = ToldApartByNewDay();
    reset.VisitsToday = 0;
    reset.WarriorKills = 0;
    std::vector<PlayerRecord> expected(65535, ToldApartByNewDay());
    std::fill_n(expected.begin(), written, reset);
    WritePlayerFile(install.data + "/EXPECTED.DAT", expected);
    EXPECT_TRUE(FileBytes(file) == FileBytes(install.data + "/EXPECTED.DAT")) << "the file differs from what the lines say";
    EXPECT_NE(FileBytes(file), before);
  }
}

// A player file of a million records, all zero bytes and hardly any disk:
// a check of it spends most of its time inside its 3,907 lock holds.
void WriteHugePlayerFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{1000000} * PlayerRecord::Size), 0);
  ::close(fd);
}

// A process stopped inside a hold would lose its lock to a node's takeover
// after 3 s, and once continued would remove the node's lock as its own.
// Each stop is sent the moment a hold has begun; checks run one after the
// other until enough stops were made.
TEST(ShellModes, AStopWhileTheLockIsHeldTakesEffectOnceItIsReleased) {
  Installation install;
  WriteHugePlayerFile(install.data + "/VARKPLAY.DAT");
  const std::string lock = install.data + "/VARKPLAY.DAX";
  const std::string out = install.dir / "check.txt";
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  int stops = 0, stoppedHoldingTheLock = 0;
  while (stops < 50 && Clock::now() < deadline) {
    pid_t pid = Spawn({.directory = install.dir.path(), .arguments = {"--check"}, .out = out});
    int status = 0;
    bool ended = false;
    auto endedMeanwhile = [&] { return ended = ::waitpid(pid, &status, WNOHANG) == pid; };
    while (!ended && Clock::now() < deadline) {
      while (!EntryExists(lock) && !endedMeanwhile() && Clock::now() < deadline) {
      }
      if (ended) break;
      ::kill(pid, SIGTSTP);
      ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
      if (!WIFSTOPPED(status)) {
        ended = true;
        break;
      }
      ++stops;
      if (EntryExists(lock)) ++stoppedHoldingTheLock;
      ::kill(pid, SIGCONT);
      while (EntryExists(lock) && !endedMeanwhile() && Clock::now() < deadline) {
      }
    }
    if (!ended) status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(FileBytes(out).find("VARKPLAY.DAT record 65536 to 1000000: past record 65535, which the editor cannot "
                             "reach\n"),
              std::string::npos)
        << "every record read";
  }
  EXPECT_GE(stops, 50) << "too few stops to tell";
  EXPECT_EQ(stoppedHoldingTheLock, 0) << "of " << stops << " stops";
}

// A data directory whose files a cron account may read through its group.
struct SharedInstallation {
  Installation install{true};
  std::string program = install.dir / "zeroviro";
  SharedInstallation(mode_t dataDirectory) {
    // The build directory may lie where only root can reach it.
    std::filesystem::copy_file(ZEROVIRO_BINARY, program);
    ::chmod(program.c_str(), 0755);
    ::chmod(install.dir.path().c_str(), 0755);
    for (const char* file : {"/VARKPLAY.DAT", "/VARKCORP.DAT"}) {
      const std::string path = install.data + file;
      ::chown(path.c_str(), 0, 65534);
      ::chmod(path.c_str(), 0640);
    }
    ::chown(install.data.c_str(), 0, 65534);
    ::chmod(install.data.c_str(), dataDirectory);
  }
};

TEST(ShellModes, AnAccountThatMayOnlyReadTheFilesChecksThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  struct Case {
    const char* what;
    mode_t dataDirectory;
    int code;
    std::string err;  // @ is the data directory
  };
  const std::vector<Case> cases = {
      {"the group may create the lock", 0770, 1, ""},
      {"the group may not create the lock", 0750, 5,
       "zeroviro: cannot take the lock file @/VARKPLAY.DAX that the game nodes honour (create: Permission denied); it "
       "needs the right to create and remove files in @/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedInstallation shared(c.dataDirectory);
    const std::string before = FileBytes(shared.install.data + "/VARKPLAY.DAT");
    const std::string out = shared.install.dir / "out", err = shared.install.dir / "err";
    pid_t pid = Spawn({.directory = shared.install.dir.path(),
                       .arguments = {"--check"},
                       .program = shared.program,
                       .out = out,
                       .err = err,
                       .user = 65534});
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code) << FileBytes(err);
    std::string expected = c.err;
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, shared.install.data);
    EXPECT_EQ(FileBytes(err), expected);
    if (c.code == 1) {
      EXPECT_NE(FileBytes(out).find("Checked VARKPLAY.DAT (12 records) and VARKCORP.DAT (6 records)"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(shared.install.data + "/VARKPLAY.DAT"), before);
    EXPECT_FALSE(EntryExists(shared.install.data + "/VARKPLAY.DAX"));
    EXPECT_FALSE(EntryExists(shared.install.data + "/VARKCORP.DAX"));
  }
}

// A snapshot or backup mount: nobody writes there and no lock can be made,
// so the files are read without it. The mount lives in a namespace of the
// program's own and goes with it.
TEST(ShellModes, OnAReadOnlyMountTheFilesAreReadWithoutTheLock) {
  Installation install(true);
  // A node's lock caught in the snapshot: it must not be waited for.
  install.dir.Write("data/VARKPLAY.DAX", "");
  const std::string out = install.dir / "out", err = install.dir / "err";
  const std::string data = install.data;
  pid_t pid = Spawn({.directory = install.dir.path(),
                     .arguments = {"--check"},
                     .out = out,
                     .err = err,
                     .beforeStart = [data] {
                       return ::unshare(CLONE_NEWNS) == 0 &&
                              ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                              ::mount(data.c_str(), data.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                              ::mount(nullptr, data.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
                     }});
  const int status = WaitFor(pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == CannotSetUp) GTEST_SKIP() << "no mount namespace here";
  // Waited for, the snapshot's lock would have been taken over, and its
  // removal refused: run-time error 5.
  EXPECT_EQ(WEXITSTATUS(status), 1) << FileBytes(err);
  EXPECT_EQ(FileBytes(err), "zeroviro: the data directory " + data +
                           "/ is on a read-only file system, where nobody writes and no lock file can be made: read "
                           "without the lock\n");
  EXPECT_NE(FileBytes(out).find("Checked VARKPLAY.DAT (12 records) and VARKCORP.DAT (6 records)"), std::string::npos);
}

}  // namespace
}  // namespace zv::e2e
