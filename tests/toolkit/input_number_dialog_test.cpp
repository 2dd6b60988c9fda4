#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "toolkit/dialogs.h"

namespace zv::test {
namespace {

using test::PrintTo;

namespace look = toolkit::look;

struct NumberCase {
  const char* name;
  std::int32_t initial, minimum, maximum;
  bool stepKeys;
  std::vector<Stroke> keys;
  std::int32_t expected;
};

const NumberCase kNumberCases[] = {
    {"EnterReturnsInitial", 12, 0, 25, true, {Enter}, 12},
    {"EscapeReturnsInitial", 12, 0, 25, true, {Backspace, "7", Escape}, 12},
    {"AltCReturnsInitial", 12, 0, 25, true, {Backspace, "7", AltC}, 12},
    {"CancelButtonReturnsInitial", 12, 0, 25, true, {Backspace, "7", Tab, Tab, Enter}, 12},
    {"TypedValue", 12, 0, 25, true, {Backspace, Backspace, "20", Enter}, 20},
    {"AltOChecksAndReturns", 12, 0, 25, true, {Backspace, "7", AltO}, 17},
    {"OkButtonChecksAndReturns", 12, 0, 25, true, {Backspace, "7", Tab, Enter}, 17},
    {"TypingAppendsToTheInitialValue", 1, 0, 25, false, {"9", Enter}, 19},
    {"ExponentForm", 5, 0, 5000, false, {Backspace, "1e3", Enter}, 1000},
    {"TrailingZeroFraction", 5, 0, 50, false, {Backspace, "12.0", Enter}, 12},
    {"NegativeValue", 0, -100, 100, false, {Backspace, "-42", Enter}, -42},
    {"OtherCharactersAreRefused", 1, 0, 99, false, {"x+ ,/", "2", Enter}, 12},
    {"CancelKeepsAnOutOfRangeValue", 30, 0, 25, true, {Escape}, 30},
    {"AltUpAddsOne", 12, 0, 25, true, {AltUp, AltUp, Enter}, 14},
    {"AltDownSubtractsOne", 12, 0, 25, true, {AltDown, Enter}, 11},
    {"AltUpStopsAtTheMaximum", 24, 0, 25, true, {AltUp, AltUp, AltUp, Enter}, 25},
    {"AltDownStopsAtTheMinimum", 1, 0, 25, true, {AltDown, AltDown, Enter}, 0},
    {"AltUpAboveTheMaximumDoesNothing", 30, 0, 25, true, {AltUp, AltDown, AltDown, AltDown, AltDown, AltDown, Enter}, 25},
    {"AltDownBelowTheMinimumDoesNothing", -3, 0, 25, true, {AltDown, AltUp, AltUp, AltUp, Enter}, 0},
    {"StepsWorkOnTheTypedValue", 12, 0, 25, true, {Backspace, "5", AltUp, Enter}, 16},
    {"StepsRewriteOtherWholeForms", 12, 0, 99999, true, {Backspace, Backspace, "1e3", AltDown, "0", Enter}, 9990},
    {"StepsIgnoreATextThatIsNoNumber", 12, 0, 25, true, {"-", AltUp, Backspace, Enter}, 12},
    {"StepsFromAButton", 12, 0, 25, true, {Tab, AltUp, Enter}, 13},
    {"StepsOffAreIgnored", 12, 0, 25, false, {AltUp, AltDown, AltDown, Enter}, 12},
    {"FullRange", 0, INT32_MIN, INT32_MAX, true, {Backspace, "-2147483648", Enter}, INT32_MIN},
};

class InputNumberKeys : public ::testing::TestWithParam<NumberCase> {};

TEST_P(InputNumberKeys, ReturnTheExpectedValue) {
  const NumberCase& c = GetParam();
  VirtualMachine vm;
  Script(vm, c.keys);
  std::int32_t result = InputNumberDialog(vm.machine, 0, 0, "Value:", " Edit ", c.initial, c.minimum, c.maximum, c.stepKeys);
  EXPECT_EQ(result, c.expected) << vm.Dump();
  EXPECT_TRUE(vm.keys.Empty()) << "keys left over: " << vm.keys.Remaining();
}

INSTANTIATE_TEST_SUITE_P(Cases, InputNumberKeys, ::testing::ValuesIn(kNumberCases), CaseName<NumberCase>);

TEST(InputNumberDialog, RefusedCharactersBeep) {
  VirtualMachine vm;
  Script(vm, {"a5Z", Enter});
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 1, 0, 99, false), 15);
  EXPECT_EQ(vm.screen.Beeps(), 2);
}

// A field of digits takes no letter, so an accented letter there is an Alt
// key sent by the eighth bit: "ï" is Alt+O.
TEST(InputNumberDialog, EightBitAltOAccepts) {
  VirtualMachine vm;
  Script(vm, {Backspace, "7", Key::Char(0x8B)});
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 1, 0, 99, false), 7);
  EXPECT_EQ(vm.screen.Beeps(), 0);
}

TEST(InputNumberDialog, PastedTextKeepsOnlyWhatTheFieldTakes) {
  VirtualMachine vm;
  Script(vm, {Backspace});
  vm.keys.Paste("1x2\n3");
  Script(vm, {Enter});
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 1, 0, 999, false), 123);
  EXPECT_EQ(vm.screen.Beeps(), 0);
}

struct RefusalCase {
  const char* name;
  std::vector<Stroke> keys;  // after clearing the field
  std::string message;
};

const RefusalCase kRefusals[] = {
    {"Fraction", {"1.5", Enter}, "Invalid number - make correction!"},
    {"Empty", {Enter}, "Invalid number - make correction!"},
    {"Minus", {"-", Enter}, "Invalid number - make correction!"},
    {"LoneE", {"e", Enter}, "Invalid number - make correction!"},
    {"AboveMaximum", {"26", Enter}, "Error value must be in the range -5 to 25"},
    {"BelowMinimum", {"-6", Enter}, "Error value must be in the range -5 to 25"},
    {"ExponentAboveMaximum", {"1e2", Enter}, "Error value must be in the range -5 to 25"},
    {"Beyond32Bits", {"99999999999", Enter}, "Error value must be in the range -5 to 25"},
    {"ByAltO", {"26", AltO}, "Error value must be in the range -5 to 25"},
    {"ByTheOkButton", {"26", Tab, Enter}, "Error value must be in the range -5 to 25"},
};

class InputNumberRefusals : public ::testing::TestWithParam<RefusalCase> {};

std::vector<Stroke> Clear() {
  std::vector<Stroke> keys{End};
  keys.insert(keys.end(), 12, Backspace);
  return keys;
}

std::vector<Stroke> Then(std::vector<Stroke> first, const std::vector<Stroke>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

std::int32_t RunNumber(VirtualMachine& vm) {
  return InputNumberDialog(vm.machine, 0, 0, "Value:", " Edit ", 12, -5, 25, true);
}

TEST_P(InputNumberRefusals, ExplainAndKeepTheDialogOpen) {
  const RefusalCase& c = GetParam();

  // The explanation stands over the dialog.
  VirtualMachine shown;
  Script(shown, Then(Clear(), c.keys));
  EXPECT_THROW(RunNumber(shown), ScriptExhausted);
  std::optional<Box> box = FindWindowTitled(shown.screen, " Validation Error ");
  ASSERT_TRUE(box) << shown.Dump();
  std::optional<Position> text = Find(shown.screen, c.message);
  ASSERT_TRUE(text) << shown.Dump();
  EXPECT_EQ(text->row, box->top + 2);

  // Closing it shows the dialog exactly as it was before the check.
  std::vector<Stroke> typed = Then(Clear(), c.keys);
  typed.pop_back();  // without the key that asked for the check
  // nor the move to the OK button: a refusal gives the focus back to the field
  if (typed.back().text.empty() && typed.back().key == Tab) typed.pop_back();
  VirtualMachine before;
  Script(before, typed);
  EXPECT_THROW(RunNumber(before), ScriptExhausted);
  VirtualMachine after;
  Script(after, Then(Then(Clear(), c.keys), {Enter, ShiftTab, Tab}));  // back where the check was asked
  EXPECT_THROW(RunNumber(after), ScriptExhausted);
  EXPECT_EQ(Picture(after.screen, 1, 1, 80, 25), Picture(before.screen, 1, 1, 80, 25)) << after.Dump();
  EXPECT_EQ(ColourPicture(after.screen, 1, 1, 80, 25), ColourPicture(before.screen, 1, 1, 80, 25));

  // And a correction is then taken.
  VirtualMachine corrected;
  Script(corrected, Then(Then(Clear(), c.keys), {Escape}));  // the explanation closes with Escape too
  Script(corrected, Then(Clear(), {"7", Enter}));
  EXPECT_EQ(RunNumber(corrected), 7) << corrected.Dump();
  EXPECT_TRUE(corrected.keys.Empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, InputNumberRefusals, ::testing::ValuesIn(kRefusals), CaseName<RefusalCase>);

TEST(InputNumberDialog, RefusedTextStaysForCorrectionWithTheCursorInTheField) {
  VirtualMachine vm;
  Script(vm, {Backspace, Backspace, "1.5", Tab, Enter, Enter, Left, Left, Delete, Enter});
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 3, 0, 25, true), 15) << vm.Dump();
}

// The field's width for each range, and with the step keys' four extra columns.
struct WidthCase {
  const char* name;
  std::int32_t initial, minimum, maximum;
  bool stepKeys;
  int width;
  std::string shown;
};

const WidthCase kWidths[] = {
    {"LongerOfTheTwo", 5, 0, 100, false, 3, "5  "},
    {"WithStepKeys", 5, 0, 100, true, 7, "5      "},
    {"NegativeMinimumIsLonger", 5, -1000, 100, false, 5, "5    "},
    {"Widest", 5, INT32_MIN, INT32_MAX, true, 15, "5              "},
    {"InitialLongerThanTheFieldScrolls", 123456789, 0, 99, false, 2, "89"},
};

class InputNumberWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(InputNumberWidth, FollowsTheRange) {
  const WidthCase& c = GetParam();
  VirtualMachine vm;
  EXPECT_THROW(InputNumberDialog(vm.machine, 0, 0, "Value:", "", c.initial, c.minimum, c.maximum, c.stepKeys),
               ScriptExhausted);
  std::optional<Position> field;
  std::string shown;
  for (int r = 1; r <= Screen::Rows; ++r)
    for (int col = 1; col <= Screen::Columns; ++col)
      if (vm.screen.At(col, r).attr == look::Field) {
        if (!field) field = Position{col, r};
        shown += static_cast<char>(vm.screen.At(col, r).ch);
      }
  ASSERT_TRUE(field) << vm.Dump();
  EXPECT_EQ(shown, c.shown) << vm.Dump();
  EXPECT_EQ(static_cast<int>(shown.size()), c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputNumberWidth, ::testing::ValuesIn(kWidths), CaseName<WidthCase>);

TEST(InputNumberDialog, AltDownFromAboveTheMaximumShowsTheNewValue) {
  VirtualMachine vm;
  Script(vm, {AltUp, AltDown});
  EXPECT_THROW(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 30, 0, 25, true), ScriptExhausted);
  EXPECT_TRUE(Find(vm.screen, "Value: 29     ")) << vm.Dump();
}

TEST(InputNumberDialog, LongInitialValueCanBeEditedWhole) {
  VirtualMachine vm;
  Script(vm, {Home, Delete, Enter, Enter, Escape});
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 123456789, 0, 99, false), 123456789) << vm.Dump();
  Script(vm, {Backspace, Backspace, Home, Delete, Enter});
  EXPECT_EQ(InputNumberDialog(vm.machine, 0, 0, "Value:", "", 1234567, 0, 99999, false), 2345) << vm.Dump();
}

}  // namespace
}  // namespace zv::test
