// What the end-to-end tests of the real program share: an installation in a
// temporary directory, starting the program there, and the checks for the
// menu prompt and for a terminal put back as it was found.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/demo_data.h"
#include "pty_session.h"
#include "support/temp_dir.h"

namespace zv::e2e {

// A working directory whose ZEROVIRO.CFG names its data subdirectory.
struct Installation {
  test::TempDir dir;
  std::string data = dir / "data";

  explicit Installation(bool withDemoData = false) {
    mkdir(data.c_str(), 0755);
    dir.Write("ZEROVIRO.CFG", data + "/\r\n");
    if (withDemoData) {
      WritePlayerFile(data + "/VARKPLAY.DAT", DemoPlayers());
      WriteCorpseFile(data + "/VARKCORP.DAT", DemoCorpses());
    }
  }
};

// The options that start the program in dir; adjust, when given, changes them.
inline PtySession::Options ProgramOptions(const test::TempDir& dir, std::vector<std::string> arguments = {},
                                          const std::function<void(PtySession::Options&)>& adjust = {}) {
  PtySession::Options options;
  options.program = ZEROVIRO_BINARY;
  options.arguments = std::move(arguments);
  options.workingDirectory = dir.path();
  if (adjust) adjust(options);
  return options;
}

// Starts the program in dir; adjust, when given, changes the options first.
inline PtySession Start(const test::TempDir& dir, std::vector<std::string> arguments = {},
                        const std::function<void(PtySession::Options&)>& adjust = {}) {
  return PtySession(ProgramOptions(dir, std::move(arguments), adjust));
}

inline ::testing::AssertionResult AtMenuPrompt(PtySession& app) {
  if (app.WaitFor([&] {
        return app.RowText(9).starts_with("  Which option do you want? (123Q):") && app.Cursor().row == 9 &&
               app.Cursor().column == 37;
      }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no menu prompt\n" << app.Dump();
}

inline ::testing::AssertionResult TerminalRestored(const PtySession& app) {
  const termios now = app.TerminalModes();
  const termios& before = app.InitialModes();
  if (app.AltScreen()) return ::testing::AssertionFailure() << "still on the alternate screen";
  if (!app.Cursor().visible) return ::testing::AssertionFailure() << "cursor still hidden";
  if (now.c_iflag != before.c_iflag || now.c_oflag != before.c_oflag || now.c_lflag != before.c_lflag ||
      now.c_cflag != before.c_cflag)
    return ::testing::AssertionFailure() << "terminal modes differ from those found at start";
  return ::testing::AssertionSuccess();
}

}  // namespace zv::e2e
