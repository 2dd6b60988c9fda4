#include "terminal/shown_rows.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace zv {
namespace {

std::vector<int> Range(int first, int last) {
  std::vector<int> rows(static_cast<std::size_t>(last - first + 1));
  std::iota(rows.begin(), rows.end(), first);
  return rows;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct ScreenCase {
  const char* name;
  // One letter a row, from row 1: "." blank, "x" text, "b" blanks on blue,
  // "y" blanks in a yellow foreground (which shows nothing), "s" a dialog's
  // shadow over blanks (dark gray on black: nothing), "c" the visible cursor
  // on a blank row, "h" the hidden cursor on a blank row.
  std::string rows;
  int terminalRows;
  std::vector<int> shown;
};

// clang-format off
const ScreenCase kCases[] = {
    {"EmptyScreenShowsTheTop",             std::string(25, '.'),                           24, Range(1, 24)},
    {"TextEndingAtTheLastRowShownIsStill", std::string(24, 'x') + ".",                     24, Range(1, 24)},
    {"TextOnRow25LeavesOutTheLowestBlank", std::string(19, 'x') + "....." + "x",           24, Join(Range(1, 23), {25})},
    {"NoticeOnRow24In23Rows",              std::string(19, 'x') + "....x.",                23, Join(Range(1, 22), {24})},
    {"TwoRowsBelowIn23Rows",               std::string(16, 'x') + "......xx.",             23, Join(Range(1, 21), {23, 24})},
    {"BlankRowsBetweenTextGoBottomUp",     "x.x.x.x" + std::string(17, 'x') + "x",         23, Join({1, 2, 3, 5}, Range(7, 25))},
    {"FullScreenShowsTheLowestRows",       std::string(25, 'x'),                           24, Range(2, 25)},
    {"TooFullForTheBlanksTheTopGoes",      std::string(22, 'x') + ".xx",                   23, Join(Range(2, 22), {24, 25})},
    {"BlueBlanksCount",                    std::string(24, '.') + "b",                     24, Join(Range(1, 23), {25})},
    {"ForegroundOfBlanksDoesNotCount",     std::string(24, '.') + "y",                     24, Range(1, 24)},
    {"ShadowOverBlanksDoesNotCount",       std::string(24, '.') + "s",                     24, Range(1, 24)},
    {"VisibleCursorCounts",                std::string(24, '.') + "c",                     24, Join(Range(1, 23), {25})},
    {"HiddenCursorDoesNot",                std::string(24, '.') + "h",                     24, Range(1, 24)},
    {"TallTerminalShowsAll",               std::string(25, 'x'),                           25, Range(1, 25)},
    {"TallerStillShowsAll",                std::string(25, 'x'),                           40, Range(1, 25)},
};
// clang-format on

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

Screen Build(const std::string& rows) {
  Screen screen;
  screen.SetCursorVisible(false);
  for (int row = 1; row <= Screen::Rows; ++row) {
    switch (rows[static_cast<std::size_t>(row - 1)]) {
      case 'x':
        screen.Put(40, row, Cell{'x', MakeAttribute(LightGray, Black)});
        break;
      case 'b':
        screen.Put(1, row, Cell{' ', MakeAttribute(LightGray, Blue)});
        break;
      case 'y':
        screen.Put(7, row, Cell{' ', MakeAttribute(Yellow, Black)});
        break;
      case 's':
        screen.Put(9, row, Cell{' ', MakeAttribute(DarkGray, Black)});
        break;
      case 'c':
      case 'h':
        screen.MoveCursor(5, row);
        screen.SetCursorVisible(rows[static_cast<std::size_t>(row - 1)] == 'c');
        break;
      default:
        break;
    }
  }
  return screen;
}

class ShownRowsTable : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ShownRowsTable, ShowsWhatA25RowTerminalWouldLeavingOutAsLittleAsItCan) {
  const ScreenCase& c = GetParam();
  ASSERT_EQ(c.rows.size(), 25u);
  std::vector<int> shown = ShownRows(Build(c.rows), c.terminalRows);
  EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShownRowsTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& each) { return std::string(each.param.name); });

TEST(ShownRows, GoesBackToTheTopOnceTheRowBelowIsGone) {
  Screen screen;
  screen.SetCursorVisible(false);
  screen.MoveCursor(5, 24);
  screen.Write("Running a notice from row 24");
  EXPECT_EQ(ShownRows(screen, 23), Join(Range(1, 22), {24}));
  screen.Clear();
  EXPECT_EQ(ShownRows(screen, 23), Range(1, 23));
}

}  // namespace
}  // namespace zv
