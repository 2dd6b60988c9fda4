// What a CP437 cell shows on a terminal that cannot show its Unicode glyph
// (a locale that is not UTF-8): a printable ASCII character or one of the
// terminal's line-drawing characters, never a control byte.
#pragma once

#include <cstdint>

namespace zv {

// The line-drawing and symbol characters curses offers everywhere (its
// ACS_ set); None means the ASCII character is used.
enum class LineGlyph : std::uint8_t {
  None, HLine, VLine, ULCorner, URCorner, LLCorner, LRCorner, LTee, RTee, TTee, BTee, Plus,
  Block, Board, CheckerBoard, Bullet, Diamond, Degree, PlusMinus, LessEqual, GreaterEqual,
  Pi, Sterling, LeftArrow, RightArrow, UpArrow, DownArrow
};

struct FallbackGlyph {
  char ascii;       // printable ASCII; what is shown when line is None, or
                    // when the terminal has no such line-drawing character
  LineGlyph line;
};

FallbackGlyph AsciiFallback(std::uint8_t cp437);

}  // namespace zv
