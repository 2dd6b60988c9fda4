// The harness itself, on /bin/sh and printf, so that a failing end-to-end
// test of the program cannot be the harness's fault unnoticed.
#include "pty_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace zv::e2e {
namespace {

// Runs the script under /bin/sh -c, replacing any program and arguments in the given options and
// keeping the rest (directory, environment, size). The session is returned as a prvalue, so
// guaranteed copy elision lets a non-copyable PtySession come back by value.
PtySession Shell(const std::string& script, PtySession::Options options = {}) {
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  return PtySession(std::move(options));
}

// "hello there" plus its newline is 12 bytes, hence the lower bound. RowText keeps all 80 columns,
// so the 12th character is a blank, while ScreenText trims trailing blanks, so a newline follows.
TEST(PtySession, ShowsOutputAndReportsTheExitCode) {
  PtySession sh = Shell("echo hello there; exit 3");
  EXPECT_EQ(sh.WaitExit(), ExitStatus::Code(3));
  EXPECT_EQ(sh.RowText(1).substr(0, 12), "hello there ");
  EXPECT_EQ(sh.RowText(1).size(), 80u);
  EXPECT_TRUE(sh.ContainsText("hello there"));
  EXPECT_EQ(sh.ScreenText().substr(0, 12), "hello there\n");
  EXPECT_GE(sh.BytesReceived(), 12u);
}

// LC_ALL prints empty because LC_* variables are removed from the inherited environment. TERM and
// LANG come from the default options map. stty size prints rows before columns, so the size shows
// as "30 100".
TEST(PtySession, StartsWithTheGivenDirectoryEnvironmentAndSize) {
  PtySession::Options options;
  options.workingDirectory = "/";
  options.environment["ZV_PROBE_VALUE"] = "given";
  options.columns = 100;
  options.rows = 30;
  PtySession sh = Shell("echo \"[$TERM] [$LANG] [$ZV_PROBE_VALUE] [$LC_ALL]\"; pwd; stty size", options);
  ASSERT_EQ(sh.WaitExit(), ExitStatus::Code(0)) << sh.Dump();
  EXPECT_EQ(sh.ScreenText().substr(0, 47), "[xterm-256color] [C.UTF-8] [given] []\n/\n30 100\n") << sh.Dump();
}

// Raw mode without echo lets dd take the three bytes at once, with no newline needed, and keeps
// them off the screen. Only the printf line then shows the keys.
TEST(PtySession, SendsKeysAndWaitsForTheScreen) {
  PtySession sh = Shell("stty raw -echo; printf 'ready\\n'; x=$(dd bs=1 count=3 2>/dev/null); printf 'got %s\\n' \"$x\"");
  ASSERT_TRUE(sh.WaitForText("ready")) << sh.Dump();
  sh.Send("abc");
  EXPECT_TRUE(sh.WaitForText("got abc")) << sh.Dump();
  EXPECT_EQ(sh.WaitExit(), ExitStatus::Code(0));
}

TEST(PtySession, WaitForLetsTheProgramFinishDrawing) {
  // "first" is on the screen long before the shell is done counting; the
  // wait returns only once the shell sleeps in "read", with "second" shown.
  PtySession sh = Shell("printf 'first\\n'; i=0; while [ $i -lt 30000 ]; do i=$((i+1)); done; printf 'second\\n'; read x");
  ASSERT_TRUE(sh.WaitForText("first")) << sh.Dump();
  // ContainsText reads no more output, so this checks only the screen that WaitForText left.
  EXPECT_TRUE(sh.ContainsText("second")) << sh.Dump();
}

// The shell loops without ever sleeping, so it never settles. The text holds, so the wait reports
// true once the 300 ms pass.
TEST(PtySession, AStateThatHoldsCountsAtTheTimeoutWhenTheProgramNeverSettles) {
  PtySession sh = Shell("printf 'busy\\n'; while :; do :; done");
  EXPECT_TRUE(sh.WaitForText("busy", Milliseconds{300})) << sh.Dump();
}

TEST(PtySession, WaitForGivesUpAfterItsTimeout) {
  PtySession sh = Shell("read x");
  EXPECT_FALSE(sh.WaitForText("never shown", Milliseconds{200}));
  // read x never returns, so WaitExit gives nullopt after 50 ms. The destructor ends the shell.
  EXPECT_FALSE(sh.WaitExit(Milliseconds{50}).has_value());
  EXPECT_TRUE(sh.Running());
}

TEST(PtySession, ReadsColoursBackAsDos) {
  // Red, blue, yellow and so on as a terminal numbers them; DOS numbers them blue first.
  PtySession sh = Shell(
      "printf '\\033[31;44mA\\033[0m\\033[91;42mB\\033[0m\\033[1;33mC\\033[0m\\033[5;37;40mD\\033[0m"
      "\\033[38;5;12mE\\033[0m\\033[38;2;255;255;85mF\\033[0mG\\033[7mH\\033[0m'; read x");
  ASSERT_TRUE(sh.WaitForText("ABCDEFGH")) << sh.Dump();
  EXPECT_EQ(sh.ColorAt(1, 1), (DosColor{4, 1, false}));    // red on blue
  EXPECT_EQ(sh.ColorAt(2, 1), (DosColor{12, 2, false}));   // light red on green
  EXPECT_EQ(sh.ColorAt(3, 1), (DosColor{14, 0, false}));   // bold brown shows yellow
  // SGR 5 shows as the blink flag; 37 on 40 is DOS 7 on 0.
  EXPECT_EQ(sh.ColorAt(4, 1), (DosColor{7, 0, true}));
  EXPECT_EQ(sh.ColorAt(5, 1), (DosColor{9, 0, false}));    // 256-colour index 12: light blue
  EXPECT_EQ(sh.ColorAt(6, 1), (DosColor{14, 0, false}));   // RGB nearest yellow
  EXPECT_EQ(sh.ColorAt(7, 1), (DosColor{7, 0, false}));    // the terminal's own colours
  EXPECT_EQ(sh.ColorAt(8, 1), (DosColor{0, 7, false}));    // reverse video
}

TEST(PtySession, TracksTitleCursorBellAndAlternateScreen) {
  PtySession sh = Shell("printf '\\033]2;A title\\007\\033[?1049h\\033[5;7H\\033[?25l\\007'; read x; printf '\\033[?1049l\\033[?25h'; read x");
  // The bell is the last byte of the first printf, so once it is counted, the title, screen
  // switch, cursor move and hiding have all been processed. \033[5;7H is row 5, column 7.
  ASSERT_TRUE(sh.WaitFor([&] { return sh.Bells() == 1; })) << sh.Dump();
  EXPECT_EQ(sh.Title(), "A title");
  EXPECT_TRUE(sh.AltScreen());
  EXPECT_EQ(sh.Cursor(), (CursorState{7, 5, false}));
  sh.Send("\r");
  ASSERT_TRUE(sh.WaitFor([&] { return !sh.AltScreen(); })) << sh.Dump();
  EXPECT_TRUE(sh.Cursor().visible);
  sh.Send("\r");
  EXPECT_EQ(sh.WaitExit(), ExitStatus::Code(0));
}

TEST(PtySession, ResizeTellsTheProgram) {
  PtySession sh = Shell("stty size; read x; stty size; read x");
  ASSERT_TRUE(sh.WaitForText("25 80")) << sh.Dump();
  // Columns() changes at once, but the shell reports the new size only after Enter runs its second
  // stty size.
  sh.Resize(100, 30);
  EXPECT_EQ(sh.Columns(), 100);
  sh.Send("\r");
  EXPECT_TRUE(sh.WaitForText("30 100")) << sh.Dump();
}

TEST(PtySession, KillAndHangUpEndTheProgram) {
  {
    PtySession sh = Shell("read x");
    sh.Kill(SIGKILL);
    EXPECT_EQ(sh.WaitExit(), ExitStatus::Signal(SIGKILL));
  }
  {
    PtySession sh = Shell("printf 'up\\n'; read x");
    ASSERT_TRUE(sh.WaitForText("up"));
    // With the master side closed, the shell gets SIGHUP, whose default action ends it.
    sh.HangUp();
    EXPECT_EQ(sh.WaitExit(), ExitStatus::Signal(SIGHUP));
  }
}

TEST(PtySession, TellsTheModesTheProgramLeft) {
  PtySession sh = Shell("stty -echo -icanon; printf 'set\\n'; read x");
  ASSERT_TRUE(sh.WaitForText("set"));
  // The modes taken before start still have ECHO; the shell's stty has since cleared both bits.
  EXPECT_NE(sh.InitialModes().c_lflag & ECHO, 0u);
  EXPECT_EQ(sh.TerminalModes().c_lflag & (ECHO | ICANON), 0u);
}

TEST(PtySession, ADestroyedSessionLeavesNoProcess) {
  pid_t pid;
  {
    // The shell ignores TERM and HUP, so a destructor that stopped at those signals would leave it
    // running.
    PtySession sh = Shell("trap '' TERM HUP; printf 'up\\n'; while :; do read x; done");
    ASSERT_TRUE(sh.WaitForText("up"));
    pid = sh.Pid();
  }
  // kill with signal 0 succeeds even for an unreaped zombie, so failure shows the process was both
  // ended and waited for.
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(PtySession, AMissingProgramExitsWith127) {
  PtySession::Options options;
  options.program = "/nonexistent/program";
  // The exec fails in the child rather than in the constructor, so nothing is thrown.
  PtySession missing(options);
  EXPECT_EQ(missing.WaitExit(), ExitStatus::Code(127));
}

}  // namespace
}  // namespace zv::e2e
