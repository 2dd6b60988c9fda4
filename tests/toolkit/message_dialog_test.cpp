/*
 * Tests the one-button message dialog on a scripted virtual machine: its framed look, which keys
 * close it, and how its text becomes rows. Keys are queued before the dialog runs. If the queue
 * runs dry while the dialog still waits, ScriptExhausted is thrown and the open window stays on
 * vm.screen for FindWindow, Picture and ColourPicture to read. DialogLines is tested on its own,
 * since it turns the text into the rows shown.
 */
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "toolkit/dialogs.h"
#include "toolkit/text_window.h"

namespace zv::test {
namespace {

using test::PrintTo;

TEST(MessageDialog, Look) {
  VirtualMachine vm;
  EXPECT_THROW(MessageDialog(vm.machine, " Validation Error ", "Invalid number - make correction!||Then again."),
               ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  // The box is 39 wide: the longest line is 33 characters, plus two blanks and one border on each
  // side. Its rows are border, blank, three text lines, blank, buttons and border, so 5 + 3 = 8.
  EXPECT_EQ(Picture(vm.screen, box->left, box->top, box->right, box->bottom),
            "╔═════════ Validation Error ══════════╗\n"
            "║                                     ║\n"
            "║  Invalid number - make correction!  ║\n"
            "║                                     ║\n"
            "║  Then again.                        ║\n"
            "║                                     ║\n"
            "║               ► OK ◄                ║\n"
            "╚═════════════════════════════════════╝\n")
      << vm.Dump();
  // The hot letter O has a colour of its own, k, inside the ten-cell run of B around the button.
  EXPECT_EQ(ColourPicture(vm.screen, box->left, box->bottom - 1, box->right, box->bottom - 1),
            "#.............BBBBkBBBBB..............#\n")
      << "the only button has the focus, between marks, in its highlighted colours";
  EXPECT_FALSE(vm.screen.CursorVisible());
}

struct CloseCase {
  const char* name;
  // The last stroke is the one that closes the dialog, so every case needs at least one key; the
  // second half of the test drops it.
  std::vector<Stroke> keys;
};

const CloseCase kCloses[] = {
    {"Enter", {Enter}},
    {"Escape", {Escape}},
    {"AltO", {AltO}},
    {"OtherKeysWait", {"xy ", Tab, ShiftTab, AltC, AltY, AltN, Left, Right, Key::Char(8), Key::Extended(scan::F1), Enter}},
};

class MessageDialogCloses : public ::testing::TestWithParam<CloseCase> {};

TEST_P(MessageDialogCloses, OnlyOnItsKeys) {
  VirtualMachine vm;
  Script(vm, GetParam().keys);
  MessageDialog(vm.machine, " Note ", "Saved.");
  // The dialog reads up to and including the closing key and stops there, so nothing is left.
  EXPECT_TRUE(vm.keys.Empty()) << "keys left over: " << vm.keys.Remaining();
  EXPECT_FALSE(Find(vm.screen, "Saved.")) << vm.Dump();

  VirtualMachine stopped;  // the same keys less the closing one leave it open
  std::vector<Stroke> waiting = GetParam().keys;
  waiting.pop_back();
  Script(stopped, waiting);
  EXPECT_THROW(MessageDialog(stopped.machine, " Note ", "Saved."), ScriptExhausted);
  EXPECT_TRUE(Find(stopped.screen, "Saved.")) << stopped.Dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageDialogCloses, ::testing::ValuesIn(kCloses), CaseName<CloseCase>);

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// This is 87 characters long. The blank at index 72 follows "xi", and "omicron" would run past 74,
// so the wrap falls there and drops that blank.
const std::string kWords = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho";

// Each '|' starts a new row, even at either end. A word longer than 74 is cut hard. A blank right
// at index 74 still serves as the break. The last case shows that each piece is wrapped after the
// split.
const LinesCase kLines[] = {
    {"Empty", "", {""}},
    {"OneLine", "Saved.", {"Saved."}},
    {"Bar", "a|b", {"a", "b"}},
    {"EmptyPiece", "a||b", {"a", "", "b"}},
    {"TrailingBar", "a|", {"a", ""}},
    {"LeadingBar", "|a", {"", "a"}},
    {"OnlyBar", "|", {"", ""}},
    {"FitsExactly", std::string(74, 'x'), {std::string(74, 'x')}},
    {"LongWordIsCut", std::string(100, 'x'), {std::string(74, 'x'), std::string(26, 'x')}},
    {"WrapsAtABlank", kWords, {kWords.substr(0, 72), kWords.substr(73)}},
    {"BlankRightAfterTheLimit", std::string(74, 'x') + " end", {std::string(74, 'x'), "end"}},
    {"WrapsEachPiece", std::string(80, 'a') + "|b", {std::string(74, 'a'), std::string(6, 'a'), "b"}},
};

class DialogLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DialogLines, SplitAndWrap) { EXPECT_EQ(toolkit::DialogLines(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(Texts, DialogLines, ::testing::ValuesIn(kLines), CaseName<LinesCase>);

TEST(DialogLinesLimit, KeepsOnlyWhatFitsOnTheScreen) {
  std::string text = "1";
  for (int i = 2; i <= 30; ++i) text += "|" + std::to_string(i);
  std::vector<std::string> lines = toolkit::DialogLines(text);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.back(), "20");

  VirtualMachine vm;
  EXPECT_THROW(MessageDialog(vm.machine, " Long ", text), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  EXPECT_EQ(box->top, 1);
  // Twenty text rows plus five rows of frame, blanks and buttons make 25, so the window fills rows
  // 1 to 25 and the OK button still shows.
  EXPECT_EQ(box->bottom, 25);
  EXPECT_TRUE(Find(vm.screen, "OK")) << vm.Dump();
}

TEST(MessageDialog, LinesStandLeftAlignedAndLongOnesWrapped) {
  VirtualMachine vm;
  EXPECT_THROW(MessageDialog(vm.machine, "", "short|" + kWords), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  // Text starts three columns in, after the border and two blanks. Row 0 is the border and row 1
  // is blank, so "short" is on row 2 and the wrapped kWords on rows 3 and 4.
  for (auto [text, row] : {std::pair{std::string("short"), 2}, {kWords.substr(0, 72), 3}, {kWords.substr(73), 4}}) {
    std::optional<Position> at = Find(vm.screen, text);
    ASSERT_TRUE(at) << text << vm.Dump();
    EXPECT_EQ(*at, (Position{box->left + 3, box->top + row})) << text << vm.Dump();
  }
}

TEST(MessageDialog, ClosesOnEightBitAltOButNotOnAPaste) {
  VirtualMachine vm;
  // The pasted bytes are passed over, even though they hold the same byte as the one pushed next.
  // That pushed byte closes the dialog without a throw and leaves the typed "x" unread.
  vm.keys.Paste("\x8bo");
  vm.keys.Push(Key::Char(0x8B));  // "ï": Alt+O sent by the eighth bit
  vm.keys.Type("x");
  MessageDialog(vm.machine, " Note ", "Text");
  EXPECT_EQ(vm.keys.Remaining(), 1u);
}

TEST(MessageDialog, EmptyTitleGivesAPlainTopBorder) {
  VirtualMachine vm;
  EXPECT_THROW(MessageDialog(vm.machine, "", "Saved."), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  // RowText is indexed from 0 while columns count from 1, so starting at box->left skips the
  // corner and takes the Width() - 2 cells between the corners.
  std::string top = vm.screen.RowText(box->top).substr(static_cast<std::size_t>(box->left), static_cast<std::size_t>(box->Width() - 2));
  EXPECT_EQ(top, std::string(static_cast<std::size_t>(box->Width() - 2), '\xCD')) << vm.Dump();
}

}  // namespace
}  // namespace zv::test
