// The real program on the terminal types a sysop meets: the same colours
// wherever there are colours, xterm's private modes only where they are
// understood, and the screen handed back clean where there is no alternate
// screen to leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program_support.h"

namespace zv::e2e {
namespace {

constexpr Milliseconds CreditsShown{8000};  // the 2 seconds before the credits box

// One program per terminal type, side by side: each spends most of its time
// in the program's pauses.
struct ProgramOn {
  explicit ProgramOn(const std::string& type, const std::function<void(PtySession::Options&)>& adjust = {})
      : term(type), app(ProgramOptions(install.dir, {}, [&](PtySession::Options& o) {
          o.environment["TERM"] = type;
          if (adjust) adjust(o);
        })) {}
  std::string term;
  Installation install{true};
  PtySession app;
};

std::vector<std::unique_ptr<ProgramOn>> ProgramsOn(const std::vector<std::string>& types) {
  std::vector<std::unique_ptr<ProgramOn>> runs;
  for (const std::string& type : types) runs.push_back(std::make_unique<ProgramOn>(type));
  return runs;
}

// Every cell of the player editor's screen, text and colours, on every
// terminal type with colours, as with 256 colours: 16 colours or 8 and bold
// make no difference to what the sysop sees. xterm-color's `op` turns bold
// off; that must not take the brightness of the cells after it.
TEST(TerminalTypes, ThePlayerScreenLooksTheSameOnEveryTerminalWithColours) {
  auto runs = ProgramsOn({"xterm-256color", "xterm", "xterm-color", "screen", "tmux-256color", "linux"});
  for (auto& run : runs) {
    ASSERT_TRUE(AtMenuPrompt(run->app)) << run->term;
    run->app.Send("1");
  }
  for (auto& run : runs)
    ASSERT_TRUE(run->app.WaitForText("to quit and save.", EditorEntry)) << run->term << "\n" << run->app.Dump();
  const PtySession& reference = runs.front()->app;
  for (auto& run : runs) {
    SCOPED_TRACE(run->term);
    int differences = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const std::string text = run->app.CellText(column, row);
        EXPECT_EQ(text, reference.CellText(column, row)) << "column " << column << ", row " << row;
        // A blank shows only its background.
        const DosColor color = run->app.ColorAt(column, row), expected = reference.ColorAt(column, row);
        if (text == " " ? color.background != expected.background : color != expected) ++differences;
      }
    EXPECT_EQ(differences, 0) << "cells in other colours than with 256 colours\n" << run->app.Dump();
  }
}

// xterm's private modes (Alt as an ESC prefix, bracketed paste, mouse
// tracking) mean nothing to a VT100 or a VT52, and the Linux console knows
// only the mouse ones: the bytes sent, from start to Ctrl+C.
TEST(TerminalTypes, XtermModesGoOnlyToTerminalsThatUnderstandThem) {
  const struct {
    const char* term;
    bool xterm, mouse;
  } cases[] = {
      {"xterm-256color", true, true}, {"xterm-color", true, true}, {"screen", true, true},
      {"tmux-256color", true, true},  {"linux", false, true},      {"vt100", false, false},
      {"vt52", false, false},
  };
  std::vector<std::unique_ptr<ProgramOn>> runs;
  for (const auto& c : cases) runs.push_back(std::make_unique<ProgramOn>(c.term));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& c = cases[i];
    PtySession& app = runs[i]->app;
    SCOPED_TRACE(c.term);
    // A VT52's cursor moves are no language of the screen model here: the menu's text will do.
    ASSERT_TRUE(app.WaitFor([&] { return app.Output().find("Which option do you want?") != std::string::npos; }))
        << app.Dump();
    app.Send("\x03");
    EXPECT_EQ(app.WaitExit(), ExitStatus::Code(255));
    const std::string& sent = app.Output();
    for (const char* mode :
         {"\033[?1036s", "\033[?1036h", "\033[?1039h", "\033[?2004s", "\033[?2004h", "\033[?2004r", "\033[?1036r"})
      EXPECT_EQ(sent.find(mode) != std::string::npos, c.xterm) << ::testing::PrintToString(std::string(mode));
    EXPECT_EQ(sent.find("\033[?1000l") != std::string::npos, c.mouse);
    if (!c.xterm && !c.mouse) {
      EXPECT_EQ(sent.find("\033[?10"), std::string::npos);
      EXPECT_EQ(sent.find("\033[?2004"), std::string::npos);
    }
  }
}

// On the way out the program's screen goes: an alternate screen shows again
// what the shell had; without one (the Linux console, a VT100, GNU screen
// with its default "altscreen off") the shell gets a blank screen in the
// terminal's own colours, not the credits box and the menu above its prompt.
TEST(TerminalTypes, QuittingLeavesTheShellItsScreenOrABlankOne) {
  const struct {
    const char* term;
    bool alternateScreen;  // the terminal's own, whatever the description says
    bool shellTextBack;
  } cases[] = {
      {"xterm-256color", true, true},
      {"linux", true, false},
      {"vt100", true, false},
      {"screen", false, false},
  };
  std::vector<std::unique_ptr<ProgramOn>> runs;
  for (const auto& c : cases)
    runs.push_back(std::make_unique<ProgramOn>(c.term, [&](PtySession::Options& o) {
      o.alternateScreen = c.alternateScreen;
      o.arguments = {"-c", "echo the shell was here; exec '" + o.program + "'"};
      o.program = "/bin/sh";
    }));
  for (auto& run : runs) {
    ASSERT_TRUE(AtMenuPrompt(run->app)) << run->term;
    run->app.Send("q");
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& c = cases[i];
    PtySession& app = runs[i]->app;
    SCOPED_TRACE(c.term);
    ASSERT_TRUE(app.WaitForText(" VarkHund II Player Databases Editor Credits: ", CreditsShown)) << app.Dump();
    app.Send("\r");
    EXPECT_EQ(app.WaitExit(), ExitStatus::Code(0));
    EXPECT_TRUE(TerminalRestored(app));
    if (c.shellTextBack) {
      EXPECT_EQ(app.ScreenText(), "the shell was here" + std::string(24, '\n')) << app.Dump();
      continue;
    }
    EXPECT_EQ(app.ScreenText(), std::string(24, '\n')) << app.Dump();
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        PtySession::CellLook look = app.LookAt(column, row);
        ASSERT_TRUE(look.defaultForeground && look.defaultBackground && !look.bold)
            << "column " << column << ", row " << row << " not in the terminal's own colours";
      }
    if (c.alternateScreen) {
      EXPECT_EQ(app.Cursor(), (CursorState{1, 1, true})) << "the prompt at the top";
    }
  }
}

}  // namespace
}  // namespace zv::e2e
