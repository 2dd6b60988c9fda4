// The whole program in a terminal of 24 and of 23 rows: at every key read and
// every pause it shows each row a 25-row terminal shows, in the same order
// and colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/demo_data.h"
#include "shell/shell.h"
#include "support/temp_dir.h"
#include "support/virtual_machine.h"
#include "terminal/shown_rows.h"

namespace zv {
namespace {

using test::TempDir;

// A row as a terminal shows it: its characters and their attributes.
struct ShownRow {
  std::string text;
  std::string attributes;
  bool operator==(const ShownRow&) const = default;
};

// What a terminal of this many rows shows of the screen, top to bottom.
std::vector<ShownRow> TerminalModel(const Screen& screen, int rows) {
  std::vector<ShownRow> model;
  for (int row : ShownRows(screen, rows)) model.push_back({screen.RowText(row), screen.RowAttributes(row)});
  return model;
}

// A row shows nothing when each cell is a blank (space, NUL or 255) on black;
// the foreground of a blank cannot be seen.
bool ShowsSomething(const ShownRow& row) {
  for (std::size_t i = 0; i < row.text.size(); ++i) {
    auto ch = static_cast<std::uint8_t>(row.text[i]);
    bool blank = ch == ' ' || ch == 0x00 || ch == 0xFF;
    if (!blank || (static_cast<std::uint8_t>(row.attributes[i]) & 0x70) != 0) return true;
  }
  return false;
}

std::vector<ShownRow> NonBlank(const std::vector<ShownRow>& model) {
  std::vector<ShownRow> rows;
  for (const ShownRow& row : model)
    if (ShowsSomething(row)) rows.push_back(row);
  return rows;
}

std::string Picture(const std::vector<ShownRow>& model) {
  std::string out = "\n";
  for (const ShownRow& row : model) out += "|" + row.text + "|\n";
  return out;
}

// What a key script holds, in place of a key, where a game node empties
// VARKPLAY.DAT.
constexpr char kEmptyPlayers = '\x01';

// Keys from a script; before each key is read, the screen is looked at as the
// real terminal shows it then.
class WatchedKeys : public Keyboard {
 public:
  std::string script;
  std::function<void()> atRead;
  std::function<void()> emptyPlayers;
  bool Empty() const { return next_ == script.size(); }

 protected:
  Key NextKey() override {
    atRead();
    for (; !Empty() && script[next_] == kEmptyPlayers; ++next_) emptyPlayers();
    if (Empty()) throw ScriptExhausted{};
    return Key::Char(static_cast<std::uint8_t>(script[next_++]));
  }

 private:
  std::size_t next_ = 0;
};

// A fake clock that looks at the screen at each pause, as the real one shows it then.
class WatchedClock : public FakeClock {
 public:
  std::function<void()> atPause;
  void Delay(std::uint32_t ms) override {
    atPause();
    FakeClock::Delay(ms);
  }
};

enum class Data { None, ConfigOnly, PlayersOnly, EmptyPlayers, Demo };

struct Case {
  const char* name;
  Data data;
  std::string keys;  // Enter "\r", Escape "\x1b", Tab "\t"; and kEmptyPlayers
  std::vector<std::string> arguments;
  // Whether anything stands below row 23 at some key read or pause, which
  // a terminal of 23 rows must then follow.
  bool reachesBelow23;
};

// Enough Enters to close every advisory of a New Day; those left over are
// keys the editor ignores.
const std::string kAdvisories(16, '\r');

// clang-format off
const Case kCases[] = {
    {"MenuAndCredits",              Data::Demo,         "x3\r",                                      {},         false},
    {"FirstRunAsksForTheDirectory", Data::None,         "data\r3\r",                                 {},         false},
    {"MissingPlayerFile",           Data::ConfigOnly,   "1 3\r",                                     {},         false},
    {"MissingCorpseFile",           Data::ConfigOnly,   "2 3\r",                                     {},         true},
    {"MissingCorpseFileAfterAnEditor", Data::PlayersOnly, "1Q 2 3\r",                               {},         true},
    {"EmptyPlayerFile",             Data::EmptyPlayers, "1 3\r",                                     {},         false},
    {"PlayerEditorAndItsDialogs",   Data::Demo,         "17\r" "59999999999\r\r\x1b" "1\t\t\r" "2Zed\r" "E][3Q 3\r",
                                                                                                     {},         true},
    {"PlayerNumberWithDebug",       Data::Demo,         "13123\r\r\x1bQ 3\r",                        {"/DEBUG"}, true},
    {"PlayerSearch",                Data::Demo,         "1Xzzz\r\rXren\r\t\r\r" "Xaldric\r\rQ 3\r",  {},         false},
    {"NewDayWithSeveralAdvisories", Data::Demo,         "1]*" + kAdvisories + "]]]]*" + kAdvisories + "Q 3\r",
                                                                                                     {},         true},
    {"PlayerFileEmptiedMeanwhile",  Data::Demo,         "1" + std::string(1, kEmptyPlayers) + "] 3\r", {},     true},
    {"CorpseEditorAndItsNotices",   Data::Demo,         "2KLM\x1b" "N26\r\r\x1b" "*\r]*\r" "Xren\r\r" "Xqqq\r\rQ 3\r",
                                                                                                     {},         true},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ShortTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(ShortTerminal, ShowsEveryRowA25RowTerminalShowsInOrderAndColour) {
  const Case& c = GetParam();
  TempDir dir;
  if (c.data != Data::None) dir.Write("ZEROVIRO.CFG", dir.path() + "/\r\n");
  if (c.data == Data::PlayersOnly || c.data == Data::Demo) WritePlayerFile(dir / "VARKPLAY.DAT", DemoPlayers());
  if (c.data == Data::EmptyPlayers) dir.Write("VARKPLAY.DAT", "");
  if (c.data == Data::Demo) WriteCorpseFile(dir / "VARKCORP.DAT", DemoCorpses());

  Screen screen;
  WatchedKeys keys;
  WatchedClock clock;
  Machine machine{screen, keys, clock};
  int looks = 0;
  bool below23 = false;
  auto look = [&](const char* when) {
    ++looks;
    std::vector<ShownRow> full = TerminalModel(screen, Screen::Rows);
    for (int row = 24; row <= Screen::Rows; ++row)
      below23 = below23 || ShowsSomething(full[static_cast<std::size_t>(row - 1)]);
    for (int rows : {24, 23}) {
      std::vector<ShownRow> small = TerminalModel(screen, rows);
      ASSERT_EQ(small.size(), static_cast<std::size_t>(rows));
      EXPECT_EQ(NonBlank(small), NonBlank(full))
          << rows << " rows, at " << when << " " << looks << ":\nthe 25-row terminal" << Picture(full) << "the " << rows
          << "-row terminal" << Picture(small);
      if (screen.CursorVisible()) {
        std::vector<int> shown = ShownRows(screen, rows);
        EXPECT_NE(std::find(shown.begin(), shown.end(), screen.CursorRow()), shown.end())
            << rows << " rows, at " << when << " " << looks << ": the cursor on row " << screen.CursorRow();
      }
    }
  };
  keys.atRead = [&] { look("key read"); };
  clock.atPause = [&] { look("pause"); };
  keys.script = c.keys;
  keys.emptyPlayers = [&] { dir.Write("VARKPLAY.DAT", ""); };

  test::ScopedChdir cd(dir.path());
  EXPECT_EQ(RunProgram(machine, c.arguments, dir.path() + "/"), 0) << "the keys take the program to its end";
  EXPECT_TRUE(keys.Empty()) << "keys left over";
  EXPECT_EQ(below23, c.reachesBelow23) << "after " << looks << " looks";
}

INSTANTIATE_TEST_SUITE_P(Screens, ShortTerminal, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace zv
