// What every dialog window does alike: where it stands, its title, its
// shadow, and the screen and cursor it leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "dialog_test_support.h"
#include "toolkit/dialogs.h"

namespace zv::test {
namespace {

using test::PrintTo;

namespace look = toolkit::look;

// One dialog as these tests open it: open runs it on the machine, and title is the text expected
// in the top border, blanks included.
struct DialogCase {
  const char* name;
  std::function<void(Machine&)> open;
  std::vector<Stroke> closing;  // keys that close it, from the first key on
  std::string title;
};

// Each closing list must close its dialog exactly, leaving no key unread. In
// InputNumberRefusedFirst the first Enter is refused, which opens a second window; the next Enter
// closes it before AltO ends the dialog.
const DialogCase kDialogs[] = {
    {"InputString", [](Machine& m) { InputStringDialog(m, 0, 0, 20, "Player name:", " Rename ", "Anna", false); },
     {"x", Tab, Enter}, " Rename "},
    {"InputStringWide", [](Machine& m) { InputStringDialog(m, 0, 0, 60, "Enter directory path", " Installation ", "", false); },
     {"/home/sysop/igm", Enter}, " Installation "},
    {"InputStringEscape", [](Machine& m) { InputStringDialog(m, 0, 0, 5, "Code:", "Odd", "ab", true); },
     {"c", Escape}, "Odd"},
    {"InputNumber", [](Machine& m) { InputNumberDialog(m, 0, 0, "Gold:", " Edit Gold ", 12, 0, 2000000000, true); },
     {AltUp, Enter}, " Edit Gold "},
    {"InputNumberRefusedFirst", [](Machine& m) { InputNumberDialog(m, 0, 0, "Level:", " Level ", 3, 1, 12, false); },
     {"0", Enter, Enter, Backspace, AltO}, " Level "},
    {"Message", [](Machine& m) { MessageDialog(m, " Note ", "Record saved.||Press a key."); }, {Enter}, " Note "},
    {"MessageLongTitle", [](Machine& m) { MessageDialog(m, " A title much longer than the text in it ", "Short."); },
     {Escape}, " A title much longer than the text in it "},
    {"YesNo", [](Machine& m) { YesNoDialog(m, " Delete ", "Delete this record?"); }, {Tab, Enter}, " Delete "},
};

class EveryDialog : public ::testing::TestWithParam<DialogCase> {};

// Runs once with the cursor shown beforehand and once with it hidden. Capture takes in the cells
// and the cursor, and both must match once the dialog has closed.
TEST_P(EveryDialog, PutsBackTheScreenAndTheCursorState) {
  for (bool cursorVisible : {true, false}) {
    VirtualMachine vm;
    FillWithPattern(vm, cursorVisible);
    ScreenState before = Capture(vm.screen);
    Script(vm, GetParam().closing);
    GetParam().open(vm.machine);
    EXPECT_TRUE(vm.keys.Empty()) << "keys left over: " << vm.keys.Remaining();
    EXPECT_TRUE(Capture(vm.screen) == before) << "cursor visible at start: " << cursorVisible << vm.Dump();
  }
}

TEST_P(EveryDialog, StandsCentredWithItsTitleCentredInTheTopBorder) {
  VirtualMachine vm;
  EXPECT_THROW(GetParam().open(vm.machine), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  // The margins on the two sides may differ by at most one. The centred 28 by 6 box in kPlaces
  // stands at columns 27 to 54 (margins 26 and 26) and rows 10 to 15 (margins 9 and 10).
  EXPECT_LE(std::abs((box->left - 1) - (Screen::Columns - box->right)), 1) << vm.Dump();
  EXPECT_LE(std::abs((box->top - 1) - (Screen::Rows - box->bottom)), 1) << vm.Dump();

  const std::string& title = GetParam().title;
  std::optional<Position> at = Find(vm.screen, title);
  ASSERT_TRUE(at) << vm.Dump();
  EXPECT_EQ(at->row, box->top);
  // before counts the border cells between the left corner and the title, and after counts those
  // between the title and the right corner. At least one border cell must come before the title.
  int before = at->column - box->left - 1;
  int after = box->right - (at->column + static_cast<int>(title.size()));
  EXPECT_GE(before, 1);
  EXPECT_LE(std::abs(before - after), 1) << vm.Dump();
  for (int c = box->left + 1; c < at->column; ++c) EXPECT_EQ(vm.screen.At(c, box->top).ch, 0xCD);
  for (int c = at->column + static_cast<int>(title.size()); c < box->right; ++c)
    EXPECT_EQ(vm.screen.At(c, box->top).ch, 0xCD);
}

TEST_P(EveryDialog, CastsAShadowRightAndBelowThatKeepsTheCharacters) {
  VirtualMachine vm;
  FillWithPattern(vm);
  ScreenState before = Capture(vm.screen);
  EXPECT_THROW(GetParam().open(vm.machine), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  // Maps column c and row r, both counted from 1, to the row-major index of the captured cells.
  auto was = [&](int c, int r) { return before.cells[static_cast<std::size_t>((r - 1) * Screen::Columns + c - 1)]; };
  for (int r = box->top; r <= box->bottom + 1; ++r)
    for (int c = box->left; c <= box->right + 2; ++c) {
      bool inside = c <= box->right && r <= box->bottom;
      // The shadow covers the two columns right of the box from its second row down and the row
      // below from its third column on. The scanned cells at the top right and bottom left stay as
      // they were.
      bool shadow = !inside && r > box->top && c >= box->left + 2;
      if (inside) continue;
      // Shadow cells keep their character and change only their attribute to look::Shadow.
      Cell expected = shadow ? Cell{was(c, r).ch, look::Shadow} : was(c, r);
      EXPECT_EQ(vm.screen.At(c, r), expected) << "column " << c << ", row " << r << vm.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialog, ::testing::ValuesIn(kDialogs), CaseName<DialogCase>);

struct FocusCase {
  const char* name;
  std::function<void(Machine&)> open;
  std::vector<Stroke> keys;  // the dialog is looked at when they have run out
  std::string focused;       // the label of the button with the focus; "" for the field
};

void OpenString(Machine& m) { InputStringDialog(m, 0, 0, 20, "Player name:", " Rename ", "Anna", false); }
void OpenNumber(Machine& m) { InputNumberDialog(m, 0, 0, "Gold:", " Edit Gold ", 12, 0, 20, true); }

// clang-format off
const FocusCase kFocus[] = {
    {"StringField",          OpenString, {},                          ""},
    {"StringTabToOk",        OpenString, {Tab},                       "OK"},
    {"StringTabToCancel",    OpenString, {Tab, Tab},                  "Cancel"},
    {"StringTabBackToField", OpenString, {Tab, Tab, Tab},             ""},
    {"StringShiftTab",       OpenString, {ShiftTab},                  "Cancel"},
    {"NumberDown",           OpenNumber, {Down},                      "OK"},
    {"NumberUpUp",           OpenNumber, {Up, Up},                    "OK"},
    {"NumberRefusedOnOk",    OpenNumber, {"9", Tab, Enter},           "OK"},  // the explanation's own button
    {"NumberAfterRefusal",   OpenNumber, {"9", Tab, Enter, Enter},    ""},
    {"Message",              [](Machine& m) { MessageDialog(m, " Note ", "Saved."); },    {},    "OK"},
    {"YesNo",                [](Machine& m) { YesNoDialog(m, " Delete ", "Sure?"); },     {},    "Yes"},
    {"YesNoTab",             [](Machine& m) { YesNoDialog(m, " Delete ", "Sure?"); },     {Tab}, "No"},
};
// clang-format on

class FocusedButton : public ::testing::TestWithParam<FocusCase> {};

// Focus marks may appear only around a focused button, and wherever they are they must carry
// look::HighlightedButton.
TEST_P(FocusedButton, StandsBetweenMarksInItsHighlightedColours) {
  const FocusCase& c = GetParam();
  VirtualMachine vm;
  Script(vm, c.keys);
  EXPECT_THROW(c.open(vm.machine), ScriptExhausted);
  int marks = 0;
  for (int r = 1; r <= Screen::Rows; ++r)
    for (int col = 1; col <= Screen::Columns; ++col) {
      const Cell& cell = vm.screen.At(col, r);
      if (cell.ch != toolkit::ButtonRow::FocusLeft && cell.ch != toolkit::ButtonRow::FocusRight) continue;
      ++marks;
      EXPECT_EQ(cell.attr, look::HighlightedButton) << "column " << col << ", row " << r << vm.Dump();
    }
  // When the focus is in the field there are no marks, and the cursor shows for typing.
  if (c.focused.empty()) {
    EXPECT_EQ(marks, 0) << vm.Dump();
    EXPECT_TRUE(vm.screen.CursorVisible()) << "the focus is in the field";
    return;
  }
  EXPECT_EQ(marks, 2) << "one button has the focus" << vm.Dump();
  // The label stands between the two marks with one blank on each side. Its first letter, the hot
  // key, is therefore two columns after the left mark and keeps look::HotKey, while the other
  // letters take the highlighted colour.
  std::optional<Position> at = Find(vm.screen, "\x10 " + c.focused + " \x11");
  ASSERT_TRUE(at) << vm.Dump();
  EXPECT_EQ(vm.screen.At(at->column + 2, at->row).attr, look::HotKey);
  for (std::size_t i = 1; i < c.focused.size(); ++i)
    EXPECT_EQ(vm.screen.At(at->column + 2 + static_cast<int>(i), at->row).attr, look::HighlightedButton);
  EXPECT_FALSE(vm.screen.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FocusedButton, ::testing::ValuesIn(kFocus), CaseName<FocusCase>);

struct PlaceCase {
  const char* name;
  int column, row;
  Box expected;  // the dialog is 28 by 6
};

// A column or row of 0 centres the window on that axis; any other value is the top-left corner
// counted from 1, moved back so the 28 by 6 box fits. Column 75 would end at 102, so the box
// becomes 53 to 80. Row 24 would end at 29, so it becomes 20 to 25. Negative values give the first
// column or row.
const PlaceCase kPlaces[] = {
    {"Centred", 0, 0, {27, 10, 54, 15}},
    {"TopLeftCorner", 5, 3, {5, 3, 32, 8}},
    {"ColumnOnlyCentresTheRow", 5, 0, {5, 10, 32, 15}},
    {"RowOnlyCentresTheColumn", 0, 2, {27, 2, 54, 7}},
    {"KeptOnScreenRight", 75, 3, {53, 3, 80, 8}},
    {"KeptOnScreenBelow", 5, 24, {5, 20, 32, 25}},
    {"NegativeIsTheEdge", -4, -1, {1, 1, 28, 6}},
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, PutsTheTopLeftCornerWhereAsked) {
  const PlaceCase& c = GetParam();
  VirtualMachine vm;
  FillWithPattern(vm);
  ScreenState before = Capture(vm.screen);
  EXPECT_THROW(InputStringDialog(vm.machine, c.column, c.row, 10, "Name:", " Rename ", "Anna", false),
               ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  EXPECT_EQ(box->left, c.expected.left) << vm.Dump();
  EXPECT_EQ(box->top, c.expected.top);
  EXPECT_EQ(box->right, c.expected.right);
  EXPECT_EQ(box->bottom, c.expected.bottom);

  // Closed, even where its shadow fell off the screen, all comes back.
  VirtualMachine closed;
  FillWithPattern(closed);
  Script(closed, {Escape});
  // Closed at once with Escape, the screen must match the pattern captured before, shadow cells
  // included.
  InputStringDialog(closed.machine, c.column, c.row, 10, "Name:", " Rename ", "Anna", false);
  EXPECT_TRUE(Capture(closed.screen) == before) << closed.Dump();
}

INSTANTIATE_TEST_SUITE_P(Places, Placement, ::testing::ValuesIn(kPlaces), CaseName<PlaceCase>);

// The 90-character title makes the box the full 80 columns wide. The top row keeps both corners
// and one border cell beside each, which leaves 76 cells for the cut title.
TEST(Windows, TitleLongerThanTheScreenIsCutInsideTheBorder) {
  VirtualMachine vm;
  std::string title(90, 'T');
  EXPECT_THROW(MessageDialog(vm.machine, title, "Short."), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  EXPECT_EQ(box->left, 1);
  EXPECT_EQ(box->right, 80);
  EXPECT_EQ(vm.screen.RowText(box->top), "\xC9\xCD" + std::string(76, 'T') + "\xCD\xBB") << vm.Dump();
}

TEST(Windows, AWindowOverAnotherPutsBackTheOneBeneath) {
  VirtualMachine vm;
  FillWithPattern(vm);
  ScreenState before = Capture(vm.screen);
  Script(vm, {"5", Enter, Escape, Escape});  // a refusal opens a second window, then both close
  // Escape on the outer dialog returns the starting value 1, not the typed one.
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", " Outer ", 1, 0, 9, false), 1);
  // Each window puts back what it covered, so closing the inner one and then the outer one
  // restores the original pattern.
  EXPECT_TRUE(Capture(vm.screen) == before) << vm.Dump();
}

// Hiding keeps the cursor's position, and hiding it a second time leaves it hidden.
TEST(HideCursor, MakesTheCursorInvisible) {
  VirtualMachine vm;
  vm.screen.MoveCursor(4, 5);
  HideCursor(vm.machine);
  EXPECT_FALSE(vm.screen.CursorVisible());
  EXPECT_EQ(vm.screen.CursorColumn(), 4);
  EXPECT_EQ(vm.screen.CursorRow(), 5);
  HideCursor(vm.machine);
  EXPECT_FALSE(vm.screen.CursorVisible());
}

}  // namespace
}  // namespace zv::test
