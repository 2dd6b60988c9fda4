// Input as real terminals send it, to the real program: Ctrl+C in a pause,
// Ctrl+Z and SIGTSTP under a job-control shell, pasted text, mouse reports,
// the terminal modes the program sets and puts back, a Latin-1 locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_support.h"

namespace zv::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;
// Ctrl+C in one of the program's fixed pauses ends it at once, not when the
// pause is over.
TEST(TerminalInput, CtrlCInsideAPauseEndsTheProgramAtOnce) {
  struct Case {
    const char* key;
    const char* pauseText;  // on the screen while the pause runs
    const char* afterPause;  // what would show once it is over
  };
  const Case cases[] = {
      {"3", "Exiting ZEROVIRO Utility now.", "Credits:"},
      {"1", "Running Player Database Editor in 3 seconds", "Record Number:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Installation install(true);
    PtySession app = Start(install.dir);
    ASSERT_TRUE(AtMenuPrompt(app));
    app.Send(c.key);
    ASSERT_TRUE(app.WaitForText(c.pauseText, Milliseconds{8000})) << app.Dump();
    const auto sent = SteadyClock::now();
    app.Send("\x03");
    EXPECT_EQ(app.WaitExit(), ExitStatus::Code(255));
    const auto took = std::chrono::duration_cast<Milliseconds>(SteadyClock::now() - sent);
    EXPECT_LT(took.count(), 500);
    EXPECT_TRUE(TerminalRestored(app));
    EXPECT_FALSE(app.ContainsText(c.afterPause)) << app.Dump();
    EXPECT_EQ(Entries(install.data), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
  }
}

// The pid of the one child of a process (the program under its shell).
pid_t ChildOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// Under a shell with job control, Ctrl+Z and SIGTSTP stop the program with
// the terminal put back and no lock file held; "fg" brings it back, the
// screen drawn whole.
TEST(TerminalInput, SuspendsUnderAJobControlShellAndResumesWithAFullRedraw) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Ctrl+Z" : "kill -TSTP");
    Installation install(true);
    PtySession shell = StartUnderJobControlShell(install.dir);
    ASSERT_TRUE(AtMenuPrompt(shell));
    shell.Send("1");
    ASSERT_TRUE(shell.WaitForText("VARKPLAY.DAT Record Number: 1 of 12", EditorEntry)) << shell.Dump();
    if (byKey) {
      shell.Send("\x1a");
    } else {
      pid_t program = ChildOf(shell.Pid());
      ASSERT_GT(program, 0);
      ASSERT_EQ(kill(program, SIGTSTP), 0);
    }
    ASSERT_TRUE(shell.WaitForText("stopped: 148")) << shell.Dump();
    EXPECT_TRUE(TerminalRestored(shell));
    EXPECT_EQ(Entries(install.data), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
    // The modes the program set are back as they were.
    const std::string& out = shell.Output();
    EXPECT_GT(out.rfind("\033[?2004l"), out.rfind("\033[?2004h"));
    EXPECT_GT(out.rfind("\033[?1036r"), out.rfind("\033[?1036h"));

    shell.Send("\r");
    ASSERT_TRUE(shell.WaitFor([&] {
      return shell.AltScreen() && shell.ContainsText("VARKPLAY.DAT Record Number: 1 of 12") &&
             shell.ContainsText("(7) Strength Points");
    })) << shell.Dump();
    EXPECT_FALSE(shell.ContainsText("stopped: 148")) << "the shell's lines were drawn over\n" << shell.Dump();
    EXPECT_GT(out.rfind("\033[?2004h"), out.rfind("\033[?2004l"));
    // Keys work again.
    shell.Send("7");
    EXPECT_TRUE(shell.WaitForText(" Strength Points Change ")) << shell.Dump();
    shell.Send("\x03");
    EXPECT_TRUE(shell.WaitForText("ended: 255")) << shell.Dump();
    EXPECT_EQ(shell.WaitExit(), ExitStatus::Code(0));
  }
}

// Every way out puts back what the program set: Alt as an ESC prefix and
// bracketed paste; mouse tracking is switched off at start.
TEST(TerminalInput, TerminalModesAreSetAndPutBackOnEveryWayOut) {
  struct Case {
    const char* how;
    const char* key;  // or nothing: a signal
    int signal;
    ExitStatus status;
  };
  const Case cases[] = {
      {"Ctrl+C", "\x03", 0, ExitStatus::Code(255)},
      {"SIGTERM", nullptr, SIGTERM, ExitStatus::Signal(SIGTERM)},
      {"SIGQUIT", nullptr, SIGQUIT, ExitStatus::Signal(SIGQUIT)},
      {"SIGHUP", nullptr, SIGHUP, ExitStatus::Signal(SIGHUP)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Installation install;
    PtySession app = Start(install.dir);
    ASSERT_TRUE(AtMenuPrompt(app));
    const std::string started = app.Output();
    for (const char* mode : {"\033[?1036s", "\033[?1039s", "\033[?1036h", "\033[?1039h", "\033[?2004h",
                             "\033[?1000l", "\033[?1002l", "\033[?1003l", "\033[?1006l", "\033[?1015l"})
      EXPECT_NE(started.find(mode), std::string::npos) << ::testing::PrintToString(std::string(mode));
    if (c.key != nullptr)
      app.Send(c.key);
    else
      app.Kill(c.signal);
    EXPECT_EQ(app.WaitExit(), c.status);
    EXPECT_TRUE(TerminalRestored(app));
    const std::string ending = app.Output().substr(started.size());
    for (const char* mode : {"\033[?2004l", "\033[?1036r", "\033[?1039r"})
      EXPECT_NE(ending.find(mode), std::string::npos) << ::testing::PrintToString(std::string(mode));
    EXPECT_EQ(ending.find("\033[?2004h"), std::string::npos);
  }
}

// A pasted line break is no Enter and a mouse report no keys: the pasted
// text goes into the name field whole, and nothing else happens.
TEST(TerminalInput, PastedTextAndMouseReportsNeverActAsKeys) {
  Installation install(true);
  const std::string players = install.data + "/VARKPLAY.DAT";
  const std::string before = FileBytes(players);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(EnterEditor(app, "1", "VARKPLAY.DAT Record Number: 1 of 12"));
  // A paste and a mouse click at the editor's prompt do nothing.
  app.Send("\033[200~Q7\r\033[201~\033[M #&\033[<0;5;5M");
  app.Send("2");
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Player Karn Name Change ") && app.Cursor().visible; }))
      << app.Dump();
  app.Send(std::string(20, '\x7f') + "\033[200~Two\nd7\033[201~");
  app.Send("\033[M#&#");
  app.Send("\r");
  ASSERT_TRUE(app.WaitFor([&] { return !app.ContainsText(" Player Karn Name Change ") && !app.Cursor().visible; }))
      << app.Dump();
  EXPECT_TRUE(app.ContainsText("VARKPLAY.DAT Record Number: 1 of 12")) << app.Dump();
  EXPECT_FALSE(app.ContainsText("Change ")) << "no other dialog opened\n" << app.Dump();
  const std::string after = FileBytes(players);
  EXPECT_EQ(after.substr(51, 6), "\x05Twod7");
  EXPECT_EQ(after.substr(0, 51), before.substr(0, 51));
  EXPECT_EQ(after.substr(72), before.substr(72));
}

}  // namespace
}  // namespace zv::e2e
