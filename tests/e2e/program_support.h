// What the end-to-end tests of the real program share: an installation in a
// temporary directory, starting the program there, the checks for the menu
// prompt and for a terminal put back as it was found, and looks at the files
// the program leaves.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/demo_data.h"
#include "pty_session.h"
#include "support/temp_dir.h"

namespace zv::e2e {

// From the menu's choice to the editor's screen: the menu's echo pause and the
// editor's 3 seconds, with room for a loaded machine.
inline constexpr Milliseconds EditorEntry{12000};

// The whole file, to compare before and after; "" when it is missing.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether anything stands at path, a dangling link too.
inline bool EntryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

using Names = std::vector<std::string>;

// The names in a directory, sorted.
inline Names Entries(const std::string& dir) {
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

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

// The program under bash with job control: after a stop the shell prints
// "stopped: <status>" and waits for a line; then "fg", and "ended: <status>".
inline PtySession StartUnderJobControlShell(const test::TempDir& dir) {
  PtySession::Options options;
  options.program = "/bin/bash";
  options.arguments = {"-c", std::string("set -m; '") + ZEROVIRO_BINARY +
                                 "'; echo \"stopped: $?\"; read reply; fg >/dev/null; echo \"ended: $?\""};
  options.workingDirectory = dir.path();
  return PtySession(options);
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

// The editor's screen has come up: its header stands.
inline ::testing::AssertionResult InEditor(PtySession& app, const std::string& header) {
  if (app.WaitForText(header, EditorEntry)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the editor did not come up\n" << app.Dump();
}

// Chooses an editor at the menu ("1" the players, "2" the corpses) and waits
// for its screen.
inline ::testing::AssertionResult EnterEditor(PtySession& app, const std::string& choice, const std::string& header) {
  if (::testing::AssertionResult menu = AtMenuPrompt(app); !menu) return menu;
  app.Send(choice);
  return InEditor(app, header);
}

// Ctrl+C (Ctrl-Break) ends the program with exit code 255 and the terminal
// put back as it was found.
inline ::testing::AssertionResult CtrlCEndsIt(PtySession& app) {
  app.Send("\x03");
  const std::optional<ExitStatus> status = app.WaitExit();
  if (status != ExitStatus::Code(255))
    return ::testing::AssertionFailure() << "Ctrl+C ended it with " << ::testing::PrintToString(status)
                                         << ", not exit code 255\n"
                                         << app.Dump();
  return TerminalRestored(app);
}

}  // namespace zv::e2e
