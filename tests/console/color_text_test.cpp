#include "console/color_text.h"

#include <gtest/gtest.h>

#include "support/virtual_machine.h"

namespace zv {
namespace {

using test::ForegroundRow;
using test::VirtualMachine;

struct Emitted {
  std::string text;        // visible characters from column 1 of row 1, trailing blanks cut
  std::string foreground;  // ForegroundRow over the same columns
  std::uint8_t attribute;  // current colours afterwards
  int column, row;         // cursor afterwards
};

Emitted Emit(std::string_view text, bool backticks = true) {
  VirtualMachine vm;
  vm.machine.BacktickCodesEnabled = backticks;
  vm.screen.SetAttribute(MakeAttribute(LightGray, Black));
  vm.screen.MoveCursor(1, 1);
  WriteColor(vm.machine, text);
  std::string row = vm.Row(1);
  return {row, ForegroundRow(vm.screen, 1).substr(0, row.size()), vm.screen.Attribute(),
          vm.screen.CursorColumn(), vm.screen.CursorRow()};
}

struct CodeCase {
  const char* text;
  const char* visible;
  const char* foreground;
  std::uint8_t attribute;
};

TEST(ColorText, CodesSetColoursAndShowOnlyTheVisibleText) {
  const CodeCase cases[] = {
      {"plain", "plain", "77777", 0x07},
      {"`%Hello", "Hello", "FFFFF", 0x0F},
      {"`$a`@b`!c`0d`#e`2f", "abcdef", "ECBAD2", 0x02},
      {"`1a`9b`8c`3d`4e`5f`6g`7h", "abcdefgh", "19834567", 0x07},
      {"a`bb`Bc", "abc", "777", 0x07},
      {"`xyz", "xyz", "777", 0x07},
      {"``1A", "A", "1", 0x01},
      {"end`", "end", "777", 0x07},
      {"~f4x~F4y", "xy", "44", 0x04},
      {"~FZx", "x", "0", 0x00},
      {"~BCx", "x", "*", 0x47},
      {"~C1Fx", "x", "*", 0x1F},
      {"~CC0x", "x", "*", 0xC0},
      {"~C9Ex", "x", "*", 0x9E},
      {"~C8Ex", "x", "*", 0x8E},
      {"~CF0x", "x", "*", 0xF0},
      {"~c1fx", "x", "*", 0x1F},
      {"~X05~wx", "x", "7", 0x07},
      {"ab~zc", "abc", "777", 0x07},
      {"~Ax", "Ax", "77", 0x07},
      {"~~C0Fx", "x", "F", 0x0F},
      {"x~", "x", "7", 0x07},
      {"a~qb", "aqb", "777", 0x07},
      {"~C0", "", "", 0x07},
  };
  for (const auto& c : cases) {
    Emitted e = Emit(c.text);
    EXPECT_EQ(e.text, c.visible) << c.text;
    EXPECT_EQ(e.foreground, c.foreground) << c.text;
    EXPECT_EQ(e.attribute, c.attribute) << c.text;
    VirtualMachine vm;
    vm.machine.BacktickCodesEnabled = true;
    EXPECT_EQ(StripCodes(vm.machine, c.text), c.visible) << c.text;
  }
}

TEST(ColorText, ForegroundCodeClearsBlinkAndBackgroundCodeKeepsIt) {
  EXPECT_EQ(Emit("~CC0~F2").attribute, 0x42);
  EXPECT_EQ(Emit("~CC0~B1").attribute, 0x90);
  EXPECT_EQ(Emit("~C4E`$").attribute, 0x0E) << "backtick codes always set a Black background";
}

TEST(ColorText, CursorCodesMoveWithinTheScreenOnly) {
  struct {
    const char* text;
    int column, row;
  } cases[] = {
      {"~X05", 5, 1},        {"~X 5", 5, 1},  {"~X5x", 5, 1},  {"~Xab", 1, 1}, {"~X00", 1, 1},
      {"~X81", 1, 1},        {"~X80", 80, 1}, {"~Y26", 1, 1},  {"~Y-1", 1, 1}, {"~Y25", 1, 25},
      {"~X10~Y05Hi", 12, 5}, {"~x05", 5, 1},  {"~y25", 1, 25},
  };
  for (const auto& c : cases) {
    Emitted e = Emit(c.text);
    EXPECT_EQ(e.column, c.column) << c.text;
    EXPECT_EQ(e.row, c.row) << c.text;
  }
  VirtualMachine vm;
  vm.screen.MoveCursor(30, 10);
  WriteColor(vm.machine, "~Y01");
  EXPECT_EQ(vm.screen.CursorColumn(), 30);
  EXPECT_EQ(vm.screen.CursorRow(), 1);
}

TEST(ColorText, ClearCodesUseTheCurrentColours) {
  VirtualMachine vm;
  vm.screen.Write("old text");
  vm.screen.MoveCursor(10, 10);
  WriteColor(vm.machine, "~C1F~WA");
  EXPECT_EQ(vm.Row(1), "A");
  EXPECT_EQ(vm.screen.At(80, 25).attr, 0x1F);
  EXPECT_EQ(vm.screen.CursorColumn(), 2);

  vm.screen.MoveCursor(1, 3);
  vm.screen.Write("0123456789");
  WriteColor(vm.machine, "~X05~C20~Z");
  EXPECT_EQ(vm.Row(3), "0123");
  EXPECT_EQ(vm.screen.At(5, 3).attr, 0x20);
  EXPECT_EQ(vm.screen.At(4, 3).attr, 0x1F);
  EXPECT_EQ(vm.screen.CursorColumn(), 5);
}

TEST(ColorText, BackticksAreOrdinaryUntilStartUpEnablesThem) {
  Emitted e = Emit("`$x", false);
  EXPECT_EQ(e.text, "`$x");
  EXPECT_EQ(e.attribute, 0x07);
  VirtualMachine vm;
  EXPECT_EQ(StripCodes(vm.machine, "`!a~Fb"), "`!a");
}

TEST(ColorText, StripCodesMatchesWhatIsWritten) {
  VirtualMachine vm;
  vm.machine.BacktickCodesEnabled = true;
  EXPECT_EQ(StripCodes(vm.machine, "`!Name~Z"), "Name");
  EXPECT_EQ(StripCodes(vm.machine, "~X10~Y05Hi"), "Hi");
  EXPECT_EQ(StripCodes(vm.machine, "a~qb"), "aqb");
}

TEST(ColorText, TextIsCutAt255AndGrowingCodesPushTheTailOut) {
  std::string text = "`$" + std::string(252, 'a') + "bc";  // 256 characters
  std::string translated = TranslateBacktickCodes(text);
  ASSERT_EQ(translated.size(), 255u);
  EXPECT_EQ(translated.substr(0, 4), "~C0E");
  EXPECT_EQ(translated.substr(4), std::string(251, 'a')) << "the tail is lost";

  std::string many;
  for (int i = 0; i < 60; ++i) many += "`1x";  // 180 characters, 300 after translation
  VirtualMachine vm;
  vm.machine.BacktickCodesEnabled = true;
  EXPECT_EQ(StripCodes(vm.machine, many), std::string(51, 'x'));  // 255 / 5 characters of "~C01x"
}

TEST(ColorText, TextWithoutTildeIsWrittenInOnePieceInCurrentColours) {
  VirtualMachine vm;
  vm.machine.BacktickCodesEnabled = true;
  vm.screen.SetAttribute(0x1E);
  EXPECT_EQ(EmitColorText(vm.machine, "hello"), "hello");
  EXPECT_EQ(vm.Row(1), "") << "EmitColorText leaves a code-free text to its caller";
  WriteColor(vm.machine, "hello");
  EXPECT_EQ(vm.Row(1), "hello");
  EXPECT_EQ(vm.screen.At(1, 1).attr, 0x1E);
}

TEST(ColorText, CentredTextStartsAtFortyLessHalfItsVisibleLength) {
  struct {
    std::string text;
    int startColumn;
  } cases[] = {
      {"`$Title", 38},
      {"0123456789", 35},
      {"0" + std::string(78, 'x'), 1},
  };
  for (const auto& c : cases) {
    VirtualMachine vm;
    vm.machine.BacktickCodesEnabled = true;
    vm.screen.MoveCursor(70, 4);
    WriteCentered(vm.machine, c.text);
    std::string row = vm.Row(4);
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(c.startColumn - 1)) << c.text;
    EXPECT_EQ(vm.screen.CursorRow(), 5) << "a centred text ends its line";
    EXPECT_EQ(vm.screen.CursorColumn(), 1);
  }
  VirtualMachine vm;
  vm.screen.MoveCursor(70, 4);
  WriteCentered(vm.machine, "");
  EXPECT_EQ(vm.screen.CursorRow(), 5);
}

TEST(ColorText, CentredTextOfEightyOrMoreStartsWhereTheCursorIs) {
  VirtualMachine vm;
  vm.screen.MoveCursor(5, 2);
  WriteCentered(vm.machine, std::string(80, 'y'));
  EXPECT_EQ(vm.screen.At(4, 2).ch, ' ');
  EXPECT_EQ(vm.screen.At(5, 2).ch, 'y');
}

TEST(ColorText, LineEndsAndBlankLines) {
  VirtualMachine vm;
  vm.machine.BacktickCodesEnabled = true;
  WriteColorLine(vm.machine, "`$one");
  BlankLines(vm.machine, 0);
  EXPECT_EQ(vm.screen.CursorRow(), 2);
  BlankLines(vm.machine, 2);
  EXPECT_EQ(vm.screen.CursorRow(), 4);
  WriteColorAt(vm.machine, 3, 10, "`%x");
  EXPECT_EQ(vm.screen.At(3, 10).ch, 'x');
  EXPECT_EQ(vm.screen.At(3, 10).attr, 0x0F);
  WriteColorAt(vm.machine, 0, 11, "y");  // an impossible column leaves the cursor after "x"
  EXPECT_EQ(vm.screen.At(4, 10).ch, 'y');
}

TEST(ColorText, HexDigitsAreCaseBlind) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), 0);
  EXPECT_EQ(HexDigitValue('~'), 0);
}

}  // namespace
}  // namespace zv
