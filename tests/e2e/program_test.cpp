// The real program in a pseudo-terminal: what a sysop sees and what the
// terminal is left as, whatever way the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "program_support.h"

namespace zv::e2e {
namespace {

using test::TempDir;

// The menu as drawn: each row is a full 80 cells, so row 2 is 43 characters of text followed by 37
// spaces, and row 3 is 2 + 68 + 10.
TEST(Program, DrawsTheSelectionMenuInItsColours) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  EXPECT_EQ(app.RowText(2), "      ZEROVIRO IGM Databases Selection Menu" + std::string(37, ' '));
  EXPECT_EQ(app.RowText(3), "  " + std::string(68, '=') + std::string(10, ' '));
  EXPECT_EQ(app.RowText(7).substr(0, 32), "  (3,Q) Quit using ZEROVIRO.EXE ");
  // DOS colour numbers as ColorAt gives them: bright foregrounds 10 to 15 on background 0, with no
  // blink.
  const DosColor yellow{14, 0, false}, cyan{11, 0, false}, red{12, 0, false}, green{10, 0, false}, white{15, 0, false};
  // ColorAt takes the column first, then the row, both counted from 1.
  EXPECT_EQ(app.ColorAt(7, 2), yellow);   // ZEROVIRO
  EXPECT_EQ(app.ColorAt(16, 2), cyan);    // IGM
  EXPECT_EQ(app.ColorAt(3, 3), yellow);   // =
  EXPECT_EQ(app.ColorAt(3, 5), red);      // (
  EXPECT_EQ(app.ColorAt(4, 5), yellow);   // 1
  EXPECT_EQ(app.ColorAt(7, 5), cyan);     // Edit
  EXPECT_EQ(app.ColorAt(21, 7), red);     // ZEROVIRO.EXE
  EXPECT_EQ(app.ColorAt(3, 9), green);    // Which
  EXPECT_EQ(app.ColorAt(29, 9), cyan);    // (123Q)
  EXPECT_EQ(app.ColorAt(35, 9), white);   // :
  // The prompt's position was checked by AtMenuPrompt, but the cursor itself must stay hidden
  // there.
  EXPECT_FALSE(app.Cursor().visible);
}

TEST(Program, GivesTheMenuItsColoursOnEveryKindOfTerminal) {
  // What the menu's cells receive, terminal type by terminal type: where the
  // terminal has colours, every cell gets them explicitly (never the
  // terminal's defaults, which a light theme turns to black on white), and
  // bright ones are real colours wherever the terminal takes 16; with 8,
  // they are bold. Without colours, bold alone marks the bright ones.
  enum class Bright { Colour, Bold, BoldOnly };
  // For each terminal type, how a bright foreground is expected to show.
  const struct {
    const char* term;
    Bright bright;
  } cases[] = {
      {"xterm-256color", Bright::Colour}, {"xterm", Bright::Colour},   {"screen", Bright::Colour},
      {"linux", Bright::Bold},            {"vt100", Bright::BoldOnly},
  };
  // Sample cells with their expected DOS colour; the corners and the blank at column 40, row 4
  // check that blank cells get the light-grey-on-black colours too.
  const struct {
    int column, row;
    DosColor color;
  } cells[] = {
      {7, 2, {14, 0, false}},  {16, 2, {11, 0, false}}, {3, 3, {14, 0, false}},  {3, 5, {12, 0, false}},
      {4, 5, {14, 0, false}},  {7, 5, {11, 0, false}},  {3, 9, {10, 0, false}},  {35, 9, {15, 0, false}},
      {1, 1, {7, 0, false}},   {40, 4, {7, 0, false}},  {80, 9, {15, 0, false}}, {80, 25, {7, 0, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // A fresh installation and a fresh program for each terminal type, with only TERM changed.
    Installation install;
    PtySession app = Start(install.dir, {}, [&](PtySession::Options& o) { o.environment["TERM"] = c.term; });
    ASSERT_TRUE(AtMenuPrompt(app));
    for (const auto& cell : cells) {
      SCOPED_TRACE("column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row));
      PtySession::CellLook look = app.LookAt(cell.column, cell.row);
      // DOS foregrounds 8 to 15 are the bright ones, for example 14 for yellow.
      bool bright = cell.color.foreground >= 8;
      std::string text = app.CellText(cell.column, cell.row);
      // Without colour support every cell keeps the terminal's defaults; only printed characters
      // are checked for bold, since a space shows no boldness.
      if (c.bright == Bright::BoldOnly) {
        EXPECT_TRUE(look.defaultForeground && look.defaultBackground);
        if (text != " ") {
          EXPECT_EQ(look.bold, bright);
        }
        continue;
      }
      EXPECT_FALSE(look.defaultForeground);
      EXPECT_FALSE(look.defaultBackground);
      if (text == " ") {
        // A blank shows only its background.
        EXPECT_EQ(app.ColorAt(cell.column, cell.row).background, cell.color.background);
        continue;
      }
      EXPECT_EQ(app.ColorAt(cell.column, cell.row), cell.color);
      // Bold is expected only on 8-colour terminals, where it is what makes a colour bright; on
      // 16-colour ones it must stay off.
      EXPECT_EQ(look.bold, bright && c.bright == Bright::Bold);
    }
    // Then all 80 x 25 cells; the ASSERT stops this terminal type at the first cell left in
    // default colours.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        PtySession::CellLook look = app.LookAt(column, row);
        if (c.bright != Bright::BoldOnly) {
          ASSERT_FALSE(look.defaultForeground || look.defaultBackground)
              << "column " << column << ", row " << row << " in the terminal's own colours";
        }
      }
  }
}

// TERM=dumb has no cursor addressing, so the program must refuse with exit code 1 and its message,
// never draw the menu, and still leave the terminal as it found it.
TEST(Program, RefusesATerminalThatCannotAddressTheCursor) {
  Installation install;
  PtySession app = Start(install.dir, {}, [](PtySession::Options& o) { o.environment["TERM"] = "dumb"; });
  EXPECT_EQ(app.WaitExit(), ExitStatus::Code(1));
  EXPECT_TRUE(app.ContainsText("zeroviro: ZEROVIRO cannot work on the terminal type \"dumb\" (TERM):")) << app.Dump();
  EXPECT_FALSE(app.ContainsText("Which option")) << app.Dump();
  EXPECT_TRUE(TerminalRestored(app));
}

// Q is shown at the prompt as 3; the credits box follows within 8 seconds, and Enter ends the
// program with 0.
TEST(Program, QuitsThroughTheCreditsBoxWithExitCodeZero) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("q");
  ASSERT_TRUE(app.WaitForText("Exiting ZEROVIRO Utility now.")) << app.Dump();
  EXPECT_TRUE(app.RowText(9).starts_with("  Which option do you want? (123Q):   3")) << app.Dump();
  ASSERT_TRUE(app.WaitForText(" VarkHund II Player Databases Editor Credits: ", Milliseconds{8000})) << app.Dump();
  EXPECT_TRUE(app.ContainsText("Released officially on:  October 31th, 2007.")) << app.Dump();
  app.Send("\r");
  EXPECT_EQ(app.WaitExit(), ExitStatus::Code(0));
  EXPECT_TRUE(TerminalRestored(app));
}

// Without demo data VARKCORP.DAT is missing; the message must show its full path under the data
// directory named in ZEROVIRO.CFG.
TEST(Program, ReportsAMissingDataFileWithItsFullName) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("2");
  ASSERT_TRUE(app.WaitForText("<MORE>", Milliseconds{8000})) << app.Dump();
  EXPECT_TRUE(app.ContainsText("    " + install.data + "/VARKCORP.DAT")) << app.Dump();
  EXPECT_TRUE(app.ContainsText("  NOTE: The file does not exist until at least one warrior is")) << app.Dump();
  // A space answers <MORE>, and the menu must come back on a cleared screen.
  app.Send(" ");
  ASSERT_TRUE(AtMenuPrompt(app));
  EXPECT_FALSE(app.ContainsText("NOTE:")) << "the screen was cleared before the menu came back";
}

TEST(Program, CtrlCEndsWithExitCode255AndRestoresTheTerminal) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  EXPECT_TRUE(CtrlCEndsIt(app));
}

// SIGTERM must end the program by the signal itself, not by an exit code, and the terminal must
// still be restored.
TEST(Program, SigtermAtTheMenuRestoresTheTerminalAndEndsBySignal) {
  Installation install;
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Kill(SIGTERM);
  EXPECT_EQ(app.WaitExit(), ExitStatus::Signal(SIGTERM));
  EXPECT_TRUE(TerminalRestored(app));
}

// A bare directory without ZEROVIRO.CFG starts the installation dialog; waiting for a visible
// cursor makes sure the input field is ready before typing.
TEST(Program, AsksForTheDataDirectoryOnTheFirstRun) {
  TempDir dir;
  PtySession app = Start(dir);
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Installation ") && app.Cursor().visible; })) << app.Dump();
  EXPECT_TRUE(app.ContainsText("Enter directory path to Varkhund IGM"));
  app.Send("/srv/bbs/igm\r");
  ASSERT_TRUE(AtMenuPrompt(app));
  // The typed path is saved with a trailing slash and CRLF.
  EXPECT_EQ(dir.Read("ZEROVIRO.CFG"), "/srv/bbs/igm/\r\n");
}

// A directory where the player file should be makes opening it fail; the program must exit with
// code 5 and name the file.
TEST(Program, ARunTimeErrorRestoresTheTerminalThenNamesTheFailure) {
  Installation install;
  mkdir((install.data + "/VARKPLAY.DAT").c_str(), 0755);  // a directory where the file should be
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(5));
  EXPECT_TRUE(TerminalRestored(app));
  EXPECT_TRUE(app.ContainsText("Runtime error 5")) << app.Dump();
  EXPECT_TRUE(app.ContainsText("VARKPLAY.DAT")) << app.Dump();
}

// With demo data, choice 1 shows the three-second notice before the player editor.
TEST(Program, EditorIsEnteredOnDemoData) {
  Installation install(true);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  ASSERT_TRUE(app.WaitForText("Running Player Database Editor in 3 seconds")) << app.Dump();
}

// Backspaces enough to empty a number field that holds value.
std::string Erase(std::int32_t value) { return std::string(std::to_string(value).size(), '\x7f'); }

// Key 7 opens the Strength Points box; the old value is erased digit by digit, 150 typed and Enter
// pressed, then the box must close and the cursor hide again.
TEST(Program, EditsAPlayerNumberAndWritesJustThatFieldToTheFile) {
  Installation install(true);
  const std::string players = install.data + "/VARKPLAY.DAT";
  const std::string before = FileBytes(players);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(EnterEditor(app, "1", "VARKPLAY.DAT Record Number: 1 of 12"));
  app.Send("7");
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Strength Points Change ") && app.Cursor().visible; }))
      << app.Dump();
  app.Send(Erase(DemoPlayers()[0].StrengthPoints) + "150\r");
  ASSERT_TRUE(app.WaitFor([&] { return !app.ContainsText(" Strength Points Change ") && !app.Cursor().visible; }))
      << app.Dump();
  EXPECT_EQ(app.RowText(9).substr(2, 26), "(7) Strength Points : 150 ") << app.Dump();
  // Column 25 of row 9 holds the 1 of the new value, shown in yellow.
  EXPECT_EQ(app.ColorAt(25, 9), (DosColor{14, 0, false}));

  std::string expected = before;
  // 150 as a 16-bit value stored low byte first at offsets 80 and 81; every other byte of the file
  // must stay as it was.
  expected[80] = static_cast<char>(150);
  expected[81] = 0;
  EXPECT_EQ(FileBytes(players), expected) << "only the two bytes of StrengthPoints in record 1 change";
  EXPECT_FALSE(test::FileExistsIn(install.dir, "data/VARKPLAY.DAX"));

  // Q leaves the editor, and a space answers <MORE> before the menu returns.
  app.Send("q");
  ASSERT_TRUE(app.WaitForText("<MORE>")) << app.Dump();
  app.Send(" ");
  // The menu comes back below the three-second notice, one row lower.
  EXPECT_TRUE(app.WaitFor([&] { return app.RowText(10).starts_with("  Which option do you want? (123Q):"); },
                          Milliseconds{8000}))
      << app.Dump();
}

// N opens the Desecrations box; 26 is outside 0 to 25 and must be rejected with a validation
// error.
TEST(Program, EditsACorpseCountAndShowsTheScreenAgain) {
  Installation install(true);
  const std::string corpses = install.data + "/VARKCORP.DAT";
  const std::string before = FileBytes(corpses);
  PtySession app = Start(install.dir);
  ASSERT_TRUE(EnterEditor(app, "2", "VARKCORP.DAT Record Number: 1 of 6"));
  app.Send("n");
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(" Desecrations Change ") && app.Cursor().visible; }))
      << app.Dump();
  app.Send(Erase(DemoCorpses()[0].Desecrations) + "26\r");
  ASSERT_TRUE(app.WaitForText(" Validation Error ")) << app.Dump();
  EXPECT_TRUE(app.ContainsText("Error value must be in the range 0 to 25")) << app.Dump();
  // Enter dismisses the error, two DELs erase the 26, and 5 is entered.
  app.Send("\r\x7f\x7f" "5\r");
  ASSERT_TRUE(app.WaitFor([&] { return app.RowText(7).starts_with("  (N) # of Desecrations: 5 "); })) << app.Dump();
  std::string expected = before;
  // The count is a single byte at offset 73 of record 1; the rest of the file must stay unchanged.
  expected[73] = 5;
  EXPECT_EQ(FileBytes(corpses), expected);
}

}  // namespace
}  // namespace zv::e2e
