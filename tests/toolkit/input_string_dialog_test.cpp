#include <gtest/gtest.h>

#include <clocale>

#include "dialog_test_support.h"
#include "platform/interrupts.h"
#include "toolkit/dialogs.h"
#include "toolkit/window.h"

namespace zv::test {
namespace {

using test::PrintTo;

namespace look = toolkit::look;

struct EditCase {
  const char* name;
  std::vector<Stroke> keys;
  std::string expected;
};

// Initial text "Anna", at most 10 characters.
const EditCase kEditCases[] = {
    {"EnterReturnsInitial", {Enter}, "Anna"},
    {"TypingAppendsAtTheEnd", {"bel", Enter}, "Annabel"},
    {"EscapeReturnsInitial", {"X", Escape}, "Anna"},
    {"AltCReturnsInitial", {"X", AltC}, "Anna"},
    {"AltOReturnsText", {"X", AltO}, "AnnaX"},
    {"EnterOnOk", {"X", Tab, Enter}, "AnnaX"},
    {"EnterOnCancel", {"X", Tab, Tab, Enter}, "Anna"},
    {"ShiftTabWrapsToCancel", {"X", ShiftTab, Enter}, "Anna"},
    {"DownDownReachesCancel", {"X", Down, Down, Enter}, "Anna"},
    {"UpWrapsToCancel", {"X", Up, Enter}, "Anna"},
    {"UpUpReachesOk", {"X", Up, Up, Enter}, "AnnaX"},
    {"TabWrapsBackToField", {Tab, Tab, Tab, "Y", Enter}, "AnnaY"},
    {"TypingOnAButtonIsIgnored", {Tab, "Z", ShiftTab, Enter}, "Anna"},
    {"AltOFromCancel", {"X", Tab, Tab, AltO}, "AnnaX"},
    {"EscapeFromOk", {"X", Tab, Escape}, "Anna"},
    {"HomeThenType", {Home, "X", Enter}, "XAnna"},
    {"LeftLeftBackspace", {Left, Left, Backspace, Enter}, "Ana"},
    {"HomeDelete", {Home, Delete, Enter}, "nna"},
    {"LeftDeleteInTheMiddle", {Left, Left, Delete, Enter}, "Ana"},
    {"HomeEndType", {Home, End, "!", Enter}, "Anna!"},
    {"RightStopsAtTheEnd", {Right, "!", Enter}, "Anna!"},
    {"LeftStopsAtTheStart", {Home, Left, "x", Enter}, "xAnna"},
    {"LeftRightType", {Left, Right, "x", Enter}, "Annax"},
    {"InsertInTheMiddle", {Left, Left, "ni", Enter}, "Annina"},
    {"DeleteAtTheEndDoesNothing", {Delete, Enter}, "Anna"},
    {"BackspaceAtTheStartDoesNothing", {Home, Backspace, Enter}, "Anna"},
    {"ClearAndRetype", {Backspace, Backspace, Backspace, Backspace, "Bo", Enter}, "Bo"},
    {"ControlBytesAreNotText", {Key::Char(1), Key::Char(0x1F), Key::Char(0x7F), Enter}, "Anna"},
    {"Cp437BytesAreText", {Key::Char(0x81), Key::Char(0xFF), Enter}, "Anna\x81\xFF"},
    {"OtherExtendedKeysAreIgnored", {Key::Extended(scan::F1), Key::Extended(scan::PgDn), Enter}, "Anna"},
    {"TypingStopsAtMaxLength", {"1234567", Enter}, "Anna123456"},
    {"RoomAfterDeletingAtMaxLength", {"123456", Home, Delete, "Z", Enter}, "Znna123456"},
};

class InputStringEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(InputStringEdits, ReturnsTheExpectedText) {
  VirtualMachine vm;
  Script(vm, GetParam().keys);
  std::string result = InputStringDialog(vm.machine, 0, 0, 10, "Name:", " Rename ", "Anna", false);
  EXPECT_EQ(result, GetParam().expected) << vm.Dump();
  EXPECT_TRUE(vm.keys.Empty()) << "keys left over: " << vm.keys.Remaining();
}

INSTANTIATE_TEST_SUITE_P(Keys, InputStringEdits, ::testing::ValuesIn(kEditCases),
                         CaseName<EditCase>);

TEST(InputStringDialog, RefusedCharactersBeepWithoutMovingAnything) {
  VirtualMachine vm;
  vm.screen.MoveCursor(3, 4);
  Script(vm, {"abc", Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 2, "Code:", "", "", false), "ab");
  EXPECT_EQ(vm.screen.Beeps(), 1);
  EXPECT_EQ(vm.screen.CursorColumn(), 3);
  EXPECT_EQ(vm.screen.CursorRow(), 4);
}

TEST(InputStringDialog, ZeroMaxLengthTakesNothing) {
  VirtualMachine vm;
  Script(vm, {"a", Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 0, "Code:", "", "", false), "");
}

TEST(InputStringDialog, InitialTextLongerThanMaxLengthIsCutInTheField) {
  VirtualMachine vm;
  Script(vm, {Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 3, "Code:", "", "ABCDEF", false), "ABC");
  Script(vm, {Escape});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 3, "Code:", "", "ABCDEF", false), "ABCDEF");
}

TEST(InputStringDialog, UpperCaseTurnsTypedLettersOnly) {
  VirtualMachine vm;
  Script(vm, {"ab1-z", Key::Char(0x81), Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 20, "Name:", "", "mixed", true), "mixedAB1-Z\x81");
  Script(vm, {"ab", Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 20, "Name:", "", "", false), "ab");
}

TEST(InputStringDialog, PendingScanCodeArrivesAsACharacter) {
  VirtualMachine vm;
  vm.keys.PressExtended(scan::PgDn);
  ASSERT_EQ(vm.keys.ReadChar(), 0);  // someone read only the zero
  Script(vm, {Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 5, "Key:", "", "", false), "Q");
}

TEST(InputStringDialog, CtrlCEndsTheDialogThroughTheKeyboard) {
  VirtualMachine vm;
  Script(vm, {"ab", Key::Char(CtrlBreakChar)});
  EXPECT_THROW(InputStringDialog(vm.machine, 0, 0, 5, "Key:", "", "", false), CtrlBreak);
}

// Opens the dialog and stops it, still open, when the keys run out.
void OpenWith(VirtualMachine& vm, int maxLength, std::string_view prompt, std::string_view initial,
              const std::vector<Stroke>& keys = {}) {
  Script(vm, keys);
  EXPECT_THROW(InputStringDialog(vm.machine, 0, 0, maxLength, prompt, " Rename ", initial, false), ScriptExhausted);
}

TEST(InputStringDialog, Look) {
  VirtualMachine vm;
  OpenWith(vm, 10, "Name:", "Anna");
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  EXPECT_EQ(Picture(vm.screen, box->left, box->top, box->right, box->bottom),
            "╔═════════ Rename ═════════╗\n"
            "║                          ║\n"
            "║  Name: Anna              ║\n"
            "║                          ║\n"
            "║      OK        Cancel    ║\n"
            "╚══════════════════════════╝\n")
      << vm.Dump();
  // One cell of screen around the window and its shadow; OK, the button
  // Enter presses, is the highlighted one.
  EXPECT_EQ(ColourPicture(vm.screen, box->left - 1, box->top - 1, box->right + 3, box->bottom + 2),
            "                                \n"
            " ##########........##########   \n"
            " #..........................#ss \n"
            " #........FFFFFFFFFF........#ss \n"
            " #..........................#ss \n"
            " #..BBBBkBBBBB..bbkbbbbbbb..#ss \n"
            " ############################ss \n"
            "   ssssssssssssssssssssssssssss \n"
            "                                \n")
      << vm.Dump();
}

// The field's cells on screen: where they start and what they show.
struct FieldView {
  int column = 0, row = 0, width = 0;
  std::string shown;
};

FieldView ReadField(const Screen& screen) {
  FieldView view;
  for (int r = 1; r <= Screen::Rows && view.width == 0; ++r)
    for (int c = 1; c <= Screen::Columns; ++c) {
      if (screen.At(c, r).attr != look::Field) continue;
      if (view.width == 0) view = {c, r, 0, ""};
      ++view.width;
      view.shown += static_cast<char>(screen.At(c, r).ch);
    }
  return view;
}

struct FieldCase {
  const char* name;
  int maxLength;
  std::string initial;
  std::vector<Stroke> keys;
  int width;
  std::string shown;
  int cursorOffset;  // of the text cursor from the field's first cell
};

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters

const FieldCase kFieldCases[] = {
    {"ShortFieldIsMaxLengthWide", 8, "Bo", {}, 8, "Bo      ", 2},
    {"FullShortFieldShowsAllWithCursorAfterIt", 4, "Anna", {}, 4, "Anna", 4},
    {"EditPositionMovesWithTheKeys", 8, "Bobby", {Left, Left}, 8, "Bobby   ", 3},
    {"ThirtyIsTheWidestWithoutScrolling", 30, kAlphabet.substr(0, 30), {}, 30, kAlphabet.substr(0, 30), 30},
    {"LongerTextShowsItsEnd", 40, kAlphabet.substr(0, 35), {}, 30, kAlphabet.substr(5, 30), 30},
    {"HomeShowsTheStart", 40, kAlphabet.substr(0, 35), {Home}, 30, kAlphabet.substr(0, 30), 0},
    {"TypingAtTheStartOfALongText", 40, kAlphabet.substr(0, 35), {Home, "XY"}, 30,
     "XY" + kAlphabet.substr(0, 28), 2},
    {"BackspaceAtTheEndShowsMore", 40, kAlphabet.substr(0, 35), {Backspace, Backspace}, 30,
     kAlphabet.substr(3, 30), 30},
    {"TypingOnToTheLimit", 40, "", {kAlphabet.c_str(), "more"}, 30, kAlphabet.substr(10, 30), 30},
    {"EmptyLongField", 40, "", {}, 30, std::string(30, ' '), 0},
};

class InputStringField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(InputStringField, ShowsThePartAroundTheEditPosition) {
  const FieldCase& c = GetParam();
  VirtualMachine vm;
  OpenWith(vm, c.maxLength, "Text:", c.initial, c.keys);
  FieldView field = ReadField(vm.screen);
  EXPECT_EQ(field.width, c.width) << vm.Dump();
  EXPECT_EQ(field.shown, c.shown) << vm.Dump();
  EXPECT_EQ(vm.screen.CursorColumn() - field.column, c.cursorOffset) << vm.Dump();
  EXPECT_EQ(vm.screen.CursorRow(), field.row);
  EXPECT_TRUE(vm.screen.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, InputStringField, ::testing::ValuesIn(kFieldCases), CaseName<FieldCase>);

TEST(InputStringDialog, ScrollingFollowsTheEditPositionBothWays) {
  VirtualMachine vm;
  std::vector<Stroke> keys{Home};
  for (int i = 0; i < 31; ++i) keys.push_back(Right);  // one past the last cell shown
  OpenWith(vm, 40, "Text:", kAlphabet.substr(0, 35), keys);
  FieldView field = ReadField(vm.screen);
  EXPECT_EQ(field.shown, kAlphabet.substr(2, 30)) << vm.Dump();
  EXPECT_EQ(vm.screen.CursorColumn() - field.column, 29);

  VirtualMachine back;
  keys.push_back(Home);
  keys.push_back(End);
  for (int i = 0; i < 32; ++i) keys.push_back(Left);
  OpenWith(back, 40, "Text:", kAlphabet.substr(0, 35), keys);
  field = ReadField(back.screen);
  EXPECT_EQ(field.shown, kAlphabet.substr(3, 30)) << back.Dump();
  EXPECT_EQ(back.screen.CursorColumn() - field.column, 0);
}

TEST(InputStringDialog, CursorShowsOnlyWhileTheFieldHasFocus) {
  VirtualMachine vm;
  OpenWith(vm, 10, "Name:", "Anna", {Tab});
  EXPECT_FALSE(vm.screen.CursorVisible());
  EXPECT_EQ(ColourPicture(vm.screen, 1, 14, 80, 14).substr(26, 28), "#..BBBBkBBBBB..bbkbbbbbbb..#") << vm.Dump();

  VirtualMachine cancel;
  OpenWith(cancel, 10, "Name:", "Anna", {Tab, Tab});
  EXPECT_FALSE(cancel.screen.CursorVisible());
  EXPECT_EQ(ColourPicture(cancel.screen, 1, 14, 80, 14).substr(26, 28), "#..bbbbkbbbbb..BBkBBBBBBB..#")
      << cancel.Dump();

  VirtualMachine back;
  back.screen.SetCursorVisible(false);
  OpenWith(back, 10, "Name:", "Anna", {Tab, Tab, Tab});
  EXPECT_TRUE(back.screen.CursorVisible());
}

TEST(InputStringDialog, LongPromptGivesWayToTheField) {
  std::string prompt(90, 'p');
  VirtualMachine vm;
  OpenWith(vm, 30, prompt, "end");
  std::optional<Box> box = FindWindow(vm.screen);
  ASSERT_TRUE(box) << vm.Dump();
  EXPECT_EQ(box->left, 1);
  EXPECT_EQ(box->right, 80);
  FieldView field = ReadField(vm.screen);
  EXPECT_EQ(field.width, 30);
  EXPECT_EQ(field.shown.substr(0, 3), "end");
  EXPECT_EQ(vm.screen.At(field.column - 1, field.row).ch, ' ');
  EXPECT_EQ(vm.screen.At(field.column - 2, field.row).ch, 'p');
  // The edit position one past the field still lies inside the window.
  EXPECT_LT(field.column + field.width, box->right) << vm.Dump();
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// A field for a path keeps it in the system's own encoding, exactly as
// typed, whether CP437 has the characters or not; the screen shows those it
// lacks as the stand-in.
class LocaleTextField : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_ = std::setlocale(LC_ALL, nullptr);
};

TEST_F(LocaleTextField, KeepsTheTypedCharactersInTheLocalesEncoding) {
  struct Case {
    const char* what;
    std::vector<Stroke> keys;
    std::string expected;  // UTF-8
    int maxLength = 60;
  };
  const Case cases[] = {
      {"ASCII", {"/srv/bbs", Enter}, "/srv/bbs"},
      {"characters CP437 has, typed as its bytes", {"d", Key::Char(0x84), "t", Key::Char(0x84), Enter},
       "d\xc3\xa4t\xc3\xa4"},
      {"characters CP437 lacks", {"s", Key::Wide(U'\u00f8'), "ren/", Key::Wide(U'\u65e5'), Key::Wide(U'\u672c'), Enter},
       "s\xc3\xb8ren/\xe6\x97\xa5\xe6\x9c\xac"},
      {"editing counts characters", {"a", Key::Wide(U'\u65e5'), "b", Left, Backspace, Enter}, "ab"},
      {"the length counts characters",
       {Key::Wide(U'\u65e5'), Key::Wide(U'\u65e5'), Key::Wide(U'\u65e5'), "xy", Key::Wide(U'\u65e5'), Enter},
       "\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5xy", 5},
      {"a CP437 glyph of a control byte is no text", {Key::Char(1), Key::Char(0x7F), "a", Enter}, "a"},
      {"cancelled", {"abc", Escape}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualMachine vm;
    Script(vm, c.keys);
    EXPECT_EQ(InputLocaleTextDialog(vm.machine, 0, 0, c.maxLength, "Path:", " Installation ", ""), c.expected)
        << vm.Dump();
    EXPECT_TRUE(vm.keys.Empty());
  }
}

TEST_F(LocaleTextField, ShowsWhatCp437LacksAsTheStandIn) {
  VirtualMachine vm;
  Script(vm, {"d", Key::Char(0x84), "/", Key::Wide(U'\u65e5'), Key::Wide(U'\u00f8')});
  EXPECT_THROW(InputLocaleTextDialog(vm.machine, 0, 0, 60, "Path:", " Installation ", ""), ScriptExhausted);
  bool found = false;
  for (int row = 1; row <= Screen::Rows; ++row)
    found = found || vm.Row(row).find("Path: d\x84/??") != std::string::npos;
  EXPECT_TRUE(found) << vm.Dump();
}

TEST(InputStringDialog, CharactersCp437LacksAreRefusedWithABeep) {
  VirtualMachine vm;
  Script(vm, {"a", Key::Wide(U'\u65e5'), "b", Key::Wide(U'\u20ac'), Key::Wide(U'\U0001F600'), Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 10, "Name:", "", "", false), "ab");
  EXPECT_EQ(vm.screen.Beeps(), 3);
}

// Pasted text is text for the field only: its line breaks and controls are
// dropped, it stops quietly at the field's limit, and it never presses a
// button or acts as a key.
TEST(InputStringDialog, PastedTextGoesIntoTheFieldOnly) {
  struct PasteCase {
    const char* name;
    std::string paste;
    std::vector<Stroke> after;
    int maxLength;
    std::string expected;
  };
  const PasteCase cases[] = {
      {"a line break is dropped", "Two\nd7", {Enter}, 10, "Twod7"},
      {"controls are dropped", "a\r\tb\x1b" "c\x08", {Enter}, 10, "abc"},
      {"stops at the limit", "abcdefghij", {Enter}, 4, "abcd"},
      {"an accented letter is a letter", "\x8b\x82", {Enter}, 10, "\x8b\x82"},
      {"not while a button has focus", "xyz", {Enter}, 10, ""},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualMachine vm;
    if (std::string(c.name) == "not while a button has focus") Script(vm, {Tab});
    vm.keys.Paste(c.paste);
    Script(vm, c.after);
    EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, c.maxLength, "Name:", "", "", false), c.expected) << vm.Dump();
    EXPECT_EQ(vm.screen.Beeps(), 0);
    EXPECT_TRUE(vm.keys.Empty());
  }
}

TEST(InputStringDialog, PastedCharactersCp437LacksAreDroppedQuietly) {
  VirtualMachine vm;
  vm.keys.Paste("a");
  vm.keys.Push(Key::Pasted(Key::Wide(U'\u20ac')));
  vm.keys.Paste("b");
  Script(vm, {Enter});
  EXPECT_EQ(InputStringDialog(vm.machine, 0, 0, 10, "Name:", "", "", false), "ab");
  EXPECT_EQ(vm.screen.Beeps(), 0);
}

TEST_F(LocaleTextField, PastedTextKeepsCharactersCp437Lacks) {
  VirtualMachine vm;
  vm.keys.Paste("/srv/");
  vm.keys.Push(Key::Pasted(Key::Wide(U'\u65e5')));
  vm.keys.Paste("\n");
  Script(vm, {Enter});
  EXPECT_EQ(InputLocaleTextDialog(vm.machine, 0, 0, 20, "Path:", "", ""), "/srv/\xe6\x97\xa5");
}

// A terminal that sends Alt by the eighth bit delivers Alt+O as "ï" (CP437
// 0x8B) and Alt+C as "ã" (which CP437 lacks). In the field such a letter is
// typed; where no letter can go it is the Alt key.
TEST(InputStringDialog, EightBitAltLettersAreLettersInTheFieldAndAltKeysElsewhere) {
  struct AltCase {
    const char* name;
    std::vector<Stroke> keys;
    std::optional<std::string> expected;  // nothing: cancelled
  };
  const AltCase cases[] = {
      {"typed in the field", {"na", Key::Char(0x8B), "ve", Enter}, "initna\x8bve"},
      {"Alt+O on a button", {"x", Tab, Key::Char(0x8B)}, "initx"},
      {"Alt+C on a button", {"x", Tab, Key::Wide(U'\u00e3')}, std::nullopt},
      {"Alt+O from Cancel", {"x", ShiftTab, Key::Char(0x8B)}, "initx"},
  };
  for (const AltCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualMachine vm;
    Script(vm, c.keys);
    std::string result = InputStringDialog(vm.machine, 0, 0, 10, "Name:", "", "init", false);
    EXPECT_EQ(result, c.expected.value_or("init")) << vm.Dump();
    EXPECT_TRUE(vm.keys.Empty());
  }
}

}  // namespace
}  // namespace zv::test
