// The real program ended from outside, or by a write the system refuses:
// whatever it was doing, the terminal comes back as it was found, no lock
// file of the program is left behind (a killed program leaves at most one,
// which the next start takes over), and no record is torn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_support.h"

namespace zv::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Milliseconds EchoPause{1500};  // the menu's pause after it echoes the choice

std::string PlayerBytes() {
  test::TempDir scratch;
  WritePlayerFile(scratch / "p", DemoPlayers());
  return scratch.Read("p");
}

std::string CorpseBytes() {
  test::TempDir scratch;
  WriteCorpseFile(scratch / "c", DemoCorpses());
  return scratch.Read("c");
}

// How many times the program has gone to sleep of its own accord. Waiting
// for a key it sleeps until one comes; waiting for another program's lock
// file it wakes every few milliseconds to look again.
long Sleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

// Stops the program at a moment when its own lock file stands, that is
// inside one of its record operations. False when that moment does not come.
bool StopInsideAHold(PtySession& app, const std::string& lockPath) {
  auto deadline = Clock::now() + Milliseconds{10000};
  while (Clock::now() < deadline && app.Running()) {
    app.Pump();
    if (!EntryExists(lockPath)) {
      std::this_thread::yield();
      continue;
    }
    app.Kill(SIGSTOP);
    // Stopped is stopped once /proc says so; the lock file still there then
    // means the operation that made it has not ended.
    while (app.Running()) {
      std::ifstream stat("/proc/" + std::to_string(app.Pid()) + "/stat");
      std::string text;
      std::getline(stat, text);
      std::size_t end = text.rfind(')');
      if (end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'T') break;
      std::this_thread::yield();
    }
    if (EntryExists(lockPath)) return true;
    app.Kill(SIGCONT);
  }
  return false;
}

// A player file as long as the editor reaches, with no name that the
// search finds: a search through it takes its lock a few hundred times.
constexpr off_t LongFileRecords = 65535;
void WriteLongPlayerFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, LongFileRecords * 97), 0);
  auto first = Encode(DemoPlayers()[0]);
  ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
  ::close(fd);
}

// Enters the player editor on the long file and starts a search that finds
// nothing, with more such searches typed ahead: one search is over in a few
// milliseconds, so the searches in a row hold the lock over and over for a
// good while.
::testing::AssertionResult SearchUnderWay(PtySession& app) {
  if (::testing::AssertionResult at = AtMenuPrompt(app); !at) return at;
  app.Send("1");
  if (::testing::AssertionResult in = InEditor(app, "Record Number: 1 of " + std::to_string(LongFileRecords)); !in) return in;
  app.Send("X");
  if (!app.WaitForText(" Player Search ")) return ::testing::AssertionFailure() << "no search dialog\n" << app.Dump();
  std::string searches = "no such name\r";
  for (int i = 0; i < 200; ++i) searches += "\rXno such name\r";
  app.Send(searches);
  return ::testing::AssertionSuccess();
}

// Whether the private modes the program set were put back after the last
// time it set them: Alt as an ESC prefix and bracketed paste as found.
bool PrivateModesPutBack(const PtySession& app) {
  const std::string& sent = app.Output();
  std::size_t set = sent.rfind("\033[?2004h");
  return set != std::string::npos &&
         sent.find("\033[?2004l\033[?2004r\033[?1039r\033[?1036r", set) != std::string::npos;
}

// The signals that end the program (SIGTERM, SIGHUP, SIGQUIT) and those of a
// crash, sent from outside (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), which
// end it at once by a path of its own: each by its own default action, the
// terminal put back, and no core file in the directory it ran in, even
// where the limits allow one.
TEST(Signals, InADialogRestoreTheTerminalAndLeaveNoLock) {
  struct Case {
    int signal;
    const char* option;
    const char* header;
    const char* key;
    const char* dialogTitle;
  };
  const Case cases[] = {
      {SIGTERM, "1", "VARKPLAY.DAT Record Number: 1 of 12", "5", " Wisdom Points Change "},
      {SIGHUP, "2", "VARKCORP.DAT Record Number: 1 of 6", "M", " Player Karn Name Change "},
      {SIGQUIT, "1", "VARKPLAY.DAT Record Number: 1 of 12", "7", " Strength Points Change "},
      {SIGSEGV, "1", "VARKPLAY.DAT Record Number: 1 of 12", "2", " Player Karn Name Change "},
      {SIGABRT, "2", "VARKCORP.DAT Record Number: 1 of 6", "N", " Desecrations Change "},
      {SIGBUS, "1", "VARKPLAY.DAT Record Number: 1 of 12", "1", " Player Real Name Change "},
      {SIGFPE, "1", "VARKPLAY.DAT Record Number: 1 of 12", "8", " Defense Points Change "},
      {SIGILL, "2", "VARKCORP.DAT Record Number: 1 of 6", "M", " Player Karn Name Change "},
  };
  // The rows run side by side: each spends most of its time in the editor's pauses.
  struct Row {
    explicit Row(const Case& row)
        : c(row),
          app(ProgramOptions(install.dir, {}, [](PtySession::Options& o) { o.coreSizeLimit = RLIM_INFINITY; })) {}
    const Case& c;
    Installation install{true};
    PtySession app;
  };
  std::vector<std::unique_ptr<Row>> rows;
  for (const Case& c : cases) rows.push_back(std::make_unique<Row>(c));
  for (auto& row : rows) {
    ASSERT_TRUE(AtMenuPrompt(row->app));
    row->app.Send(row->c.option);
  }
  for (auto& row : rows) {
    const Case& c = row->c;
    const Installation& install = row->install;
    PtySession& app = row->app;
    SCOPED_TRACE(strsignal(c.signal));
    ASSERT_TRUE(InEditor(app, c.header));
    app.Send(c.key);
    ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(c.dialogTitle) && app.Cursor().visible; })) << app.Dump();
    app.Kill(c.signal);
    EXPECT_EQ(app.WaitExit(), ExitStatus::Signal(c.signal));
    EXPECT_TRUE(TerminalRestored(app));
    EXPECT_TRUE(PrivateModesPutBack(app));
    EXPECT_EQ(Entries(install.dir.path()), (Names{"ZEROVIRO.CFG", "data"})) << "a core file left behind";
    EXPECT_EQ(Entries(install.data), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
    EXPECT_EQ(install.dir.Read("data/VARKPLAY.DAT"), PlayerBytes());
    EXPECT_EQ(install.dir.Read("data/VARKCORP.DAT"), CorpseBytes());
  }
}

// A game node holds the lock; the program waits for it, and a signal ends
// the wait. The node's lock is the node's: it stays, and no other is left.
TEST(Signals, WhileWaitingForAnotherProgramsLockEndTheWait) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Installation install(true);
    PtySession app = Start(install.dir);
    ASSERT_TRUE(EnterEditor(app, "1", "Record Number: 1 of 12"));
    install.dir.Write("data/VARKPLAY.DAX", "");
    const long before = Sleeps(app.Pid());
    app.Send("]");
    // Well inside the three seconds after which the lock would be taken over.
    ASSERT_TRUE(app.WaitFor([&] { return Sleeps(app.Pid()) - before >= 20; }, Milliseconds{2000}))
        << "the program is not polling for the lock\n" << app.Dump();
    app.Kill(signal);
    EXPECT_EQ(app.WaitExit(), ExitStatus::Signal(signal));
    EXPECT_TRUE(TerminalRestored(app));
    EXPECT_EQ(Entries(install.data), (Names{"VARKCORP.DAT", "VARKPLAY.DAT", "VARKPLAY.DAX"}))
        << "the wait ended before the lock was taken over";
    EXPECT_EQ(install.dir.Read("data/VARKPLAY.DAT"), PlayerBytes());
  }
}

// A signal that arrives while the program holds its own lock only marks the
// program as ending: the record operation finishes and removes its lock,
// and the program ends at its next wait.
TEST(Signals, WhileTheProgramHoldsItsLockEndItAfterTheOperation) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    Installation install;
    ASSERT_NO_FATAL_FAILURE(WriteLongPlayerFile(install.data + "/VARKPLAY.DAT"));
    const std::string before = install.dir.Read("data/VARKPLAY.DAT");
    PtySession app = Start(install.dir);
    ASSERT_TRUE(SearchUnderWay(app));
    ASSERT_TRUE(StopInsideAHold(app, install.data + "/VARKPLAY.DAX")) << app.Dump();
    app.Kill(signal);
    app.Kill(SIGCONT);
    EXPECT_EQ(app.WaitExit(Milliseconds{60000}), ExitStatus::Signal(signal));
    EXPECT_TRUE(TerminalRestored(app));
    EXPECT_EQ(Entries(install.data), Names{"VARKPLAY.DAT"});
    EXPECT_EQ(install.dir.Read("data/VARKPLAY.DAT"), before);
  }
}

// Killed outright inside a record operation, the program leaves its lock
// file: one, no more. The next start waits about three seconds for it, then
// takes it over and goes on.
TEST(Signals, AKilledProgramLeavesOneLockWhichTheNextStartTakesOver) {
  Installation install;
  ASSERT_NO_FATAL_FAILURE(WriteLongPlayerFile(install.data + "/VARKPLAY.DAT"));
  const std::string before = install.dir.Read("data/VARKPLAY.DAT");
  {
    PtySession app = Start(install.dir);
    ASSERT_TRUE(SearchUnderWay(app));
    ASSERT_TRUE(StopInsideAHold(app, install.data + "/VARKPLAY.DAX")) << app.Dump();
    app.Kill(SIGKILL);
    EXPECT_EQ(app.WaitExit(), ExitStatus::Signal(SIGKILL));
  }
  EXPECT_EQ(Entries(install.data), (Names{"VARKPLAY.DAT", "VARKPLAY.DAX"}));

  PtySession next = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(next));
  const auto start = Clock::now();
  next.Send("1");
  ASSERT_TRUE(next.WaitForText("Running Player Database Editor in 3 seconds", EditorEntry)) << next.Dump();
  const auto waited = std::chrono::duration_cast<Milliseconds>(Clock::now() - start) - EchoPause;
  EXPECT_GT(waited.count(), 2500);
  EXPECT_LT(waited.count(), 10000);
  ASSERT_TRUE(InEditor(next, "Record Number: 1 of " + std::to_string(LongFileRecords)));
  EXPECT_EQ(Entries(install.data), Names{"VARKPLAY.DAT"});
  EXPECT_TRUE(CtrlCEndsIt(next));
  EXPECT_EQ(install.dir.Read("data/VARKPLAY.DAT"), before);
}

// A crash inside a record operation ends the program there: the terminal is
// put back, and the lock file stays, as after SIGKILL, for the next start to
// take over (above).
TEST(Signals, ACrashInsideALockHoldRestoresTheTerminalAndLeavesTheLock) {
  Installation install;
  ASSERT_NO_FATAL_FAILURE(WriteLongPlayerFile(install.data + "/VARKPLAY.DAT"));
  const std::string before = install.dir.Read("data/VARKPLAY.DAT");
  PtySession app = Start(install.dir, {}, [](PtySession::Options& o) { o.coreSizeLimit = RLIM_INFINITY; });
  ASSERT_TRUE(SearchUnderWay(app));
  ASSERT_TRUE(StopInsideAHold(app, install.data + "/VARKPLAY.DAX")) << app.Dump();
  app.Kill(SIGSEGV);
  app.Kill(SIGCONT);
  EXPECT_EQ(app.WaitExit(), ExitStatus::Signal(SIGSEGV));
  EXPECT_TRUE(TerminalRestored(app));
  EXPECT_TRUE(PrivateModesPutBack(app));
  EXPECT_EQ(Entries(install.data), (Names{"VARKPLAY.DAT", "VARKPLAY.DAX"}));
  EXPECT_EQ(Entries(install.dir.path()), (Names{"ZEROVIRO.CFG", "data"})) << "a core file left behind";
  EXPECT_EQ(install.dir.Read("data/VARKPLAY.DAT"), before);
}

// A write the system refuses ends the program with the run-time error, the
// terminal restored, the file as it was to the last byte and no lock left.
// "E" writes the shown record at once (it turns the fairy flag).
TEST(WriteFailures, EndWithTheRunTimeErrorAndLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    int code;
    bool readOnly;               // made read-only once the editor shows the record
    std::optional<rlim_t> limit; // the file-size limit the program runs under
  };
  const Case cases[] = {
      {"a read-only file", 5, true, std::nullopt},
      {"a file-size limit inside the record", 101, false, rlim_t{40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install(true);
    const std::string players = install.data + "/VARKPLAY.DAT";
    // Permissions do not hold for root: the program then runs as an
    // ordinary user, which must reach its directories and files.
    const bool asRoot = ::geteuid() == 0;
    if (c.readOnly) {
      ASSERT_EQ(::chmod(install.dir.path().c_str(), 0755), 0);
      ASSERT_EQ(::chmod(install.data.c_str(), 0777), 0);
      ASSERT_EQ(::chmod(players.c_str(), 0666), 0);
    }
    // The ordinary user runs a copy of the program beside the data, since the
    // build directory may lie where only root can reach it.
    const std::string program = install.dir / "zeroviro";
    if (c.readOnly && asRoot) {
      std::filesystem::copy_file(ZEROVIRO_BINARY, program);
      ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    }
    PtySession app = Start(install.dir, {}, [&](PtySession::Options& options) {
      options.fileSizeLimit = c.limit;
      if (c.readOnly && asRoot) {
        options.user = PtySession::Options::User{65534, 65534};
        options.program = program;
      }
    });
    ASSERT_TRUE(EnterEditor(app, "1", "Record Number: 1 of 12"));
    if (c.readOnly) {
      ASSERT_EQ(::chmod(players.c_str(), 0444), 0);
    }
    app.Send("E");
    EXPECT_EQ(app.WaitExit(), ExitStatus::Code(c.code));
    EXPECT_TRUE(TerminalRestored(app));
    // The message as sent: on the screen a long data path wraps it.
    const std::string prefix = "Runtime error " + std::to_string(c.code) + ": ";
    const std::size_t at = app.Output().find(prefix);
    ASSERT_NE(at, std::string::npos) << app.Dump();
    const std::string message = app.Output().substr(at, app.Output().find('\n', at) - at);
    EXPECT_NE(message.find("VARKPLAY.DAT: "), std::string::npos) << message;
    EXPECT_EQ(install.dir.Read("data/VARKPLAY.DAT"), PlayerBytes());
    EXPECT_EQ(Entries(install.data), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
  }
}

// The first run's one write, the configuration file, under a file-size
// limit shorter than its line: the run-time error, and not a byte of it.
TEST(WriteFailures, TheConfigurationFileBeyondTheFileSizeLimitIsARunTimeError) {
  test::TempDir dir;
  PtySession app = Start(dir, {}, [](PtySession::Options& options) { options.fileSizeLimit = 5; });
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Installation ") && app.Cursor().visible; })) << app.Dump();
  app.Send("/srv/bbs/igm\r");
  EXPECT_EQ(app.WaitExit(), ExitStatus::Code(101));
  EXPECT_TRUE(TerminalRestored(app));
  EXPECT_TRUE(app.ContainsText("Runtime error 101: write of ZEROVIRO.CFG: File too large")) << app.Dump();
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "");
}

}  // namespace
}  // namespace zv::e2e
