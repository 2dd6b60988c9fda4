// Names in the data files come from players; whatever bytes they hold, the
// sysop's terminal only ever shows them as CP437 glyphs. A name that holds a
// control sequence must not set the window's title, clear or reset the
// screen, leave the alternate screen, show the cursor, switch character sets
// or ask the terminal for an answer that would come back as typed keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/demo_data.h"
#include "platform/cp437.h"
#include "program_support.h"

namespace zv::e2e {
namespace {

using namespace std::string_literals;

constexpr std::uint8_t Bell = 7;

struct HostileName {
  const char* what;
  std::string realName;  // at most 50 bytes
  std::string karnName;  // at most 20 bytes
};

// None but the last holds byte 7, which the screen performs as a beep (as the
// DOS console does) instead of showing it. None holds a colour code ("`",
// "~"), which the program performs on its own screen by design.
const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      {"window title by OSC, 7-bit and C1", "\x1b]0;PWNED\x1b\\ \x1b]2;PWNED\x1b\\ title",
       "\x9d" "0;PWNED" "\x9c"},
      {"clear, reset, alignment, leave the alternate screen", "\x1b[2J\x1b[H\x1b" "c\x1b#8\x1b[?1049l\x1b[?25h clear",
       "\x9b" "2J" "\x9b" "?1049l" "\x9b" "?25h"},
      {"colours, moves and character sets",
       "\x1b[31;44;5mRED\x1b[10;10H\x1b[2K\x1bM\x1b" "D\x1b(0qx\x0e" "qx\x0f NUL"s + '\0' + "DEL\x7f",
       "\x9b" "31m" "\x9b" "5;5H" "\x9b" "K\x84\x85\x8d"},
      {"every C1 byte", [] {
         std::string all;
         for (int b = 0x80; b <= 0x9F; ++b) all += static_cast<char>(b);
         return all + " all C1";
       }(),
       "\x90" "q\x9c\x9f" "x\x9c\x9e" "y\x9c\x98" "z\x9c\x1bPq\x1b\\"},
      {"queries the terminal would answer as typed keys", "\x1b[6n\x1b[c\x1b[>c\x1b[21t\x1b]10;?\x1b\\ query",
       "\x9b" "6n" "\x9b" "c" "\x1b[5n"},
      {"bell codes", "\x1b]0;PWNED\x07 rings\x07\x07", "bell\x07"},
  };
  return names;
}

// The text a row shows for bytes written to the screen: each byte's glyph,
// except the beep, which is performed.
std::string Shown(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if (b != Bell) text += Utf8(Cp437ToUnicode(b));
  }
  return text;
}

// The glyphs of a dialog line, where every byte is put into a cell as it is.
std::string AllGlyphs(std::string_view bytes) {
  std::string text;
  for (char c : bytes) text += Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return text;
}

std::size_t Cells(std::string_view bytes, bool beepsPerformed) {
  std::size_t count = 0;
  for (char c : bytes)
    if (!beepsPerformed || static_cast<std::uint8_t>(c) != Bell) ++count;
  return count;
}

std::string CellsText(const PtySession& app, int column, int row, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += app.CellText(column + static_cast<int>(i), row);
  return text;
}

// Whether the name's glyphs stand at column, row in one colour, with blanks
// after them up to lastColumn. Without glyphs (no UTF-8 locale) only the
// colours and the blanks are checked: the look-alikes are the terminal
// backend's own choice.
::testing::AssertionResult ShowsName(const PtySession& app, int column, int row, int lastColumn,
                                     std::string_view name, DosColor color, bool glyphs = true) {
  std::size_t cells = Cells(name, true);
  std::string shown = CellsText(app, column, row, cells);
  if (glyphs && shown != Shown(name))
    return ::testing::AssertionFailure() << "row " << row << " shows \"" << shown << "\", not \"" << Shown(name)
                                         << "\"\n" << app.Dump();
  // A blank's foreground cannot be seen (and the program does not send it).
  for (std::size_t i = 0; i < cells; ++i) {
    const int at = column + static_cast<int>(i);
    const DosColor shownColor = app.ColorAt(at, row);
    const bool same = app.CellText(at, row) == " " ? shownColor.background == color.background
                                                   : shownColor == color;
    if (!same)
      return ::testing::AssertionFailure() << "column " << at << " of row " << row << " is in " << shownColor;
  }
  for (int c = column + static_cast<int>(cells); c <= lastColumn; ++c)
    if (app.CellText(c, row) != " ")
      return ::testing::AssertionFailure() << "column " << c << " of row " << row << " is not blank\n" << app.Dump();
  return ::testing::AssertionSuccess();
}

// The terminal is as the program means it: its own screen, nothing else.
::testing::AssertionResult Untouched(const PtySession& app, const std::string& title) {
  if (!app.AltScreen()) return ::testing::AssertionFailure() << "left the alternate screen\n" << app.Dump();
  if (app.Title() != title) return ::testing::AssertionFailure() << "the title became \"" << app.Title() << "\"";
  if (app.Cursor().visible) return ::testing::AssertionFailure() << "the cursor shows";
  return ::testing::AssertionSuccess();
}

// What the program sent holds no C1 control (in UTF-8, the only form a
// terminal in a UTF-8 locale takes them in) and none of the introducers of
// the sequences the names hold that curses itself never sends: title and
// string controls, reset, alignment test.
::testing::AssertionResult NoForeignControls(const std::string& output) {
  for (std::size_t i = 0; i + 1 < output.size(); ++i) {
    auto lead = static_cast<std::uint8_t>(output[i]), next = static_cast<std::uint8_t>(output[i + 1]);
    if (lead == 0xC2 && next >= 0x80 && next <= 0x9F)
      return ::testing::AssertionFailure() << "C1 control U+00" << std::hex << int{next} << " at byte " << std::dec << i;
  }
  for (std::string_view introducer : {"\x1b]", "\x1b" "c", "\x1b#", "\x1bP", "\x1b_", "\x1b^", "\x1bX"})
    if (std::size_t at = output.find(introducer); at != std::string::npos)
      return ::testing::AssertionFailure() << ::testing::PrintToString(std::string(introducer)) << " sent at byte "
                                           << at;
  return ::testing::AssertionSuccess();
}

std::vector<PlayerRecord> HostilePlayers() {
  std::vector<PlayerRecord> players;
  for (const HostileName& name : HostileNames()) {
    PlayerRecord r;
    r.RealName.SetText(name.realName);
    r.KarnName.SetText(name.karnName);
    r.KarnPlayerNumber = 7;
    players.push_back(r);
  }
  return players;
}

std::vector<CorpseRecord> HostileCorpses() {
  std::vector<CorpseRecord> corpses;
  for (const HostileName& name : HostileNames()) {
    CorpseRecord r;
    r.RealName.SetText(name.realName);
    r.KarnName.SetText(name.karnName);
    r.Desecrations = 2;
    corpses.push_back(r);
  }
  return corpses;
}

std::string RecordNumber(std::size_t index, std::size_t count) {
  return "Record Number: " + std::to_string(index + 1) + " of " + std::to_string(count);
}

TEST(HostileInput, TheTableFitsTheFields) {
  for (const HostileName& name : HostileNames()) {
    EXPECT_LE(name.realName.size(), 50u) << name.what;
    EXPECT_LE(name.karnName.size(), 20u) << name.what;
  }
}

// The program's locale decides how a glyph is sent: in UTF-8, or, without
// it, as a plain ASCII look-alike or a line-drawing character.
struct Locale {
  const char* name;
  const char* lang;
  bool utf8;
};

void PrintTo(const Locale& locale, std::ostream* os) { *os << locale.lang; }

class PlayerNames : public ::testing::TestWithParam<Locale> {};

TEST_P(PlayerNames, ShowAsGlyphsAndNeverControlTheTerminal) {
  const Locale& locale = GetParam();
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", HostilePlayers());
  PtySession app = Start(install.dir, {}, [&](PtySession::Options& options) { options.environment["LANG"] = locale.lang; });
  ASSERT_TRUE(AtMenuPrompt(app));
  const std::string title = app.Title();
  app.Send("1");
  const std::vector<HostileName>& names = HostileNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].what);
    if (i > 0) app.Send("]");
    ASSERT_TRUE(app.WaitForText(RecordNumber(i, names.size()), i == 0 ? EditorEntry : DefaultTimeout)) << app.Dump();
    EXPECT_TRUE(ShowsName(app, 25, 4, 80, names[i].realName, DosColor{11, 0, false}, locale.utf8));
    EXPECT_TRUE(ShowsName(app, 25, 5, 80, names[i].karnName, DosColor{14, 0, false}, locale.utf8));
    // The text around the names stays where the program put it.
    EXPECT_TRUE(app.RowText(1).find("Varkhund II Player Databases Editor v1.10") != std::string::npos) << app.Dump();
    EXPECT_TRUE(app.RowText(4).starts_with("  (1) Real Name       : ")) << app.Dump();
    EXPECT_TRUE(app.RowText(5).starts_with("  (2) KARN Name       : ")) << app.Dump();
    EXPECT_TRUE(app.RowText(6).starts_with("  (3) KARN Player #   : 7")) << app.Dump();
    EXPECT_TRUE(app.RowText(14).starts_with("  (E) Rescued by Fairy? : Nope!")) << app.Dump();
    EXPECT_TRUE(app.RowText(19).starts_with("      Input key to change, or Q to quit and save.")) << app.Dump();
    EXPECT_TRUE(Untouched(app, title));
    // A beep code in a name is the program's own beep, once for the screen
    // that holds it, however many the name holds.
    bool beeps = names[i].realName.find('\a') != std::string::npos || names[i].karnName.find('\a') != std::string::npos;
    EXPECT_EQ(app.Bells(), beeps ? 1 : 0);
  }
  EXPECT_TRUE(NoForeignControls(app.Output()));
  // Without UTF-8 nothing but ASCII: no byte a terminal could take for a C1 control.
  if (!locale.utf8) {
    EXPECT_EQ(std::count_if(app.Output().begin(), app.Output().end(), [](char c) { return (c & 0x80) != 0; }), 0);
  }

  // The editor still answers its keys: nothing the terminal said came back as typing.
  app.Send("]");
  ASSERT_TRUE(app.WaitForText(RecordNumber(0, names.size()))) << app.Dump();
  app.Send("Q");
  ASSERT_TRUE(app.WaitForText("<MORE>")) << app.Dump();
  app.Send(" ");
  ASSERT_TRUE(app.WaitForText("Which option do you want? (123Q):", Milliseconds{8000})) << app.Dump();
  EXPECT_TRUE(CtrlCEndsIt(app));
  EXPECT_EQ(app.Title(), title);
}

std::string LocaleName(const ::testing::TestParamInfo<Locale>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Locales, PlayerNames,
                         ::testing::Values(Locale{"Utf8", "C.UTF-8", true}, Locale{"Ascii", "C", false}), LocaleName);

TEST(HostileInput, CorpseNamesShowAsGlyphsAndNeverControlTheTerminal) {
  Installation install;
  WriteCorpseFile(install.data + "/VARKCORP.DAT", HostileCorpses());
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  const std::string title = app.Title();
  app.Send("2");
  const std::vector<HostileName>& names = HostileNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].what);
    if (i > 0) app.Send("]");
    ASSERT_TRUE(app.WaitForText(RecordNumber(i, names.size()), i == 0 ? EditorEntry : DefaultTimeout)) << app.Dump();
    EXPECT_TRUE(ShowsName(app, 26, 5, 80, names[i].realName, DosColor{11, 0, false}));
    EXPECT_TRUE(ShowsName(app, 26, 6, 80, names[i].karnName, DosColor{14, 0, false}));
    EXPECT_TRUE(app.RowText(1).find("Varkhund II Corpse Database Editor") != std::string::npos) << app.Dump();
    EXPECT_TRUE(app.RowText(4).starts_with("  (K) Corpse Record #  : 0")) << app.Dump();
    EXPECT_TRUE(app.RowText(7).starts_with("  (N) # of Desecrations: 2")) << app.Dump();
    EXPECT_TRUE(app.RowText(16).starts_with("      Input key to change, or Q to quit and save.")) << app.Dump();
    EXPECT_TRUE(Untouched(app, title));
    bool beeps = names[i].realName.find('\a') != std::string::npos || names[i].karnName.find('\a') != std::string::npos;
    EXPECT_EQ(app.Bells(), beeps ? 1 : 0);
  }
  EXPECT_TRUE(NoForeignControls(app.Output()));
  EXPECT_TRUE(CtrlCEndsIt(app));
  EXPECT_EQ(app.Title(), title);
}

// The codes names are written in are the program's own: colour and tilde
// codes, and the console's back, return and line feed bytes, act on the
// program's screen as its writers define, and the terminal shows that
// screen. Here a tilde code clears the screen midway through drawing it,
// and the rest of the drawing goes on from the top.
TEST(HostileInput, ConsoleCodesInANameActOnTheProgramsOwnScreenOnly) {
  PlayerRecord coded;
  coded.RealName.SetText("Gone~WHere");
  coded.KarnName.SetText("AB\bC\rD\nE");
  PlayerRecord plain;
  plain.RealName.SetText("Plain");
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", {coded, plain});
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  const std::string title = app.Title();
  app.Send("1");
  ASSERT_TRUE(app.WaitForText("D (2) KARN Name       : AC", EditorEntry)) << app.Dump();
  auto row = [&](int r) {
    std::string text = app.RowText(r);
    return text.erase(text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(1), "Here") << app.Dump();
  EXPECT_EQ(app.ColorAt(1, 1), (DosColor{11, 0, false}));
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(4), "") << "the first label and the name before the code went with the screen";
  EXPECT_EQ(row(5), "D (2) KARN Name       : AC");
  EXPECT_TRUE(row(6).starts_with(" E(3) KARN Player #   : 0 ")) << app.Dump();
  EXPECT_TRUE(row(19).starts_with("      Input key to change, or Q to quit and save.")) << app.Dump();
  EXPECT_TRUE(Untouched(app, title));
  EXPECT_EQ(app.Bells(), 0);

  // The next record is drawn on a clean screen.
  app.Send("]");
  ASSERT_TRUE(app.WaitForText("Record Number: 2 of 2")) << app.Dump();
  EXPECT_EQ(row(4), "  (1) Real Name       : Plain");
  EXPECT_EQ(row(5), "  (2) KARN Name       :");
  EXPECT_TRUE(NoForeignControls(app.Output()));
  EXPECT_TRUE(CtrlCEndsIt(app));
}

// The search's question puts the names into the dialog's cells as they are,
// the beep code included, so nothing is performed and nothing rings.
TEST(HostileInput, TheSearchQuestionShowsTheNamesAsGlyphs) {
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", HostilePlayers());
  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  const std::string title = app.Title();
  app.Send("1");
  ASSERT_TRUE(app.WaitForText(RecordNumber(0, HostileNames().size()), EditorEntry)) << app.Dump();
  app.Send("X");
  ASSERT_TRUE(app.WaitForText(" Player Search ")) << app.Dump();
  app.Send("pwned\r");

  // The records whose names hold the text, in file order.
  for (std::size_t i : {std::size_t{0}, HostileNames().size() - 1}) {
    const HostileName& name = HostileNames()[i];
    SCOPED_TRACE(name.what);
    const std::string question = AllGlyphs(name.karnName + " known as " + name.realName + "?");
    ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText(question); })) << question << "\n" << app.Dump();
    EXPECT_TRUE(app.ContainsText("Are you looking for:")) << app.Dump();
    EXPECT_TRUE(app.RowText(1).find("Varkhund II Player Databases Editor v1.10") != std::string::npos) << app.Dump();
    EXPECT_TRUE(app.RowText(19).starts_with("      Input key to change, or Q to quit and save.")) << app.Dump();
    EXPECT_TRUE(Untouched(app, title));
    EXPECT_EQ(app.Bells(), 0);
    app.Send("\x1b");  // No: the search goes on
  }
  ASSERT_TRUE(app.WaitForText("No match found for pwned!")) << app.Dump();
  app.Send("\r");
  ASSERT_TRUE(app.WaitFor([&] { return !app.ContainsText("No match found"); })) << app.Dump();
  EXPECT_TRUE(ShowsName(app, 25, 4, 80, HostileNames()[0].realName, DosColor{11, 0, false}));
  EXPECT_TRUE(NoForeignControls(app.Output()));
  EXPECT_TRUE(CtrlCEndsIt(app));
  EXPECT_EQ(app.Title(), title);
}

// Where a data file should be there is a directory or a link to nothing:
// the program ends with the run-time error, its message on a restored
// terminal, and leaves no lock file.
TEST(HostileInput, ADataFileThatIsNoFileEndsWithTheRunTimeErrorOnARestoredTerminal) {
  struct Case {
    const char* option;
    const char* fileName;
    bool directory;  // else a dangling link
    int code;
    const char* reason;
  };
  const Case cases[] = {
      {"2", "VARKCORP.DAT", true, 5, "Is a directory"},
      {"1", "VARKPLAY.DAT", false, 5, "a symbolic link, which is not followed"},
      {"2", "VARKCORP.DAT", false, 5, "a symbolic link, which is not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileName) + (c.directory ? " is a directory" : " is a dangling link"));
    Installation install;
    const std::string path = install.data + "/" + c.fileName;
    if (c.directory) {
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    } else {
      ASSERT_EQ(::symlink((install.data + "/gone").c_str(), path.c_str()), 0);
    }
    PtySession app = Start(install.dir);
    ASSERT_TRUE(AtMenuPrompt(app));
    app.Send(c.option);
    EXPECT_EQ(app.WaitExit(Milliseconds{8000}), ExitStatus::Code(c.code));
    EXPECT_TRUE(TerminalRestored(app));
    // The message, as long as it is, wraps at the window's edge.
    std::string rows;
    for (int row = 1; row <= app.Rows(); ++row) rows += app.RowText(row);
    const std::string message =
        "zeroviro: Runtime error " + std::to_string(c.code) + ": open of " + path + ": " + c.reason;
    EXPECT_TRUE(rows.starts_with(message)) << app.Dump();
    std::string lock = path;
    lock.back() = 'X';
    struct stat info {};
    EXPECT_NE(::lstat(lock.c_str(), &info), 0) << "a lock file was left";
  }
}

}  // namespace
}  // namespace zv::e2e
