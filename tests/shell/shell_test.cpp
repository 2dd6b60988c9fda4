/*
 * Runs the whole program against a virtual machine whose keys are scripted, inside a temporary
 * directory, and checks what it leaves on the screen, in the clock's recorded delays and on disk.
 * RunProgramIn makes the directory current and turns running out of keys into -1, so a test can
 * stop the program at any prompt and look at the screen there. The cases cover the selection menu,
 * the credits box, the error screens for missing data files, the first-run installation dialog and
 * how the configuration file's first line is read. A fixture switches to a UTF-8 locale for the
 * path-encoding cases.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <clocale>

#include "support/temp_dir.h"
#include "support/virtual_machine.h"

namespace zv {
namespace {

using test::RowIs;
using test::Span;
using test::TempDir;
using test::VirtualMachine;

// Runs the whole program in dir as the current directory until it ends or the
// scripted keys run out; returns the exit code, or -1 when the keys ran out.
int RunProgramIn(VirtualMachine& vm, const TempDir& dir, const std::vector<std::string>& arguments = {},
        const std::string& programDir = "/opt/zeroviro/") {
  // The program finds its configuration file relative to the current directory, so the change has
  // to come before RunProgram; the previous directory comes back when cd goes out of scope.
  test::ScopedChdir cd(dir.path());
  try {
    return RunProgram(vm.machine, arguments, programDir);
  } catch (const ScriptExhausted&) {
    return -1;
  }
}

// Rows are numbered from 1 to Screen::Rows, and the text may start anywhere in a row.
bool ScreenHas(const VirtualMachine& vm, const std::string& text) {
  for (int r = 1; r <= Screen::Rows; ++r)
    if (vm.screen.RowText(r).find(text) != std::string::npos) return true;
  return false;
}

// A data directory that holds no data files, named in ZEROVIRO.CFG.
struct EmptyInstallation {
  TempDir dir;
  // The path plus "/" and CRLF makes dir itself the data directory, and it holds no data files.
  EmptyInstallation() { dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n"); }
};

TEST(SelectionMenu, IsDrawnInItsColoursAndWaitsAfterThePrompt) {
  EmptyInstallation install;
  VirtualMachine vm;
  // With no keys at all, -1 means the program is still waiting at the menu prompt.
  ASSERT_EQ(RunProgramIn(vm, install.dir), -1);
  const std::uint8_t gray = 0x07, yellow = 0x0E, cyan = 0x0B, red = 0x0C, green = 0x0A, white = 0x0F;
  EXPECT_TRUE(RowIs(vm.screen, 1, {})) << vm.Dump();
  EXPECT_TRUE(RowIs(vm.screen, 2, {{"      ", gray}, {"ZEROVIRO ", yellow}, {"IGM Databases Selection Menu", cyan}}));
  EXPECT_TRUE(RowIs(vm.screen, 3, {{"  ", cyan}, {std::string(68, '='), yellow}}));
  EXPECT_TRUE(RowIs(vm.screen, 4, {}));
  EXPECT_TRUE(RowIs(vm.screen, 5, {{"  ", yellow}, {"(", red}, {"1", yellow}, {")", red}, {" Edit IGM Player Database", cyan}}));
  EXPECT_TRUE(RowIs(vm.screen, 6, {{"  ", cyan}, {"(", red}, {"2", yellow}, {")", red}, {" Edit Desecrations Database ", cyan}}));
  EXPECT_TRUE(RowIs(vm.screen, 7, {{"  ", cyan}, {"(", red}, {"3,Q", yellow}, {")", red}, {" Quit using ", cyan}, {"ZEROVIRO.EXE", red}}));
  EXPECT_TRUE(RowIs(vm.screen, 8, {}));
  EXPECT_TRUE(RowIs(vm.screen, 9, {{"  ", red}, {"Which option do you want? ", green}, {"(123Q)", cyan}, {": ", white}}));
  // Row 9 holds 2 + 26 + 6 + 2 = 36 characters, so the cursor waits just past them in column 37.
  EXPECT_EQ(vm.screen.CursorColumn(), 37);
  EXPECT_EQ(vm.screen.CursorRow(), 9);
  // Yellow is the attribute left for the next output; the echoed choice starts with two yellow
  // blanks, as the quit test shows.
  EXPECT_EQ(vm.screen.Attribute(), yellow);
  EXPECT_FALSE(vm.screen.CursorVisible());
  // The menu is drawn with no pause before the prompt.
  EXPECT_TRUE(vm.clock.delays.empty());
}

TEST(SelectionMenu, OtherKeysAreIgnoredWithoutEcho) {
  EmptyInstallation install;
  VirtualMachine vm;
  // Enter, Escape, "4", a space, F1 and Up are all keys that select nothing.
  vm.keys.Type("x\r\x1b" "4 ");
  vm.keys.PressExtended(scan::F1);
  vm.keys.PressExtended(scan::Up);
  ASSERT_EQ(RunProgramIn(vm, install.dir), -1);
  EXPECT_EQ(vm.Row(9), "  Which option do you want? (123Q):");
  EXPECT_EQ(vm.screen.CursorColumn(), 37);
  EXPECT_TRUE(vm.clock.delays.empty());
  EXPECT_EQ(vm.screen.Beeps(), 0);
}

TEST(SelectionMenu, QuitKeysEchoThreeThenShowTheCreditsAndEndWithZero) {
  // PgDn quits as well, because its extended scan code is read as the letter "Q".
  for (Key quit : {Key::Char('3'), Key::Char('q'), Key::Char('Q'), Key::Extended(scan::PgDn)}) {
    EmptyInstallation install;
    VirtualMachine vm;
    vm.keys.Push(quit);
    ASSERT_EQ(RunProgramIn(vm, install.dir), -1) << "the credits box waits for a key";
    // The 1500 ms and 2000 ms pauses both come before the credits box waits for its key.
    EXPECT_EQ(vm.clock.delays, (std::vector<std::uint32_t>{1500, 2000}));
    EXPECT_TRUE(ScreenHas(vm, " VarkHund II Player Databases Editor Credits: ")) << vm.Dump();

    // A fresh machine repeats the run from the start, with Enter added to close the box, so the
    // program can reach its exit code of 0.
    VirtualMachine again;
    again.keys.Push(quit);
    again.keys.Type("\r");
    EXPECT_EQ(RunProgramIn(again, install.dir), 0);
    EXPECT_TRUE(again.keys.Empty());
    EXPECT_TRUE(RowIs(again.screen, 9, {{"  ", 0x0C}, {"Which option do you want? ", 0x0A}, {"(123Q)", 0x0B}, {": ", 0x0F},
                                     {"  ", 0x0E}, {"3", 0x0A}}));
    EXPECT_EQ(again.Row(11), "    Exiting ZEROVIRO Utility now.") << "the box puts back what it covered" << again.Dump();
  }
}

TEST(Credits, ShowTheProgramDirectoryWhateverTheDataDirectory) {
  // With an empty program directory, the path line has nothing between "Database Path: " and its
  // trailing blank.
  for (std::string programDir : {"/opt/zeroviro/", ""}) {
    EmptyInstallation install;
    VirtualMachine vm;
    vm.keys.Type("3");
    ASSERT_EQ(RunProgramIn(vm, install.dir, {}, programDir), -1);
    EXPECT_TRUE(ScreenHas(vm, "ZEROVIRO.EXE v1.10.  ")) << vm.Dump();
    EXPECT_TRUE(ScreenHas(vm, "Released officially on:  October 31th, 2007. "));
    EXPECT_TRUE(ScreenHas(vm, "Database Path: " + programDir + " "));
    EXPECT_FALSE(ScreenHas(vm, install.dir.path())) << "the data directory is not shown";
  }
  // Enter, Escape and Alt-O each close the credits box, so the run ends with 0.
  for (Key close : {Key::Char('\r'), Key::Char('\x1b'), Key::Extended(scan::AltO)}) {
    EmptyInstallation install;
    VirtualMachine vm;
    vm.keys.Type("Q");
    vm.keys.Push(close);
    EXPECT_EQ(RunProgramIn(vm, install.dir), 0);
  }
}

TEST(SelectionMenu, MissingPlayerFileIsReportedWithTheFullNameThenTheMenuReturns) {
  EmptyInstallation install;
  VirtualMachine vm;
  vm.keys.Type("1");
  // -1 here means the program is waiting at the <MORE> prompt under the error text.
  ASSERT_EQ(RunProgramIn(vm, install.dir), -1);
  const std::uint8_t cyan = 0x0B, white = 0x0F, red = 0x0C, green = 0x0A, yellow = 0x0E;
  EXPECT_TRUE(RowIs(vm.screen, 9, {{"  ", red}, {"Which option do you want? ", green}, {"(123Q)", cyan}, {": ", white},
                                   {"  ", yellow}, {"1", green}}));
  EXPECT_EQ(vm.Row(10), "");
  EXPECT_TRUE(RowIs(vm.screen, 11, {{"  ", green}, {"ERROR:  ", red}, {"ZEROVIRO ", green}, {"could not locate ", cyan},
                                    {"Varkhund II's ", red}}));
  EXPECT_TRUE(RowIs(vm.screen, 12, {{"  ", red}, {"VARKPLAY.DAT ", white}, {"file, which is ", cyan}, {"REQUIRED ", white},
                                    {"for you to edit ", cyan}}));
  EXPECT_EQ(vm.Row(13), "  the IGM's database records.");
  EXPECT_EQ(vm.Row(14), "");
  EXPECT_EQ(vm.Row(15), "  ZEROVIRO looked for this file, which was not found:");
  EXPECT_TRUE(RowIs(vm.screen, 16, {{"    ", cyan}, {install.dir.path() + "/VARKPLAY.DAT", yellow}}));
  EXPECT_EQ(vm.Row(17), "");
  EXPECT_EQ(vm.Row(18), "  Returning you to the Selection Menu.");
  EXPECT_EQ(vm.Row(19), "");
  EXPECT_EQ(vm.Row(20), "<MORE>");
  EXPECT_EQ(vm.clock.delays, (std::vector<std::uint32_t>{1500}));
  EXPECT_FALSE(test::FileExistsIn(install.dir, "VARKPLAY.DAT")) << "nothing is created";

  VirtualMachine after;
  // The space ends the <MORE> pause; the menu is then redrawn and waits again.
  after.keys.Type("1 ");
  ASSERT_EQ(RunProgramIn(after, install.dir), -1);
  EXPECT_EQ(after.Row(2), "      ZEROVIRO IGM Databases Selection Menu") << "the screen is cleared, the menu drawn again"
                                                                         << after.Dump();
  EXPECT_EQ(after.Row(11), "");
}

TEST(SelectionMenu, MissingCorpseFileAddsTheNoteLines) {
  EmptyInstallation install;
  VirtualMachine vm;
  vm.keys.Type("2");
  ASSERT_EQ(RunProgramIn(vm, install.dir), -1);
  const std::vector<std::string> expected = {
      " ",
      "  ERROR:  ZEROVIRO could not locate Varkhund II's",
      "  VARKCORP.DAT file, which is REQUIRED for you to edit",
      "  the IGM's Desecrations Database records.",
      "",
      "  ZEROVIRO looked for this file, which was not found:",
      "    " + install.dir.path() + "/VARKCORP.DAT",
      "",
      "  NOTE: The file does not exist until at least one warrior is",
      "  DEAD in KARN, and a Varkhund has to have Desecrated at least",
      "  ONE corpse in the IGM today.",
      "",
      "  Returning you to the Selection Menu.",
      "",
      "<MORE>",
  };
  // Each expected line starts at row 10 and is compared with its trailing blanks removed.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string want = expected[i];
    // find_last_not_of returns npos for an all-blank string, and npos + 1 wraps to 0; so " "
    // becomes "" while "  NOTE" keeps its text.
    want.erase(want.find_last_not_of(' ') + 1);
    EXPECT_EQ(vm.Row(10 + static_cast<int>(i)), want) << vm.Dump();
  }
  // At takes the column first: row 18 is "  NOTE: ...", so column 3 is its "N".
  EXPECT_EQ(vm.screen.At(3, 18).attr, 0x0F) << "NOTE: in White";
  EXPECT_EQ(vm.screen.At(3, 19).attr, 0x0D) << "DEAD in LightMagenta";
}

TEST(SelectionMenu, AnExtendedKeyAtMoreLeavesItsScanCodeForTheMenu) {
  EmptyInstallation install;
  VirtualMachine vm;
  vm.keys.Type("1");
  vm.keys.PressExtended(scan::PgDn);  // its zero ends the pause, its "Q" quits
  vm.keys.Type("\r");
  EXPECT_EQ(RunProgramIn(vm, install.dir), 0);
  // One 1500 ms pause comes from the error screen; the 1500 ms and 2000 ms pauses come from
  // quitting through the credits.
  EXPECT_EQ(vm.clock.delays, (std::vector<std::uint32_t>{1500, 1500, 2000}));
}

struct InstallCase {
  std::vector<Key> keys;
  std::string file;
};

std::vector<Key> Typed(const std::string& text) {
  std::vector<Key> keys;
  // Going through uint8_t keeps bytes above 0x7F from becoming negative key values.
  for (char c : text) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
  return keys;
}

TEST(Installation, AsksForTheDataDirectoryAndWritesItWithCrLf) {
  // From these cases, a "/" is added unless the path ends in "/" or "\" or is a bare drive such as
  // "D:". An empty Enter, or Escape after typing, writes only CRLF and drops the typed text.
  const InstallCase cases[] = {
      {Typed("/srv/bbs/igm\r"), "/srv/bbs/igm/\r\n"},
      {Typed("C:\\DOORS\\IGM\r"), "C:\\DOORS\\IGM/\r\n"},
      {Typed("D:\r"), "D:\r\n"},
      {Typed("data\\\r"), "data\\\r\n"},
      {Typed("/srv/\r"), "/srv/\r\n"},
      {Typed("\r"), "\r\n"},
      {Typed("/typed/then/cancelled\x1b"), "\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    VirtualMachine vm;
    for (Key k : c.keys) vm.keys.Push(k);
    // -1 means the dialog has closed and the menu is now waiting for a key.
    ASSERT_EQ(RunProgramIn(vm, dir), -1);
    EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), c.file);
    EXPECT_EQ(vm.Row(2), "      ZEROVIRO IGM Databases Selection Menu") << "the dialog is gone" << vm.Dump();
  }
}

TEST(Installation, TheDialogComesBeforeTheMenu) {
  TempDir dir;
  VirtualMachine vm;
  // Without keys, the program stops inside the dialog and never draws the menu.
  ASSERT_EQ(RunProgramIn(vm, dir), -1);
  EXPECT_TRUE(ScreenHas(vm, " Installation ")) << vm.Dump();
  EXPECT_TRUE(ScreenHas(vm, "Enter directory path to Varkhund IGM"));
  EXPECT_FALSE(ScreenHas(vm, "Selection Menu"));
}

TEST(Configuration, FirstLineNamesTheDataDirectory) {
  // Only the first line counts, ended by CRLF or LF. A single blank falls back to the program
  // directory, but two blanks are kept as a prefix. An empty file or empty line gives the bare
  // file name, relative to the current directory.
  const std::pair<std::string, std::string> cases[] = {
      {"/data/igm/\r\n", "/data/igm/VARKPLAY.DAT"},
      {"/unix/line/end/\n", "/unix/line/end/VARKPLAY.DAT"},
      {"/first/\r\n/second/\r\n", "/first/VARKPLAY.DAT"},
      {" \r\n", "/opt/zeroviro/VARKPLAY.DAT"},
      {"  \r\n", "  VARKPLAY.DAT"},
      {"", "VARKPLAY.DAT"},
      {"\r\n", "VARKPLAY.DAT"},
      {"\xef\xbb\xbf/windows/editor/\r\n", "/windows/editor/VARKPLAY.DAT"},  // its byte-order mark skipped
  };
  for (const auto& [file, lookedFor] : cases) {
    TempDir dir;
    dir.Write("ZEROVIRO.CFG", file);
    VirtualMachine vm;
    vm.keys.Type("1");
    ASSERT_EQ(RunProgramIn(vm, dir), -1);
    // Row 16 holds the path that was looked for, indented by four blanks.
    EXPECT_EQ(vm.Row(16), "    " + lookedFor) << file << vm.Dump();
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Paths are the file system's, in the locale's encoding: typed at the
// installation prompt they are stored exactly as typed, and shown decoded,
// with "?" for what the screen cannot show and no character acting as a
// colour code.
class InUtf8 : public ::testing::Test {
 protected:
  // If the locale is missing, the ASSERT fails the test at once.
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  // The string is initialised when the fixture is built, before SetUp runs. It is copied because
  // the pointer setlocale returns may be overwritten by the next call.
  std::string saved_ = std::setlocale(LC_ALL, nullptr);
};

TEST_F(InUtf8, TheInstallationStoresTheTypedPathAndTheMenuShowsItDecoded) {
  TempDir dir;
  VirtualMachine vm;
  vm.keys.Type("d");
  vm.keys.Push(Key::Char(0x84));  // ä, which CP437 has
  vm.keys.Type("t`@/");
  vm.keys.Push(Key::Wide(U'\u65e5'));  // 日, which it lacks
  vm.keys.Type("\r1");
  ASSERT_EQ(RunProgramIn(vm, dir), -1);
  // The file holds the typed characters as the locale's UTF-8 bytes, followed by the added "/" and
  // CRLF.
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "d\xc3\xa4t`@/\xe6\x97\xa5/\r\n");
  const std::uint8_t cyan = 0x0B, yellow = 0x0E;
  // The same path is shown in the screen's character set, with "?" for the one character it lacks.
  EXPECT_TRUE(test::RowIs(vm.screen, 16, {{"    ", cyan}, {"d\x84t`@/?/VARKPLAY.DAT", yellow}})) << vm.Dump();
}

TEST_F(InUtf8, TheCreditsShowTheProgramDirectoryDecoded) {
  EmptyInstallation install;
  VirtualMachine vm;
  vm.keys.Type("3");
  ASSERT_EQ(RunProgramIn(vm, install.dir, {}, "/opt/d\xc3\xa4t\xc3\xa4|\x1b/\xe6\x97\xa5/"), -1);
  EXPECT_TRUE(ScreenHas(vm, "Database Path: /opt/d\x84t\x84\xB3?/?/ ")) << vm.Dump();
}

}  // namespace
}  // namespace zv
