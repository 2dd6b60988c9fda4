/*
 * Tests AsciiFallback, which gives each of the 256 code-page bytes a printable ASCII character and
 * possibly a line-drawing glyph. Box-drawing bytes are found through Cp437ToUnicode, and a table
 * of chosen bytes pins exact results.
 */
#include "terminal/glyphs.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace zv {
namespace {

TEST(AsciiFallback, NeverAControlByte) {
  // Checks all 256 bytes: the ascii field must lie in 0x20..0x7E, so no byte ever prints as a
  // control character.
  for (int b = 0; b < 256; ++b) {
    FallbackGlyph g = AsciiFallback(static_cast<std::uint8_t>(b));
    EXPECT_GE(g.ascii, 0x20) << "byte " << b;
    EXPECT_LT(g.ascii, 0x7F) << "byte " << b;
  }
}

TEST(AsciiFallback, PrintableAsciiShowsAsItself) {
  for (int b = 0x20; b < 0x7F; ++b) {
    FallbackGlyph g = AsciiFallback(static_cast<std::uint8_t>(b));
    EXPECT_EQ(g.ascii, static_cast<char>(b));
    EXPECT_EQ(g.line, LineGlyph::None);
  }
}

TEST(AsciiFallback, FramesUseLineDrawing) {
  // Every box-drawing glyph of the code page becomes a line-drawing character.
  for (int b = 0x80; b < 256; ++b) {
    char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // U+2500..U+257F is the Unicode box-drawing block, so each byte that maps into it must get a
    // line glyph.
    if (u >= 0x2500 && u <= 0x257F) {
      EXPECT_NE(AsciiFallback(static_cast<std::uint8_t>(b)).line, LineGlyph::None) << "byte " << b;
    }
  }
  struct Case {
    std::uint8_t byte;
    LineGlyph line;
    char ascii;
  };
  // Double and single lines share a LineGlyph but differ in ascii, '=' against '-'. Accented
  // letters fall back to their bare letter, and 0x00 and 0xFF fall back to a space.
  const Case cases[] = {
      {0xC9, LineGlyph::ULCorner, '+'}, {0xBB, LineGlyph::URCorner, '+'}, {0xC8, LineGlyph::LLCorner, '+'},
      {0xBC, LineGlyph::LRCorner, '+'}, {0xCD, LineGlyph::HLine, '='},    {0xBA, LineGlyph::VLine, '|'},
      {0xC4, LineGlyph::HLine, '-'},    {0xB3, LineGlyph::VLine, '|'},    {0xDB, LineGlyph::Block, '#'},
      {0x1B, LineGlyph::LeftArrow, '<'}, {0x82, LineGlyph::None, 'e'},    {0x80, LineGlyph::None, 'C'},
      {0x00, LineGlyph::None, ' '},     {0xFF, LineGlyph::None, ' '},
  };
  for (const Case& c : cases) {
    FallbackGlyph g = AsciiFallback(c.byte);
    // int{c.byte} makes the failure message print the byte as a number rather than a raw
    // character.
    EXPECT_EQ(g.line, c.line) << "byte " << int{c.byte};
    EXPECT_EQ(g.ascii, c.ascii) << "byte " << int{c.byte};
  }
}

}  // namespace
}  // namespace zv
