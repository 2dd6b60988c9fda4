/*
 * Tests the two-button dialog, which returns 1 for Yes and 2 for No. In the choice table the last
 * key of each list must end the dialog, leaving nothing unread. Enter takes the focused button,
 * Escape gives 2, and Alt+Y or Alt+N choose directly. The look tests script too few keys, so
 * ScriptExhausted leaves the window on screen to inspect.
 */
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "toolkit/dialogs.h"

namespace zv::test {
namespace {

using test::PrintTo;

struct ChoiceCase {
  const char* name;
  std::vector<Stroke> keys;
  std::uint8_t expected;
};

// Yes starts focused. Tab, Right and Down step forward, while Shift+Tab, Left and Up step back,
// wrapping over the two buttons. One backward step therefore lands on No, and two forward steps
// return to Yes. Plain letters, AltO, AltC, F1 and Home do nothing.
const ChoiceCase kChoices[] = {
    {"EnterTakesYes", {Enter}, 1},
    {"EscapeIsNo", {Escape}, 2},
    {"AltY", {AltY}, 1},
    {"AltN", {AltN}, 2},
    {"AltYFromNo", {Tab, AltY}, 1},
    {"AltNFromYes", {AltN}, 2},
    {"EscapeFromYes", {Escape}, 2},
    {"TabSelectsNo", {Tab, Enter}, 2},
    {"TabWrapsToYes", {Tab, Tab, Enter}, 1},
    {"RightSelectsNo", {Right, Enter}, 2},
    {"DownSelectsNo", {Down, Enter}, 2},
    {"ShiftTabWrapsToNo", {ShiftTab, Enter}, 2},
    {"LeftWrapsToNo", {Left, Enter}, 2},
    {"UpWrapsToNo", {Up, Enter}, 2},
    {"RightThenLeft", {Right, Left, Enter}, 1},
    {"DownThenUp", {Down, Up, Enter}, 1},
    {"RightRightWraps", {Right, Right, Enter}, 1},
    {"OtherKeysAreIgnored", {"yYnN ", AltO, AltC, Key::Extended(scan::F1), Home, Enter}, 1},
    // Alt by the eighth bit: Alt+N is "î" (CP437 0x8C), Alt+Y is "Ù" (no CP437 byte).
    {"EightBitAltN", {Key::Char(0x8C)}, 2},
    {"EightBitAltY", {Tab, Key::Wide(U'\u00d9')}, 1},
    {"OtherAccentedLettersAreIgnored", {Key::Char(0x82), Key::Wide(U'\u20ac'), Enter}, 1},
    {"PastedTextIsIgnored", {Key::Pasted(Key::Char(0x8C)), Key::Pasted(Key::Char('n')), Enter}, 1},
};

class YesNoChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(YesNoChoices, ReturnTheButtonNumber) {
  VirtualMachine vm;
  Script(vm, GetParam().keys);
  EXPECT_EQ(YesNoDialog(vm.machine, " Reset ", "Reset all players?"), GetParam().expected) << vm.Dump();
  EXPECT_TRUE(vm.keys.Empty()) << "keys left over: " << vm.keys.Remaining();
}

INSTANTIATE_TEST_SUITE_P(Keys, YesNoChoices, ::testing::ValuesIn(kChoices), CaseName<ChoiceCase>);

TEST(YesNoDialog, Look) {
  VirtualMachine vm;
  EXPECT_THROW(YesNoDialog(vm.machine, " Reset ", "Reset all players?|This cannot be undone."), ScriptExhausted);
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  // The box is 28 wide: the longest line is 22 characters, plus two blanks and a border on each
  // side. The two text lines give 5 + 2 = 7 rows.
  EXPECT_EQ(Picture(vm.screen, box->left, box->top, box->right, box->bottom),
            "╔═════════ Reset ══════════╗\n"
            "║                          ║\n"
            "║  Reset all players?      ║\n"
            "║  This cannot be undone.  ║\n"
            "║                          ║\n"
            "║   ► Yes ◄        No      ║\n"
            "╚══════════════════════════╝\n")
      << vm.Dump();
  // Each button takes ten cells, Yes in B while focused and No in b, with its hot letter in k.
  EXPECT_EQ(ColourPicture(vm.screen, box->left, box->bottom - 1, box->right, box->bottom - 1),
            "#..BBBkBBBBBB..bbbbkbbbbb..#\n")
      << vm.Dump();
}

TEST(YesNoDialog, HighlightFollowsTheSelection) {
  // Each tuple gives the keys and the colour expected just after each hot letter: no keys leave
  // Yes focused, Tab moves to No, and Left moves back.
  for (auto [keys, yes, no] : {std::tuple{std::vector<Stroke>{}, 'B', 'b'},
                               std::tuple{std::vector<Stroke>{Tab}, 'b', 'B'},
                               std::tuple{std::vector<Stroke>{Tab, Left}, 'B', 'b'}}) {
    VirtualMachine vm;
    Script(vm, keys);
    EXPECT_THROW(YesNoDialog(vm.machine, "", "Sure?"), ScriptExhausted);
    std::optional<Position> yesAt = Find(vm.screen, "Yes");
    std::optional<Position> noAt = Find(vm.screen, "No");
    ASSERT_TRUE(yesAt && noAt) << vm.Dump();
    // The letter after the hot key shows the button's own colour.
    EXPECT_EQ(ColourPicture(vm.screen, yesAt->column + 1, yesAt->row, yesAt->column + 1, yesAt->row)[0], yes)
        << vm.Dump();
    EXPECT_EQ(ColourPicture(vm.screen, noAt->column + 1, noAt->row, noAt->column + 1, noAt->row)[0], no) << vm.Dump();
    // Only buttons take the focus here, so the cursor stays hidden.
    EXPECT_FALSE(vm.screen.CursorVisible());
  }
}

}  // namespace
}  // namespace zv::test
