#include "platform/screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/cp437.h"

namespace zv {
namespace {

TEST(Screen, WritesInCurrentColoursAndWrapsAfterColumn80) {
  Screen s;
  s.SetForeground(Yellow);
  s.MoveCursor(79, 3);
  s.Write("abc");
  EXPECT_EQ(s.At(79, 3).ch, 'a');
  EXPECT_EQ(s.At(80, 3).ch, 'b');
  EXPECT_EQ(s.At(1, 4).ch, 'c');
  EXPECT_EQ(s.At(1, 4).attr, MakeAttribute(Yellow, Black));
  EXPECT_EQ(s.CursorColumn(), 2);
  EXPECT_EQ(s.CursorRow(), 4);
}

TEST(Screen, LineEndOnLastRowScrollsWithBlankRowInCurrentColours) {
  Screen s;
  s.MoveCursor(1, 1);
  s.Write("top");
  s.MoveCursor(1, 25);
  s.Write("bottom");
  s.SetBackground(Blue);
  s.LineEnd();
  EXPECT_EQ(s.RowText(24).substr(0, 6), "bottom");
  EXPECT_NE(s.RowText(1).substr(0, 3), "top");
  EXPECT_EQ(s.At(1, 25).ch, ' ');
  EXPECT_EQ(s.At(40, 25).attr, MakeAttribute(LightGray, Blue));
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(Screen, WritingTheLastCellScrolls) {
  Screen s;
  s.MoveCursor(80, 25);
  s.Write('x');
  EXPECT_EQ(s.At(80, 24).ch, 'x');
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 25);
}

TEST(Screen, ControlCharactersArePerformedNotShown) {
  Screen s;
  s.MoveCursor(5, 5);
  s.Write(std::string_view("ab\x08" "c\x07", 5));
  EXPECT_EQ(s.RowText(5).substr(4, 3), "ac ");
  EXPECT_EQ(s.Beeps(), 1);
  s.Write(13);
  EXPECT_EQ(s.CursorColumn(), 1);
  s.Write(8);
  EXPECT_EQ(s.CursorColumn(), 1) << "backspace stops at column 1";
  s.MoveCursor(7, 5);
  s.Write(10);
  EXPECT_EQ(s.CursorColumn(), 7) << "line feed keeps the column";
  EXPECT_EQ(s.CursorRow(), 6);
}

TEST(Screen, MovesOutsideTheScreenAreIgnored) {
  Screen s;
  s.MoveCursor(10, 10);
  for (auto [c, r] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
    s.MoveCursor(c, r);
    EXPECT_EQ(s.CursorColumn(), 10);
    EXPECT_EQ(s.CursorRow(), 10);
  }
}

TEST(Screen, AttributeByteLayoutAndForegroundClearsBlink) {
  Screen s;
  s.SetAttribute(0x00);
  s.SetForeground(LightRed);
  s.SetBackground(12);  // taken modulo 8
  s.SetBlink(true);
  EXPECT_EQ(s.Attribute(), 0x80 | 0x40 | 0x0C);
  s.SetForeground(White);
  EXPECT_EQ(s.Attribute(), 0x4F);
  EXPECT_FALSE(s.Blink());
}

TEST(Screen, ClearAndClearToEndOfRowUseCurrentColours) {
  Screen s;
  s.Write("hello");
  s.SetAttribute(MakeAttribute(White, Red));
  s.MoveCursor(3, 1);
  s.ClearToEndOfRow();
  EXPECT_EQ(s.RowText(1).substr(0, 5), "he   ");
  EXPECT_EQ(s.At(2, 1).attr, MakeAttribute(LightGray, Black));
  EXPECT_EQ(s.At(3, 1).attr, MakeAttribute(White, Red));
  EXPECT_EQ(s.CursorColumn(), 3);
  s.MoveCursor(9, 9);
  s.Clear();
  EXPECT_EQ(s.At(80, 25).attr, MakeAttribute(White, Red));
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 1);
}

TEST(Cp437, EveryByteHasAPrintableGlyphAndTextRoundTrips) {
  EXPECT_EQ(Cp437ToUnicode(0x01), U'☺');
  EXPECT_EQ(Cp437ToUnicode(0x1B), U'←');
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'╔');
  EXPECT_EQ(Cp437ToUnicode(0x82), U'é');
  EXPECT_EQ(Cp437ToUnicode(0x9A), U'Ü');
  for (int b = 0; b < 256; ++b) {
    char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "byte " << b << " would reach the terminal as a control";
    if (b >= 0x20 && b != 0x7F) {
      EXPECT_EQ(UnicodeToCp437(u), b) << "byte " << b;
    }
  }
  EXPECT_EQ(UnicodeToCp437(U'☺'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(0x1B), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(0x9B), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
}

TEST(Utf8, EveryCharacterOfValidTextAndNothingOfInvalidText) {
  struct Case {
    const char* bytes;
    std::optional<std::u32string> characters;
  };
  const Case cases[] = {
      {"", U""},
      {"Zo\xC3\xAB \xE2\x98\xBA \xF0\x9D\x84\x9E", U"Zoë ☺ 𝄞"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\uFFFF\U0010FFFF"},  // the highest of three and four bytes
      {"\xC3", std::nullopt},                                 // cut off
      {"a\xE2\x98", std::nullopt},                            // cut off at the end
      {"\x80", std::nullopt},                                 // a continuation byte first
      {"\xC3\x28", std::nullopt},                             // no continuation where one belongs
      {"\xC0\x80", std::nullopt},                             // overlong NUL
      {"\xE0\x80\xAF", std::nullopt},                         // overlong "/"
      {"\xED\xA0\x80", std::nullopt},                         // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},                     // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", std::nullopt},                 // five bytes
      {"\xFF", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.characters) << c.bytes;
}

}  // namespace
}  // namespace zv
