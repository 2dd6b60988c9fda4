// How DOS attribute bytes become terminal colours. Kept apart from curses so
// that the mapping is tested without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace zv {

// DOS numbers colours blue-green-red from bit 0; terminals number them
// red-green-blue. Swapping bits 0 and 2 turns one into the other (both ways);
// bit 3, brightness, stays.
constexpr int DosToAnsiColor(int color) {
  return (color & 0x0A) | ((color & 1) << 2) | ((color & 4) >> 2);
}

// One colour pair to set up: the pair number and its terminal colours.
struct ColorPair {
  int pair;
  int foreground;
  int background;
};

// How one attribute byte is drawn.
struct CellStyle {
  int pair = 0;  // 0: the terminal's own colours, or black on black (ColorScheme::PairZeroIsBlackOnBlack)
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool dim = false;
  bool operator==(const CellStyle&) const = default;
};

class ColorScheme {
 public:
  // From what the terminal offers: its number of colours and of colour pairs
  // (both 0 when it has no colours).
  //  - 16 colours and 129 pairs: every foreground and background as itself;
  //  - 8 colours and 64 pairs: bright foregrounds as bold; dark gray on black
  //    as dim light gray, because many terminals draw bold black as black;
  //    when pair 64 does not exist, pair 0 for black on black, drawn with no
  //    attribute at all (see PairZeroIsBlackOnBlack);
  //  - anything less: no colours; bold for bright foregrounds, reverse video
  //    for a background other than black.
  ColorScheme(int colors, int colorPairs);

  const std::vector<ColorPair>& Pairs() const { return pairs_; }
  CellStyle StyleOf(std::uint8_t attribute) const;

  enum class Depth { Sixteen, Eight, None };
  Depth depth() const { return depth_; }

  // Pair 0 stands for black on black, which the terminal's curses must be
  // told (assume_default_colors): its own pair 0 is the terminal's colours.
  bool PairZeroIsBlackOnBlack() const { return pairZeroIsBlackOnBlack_; }

 private:
  int PairNumber(int foreground, int background) const;

  Depth depth_;
  bool pairZeroIsBlackOnBlack_ = false;
  std::vector<ColorPair> pairs_;
};

// Whether two cells look the same on the terminal: a blank shows nothing of
// its foreground. Settling a row (below) changes only what this leaves unseen.
// Skipping such blanks instead of settling them left runs of blanks in mixed
// foregrounds on the terminal, and every later run of text across them paid a
// colour change per blank.
bool LooksAlike(const Cell& a, const Cell& b);

// Gives each blank of a row the foreground of the cell before it (the first
// blanks that of the first cell with ink), so that text and the blanks around
// it are drawn without a colour change between them. Visible ink, background
// and blink stay as they are.
void SettleBlankForegrounds(std::span<Cell> row);

// The terminal type to describe the terminal with, when the type it names
// offers only 8 colours although every terminal answering to that name takes
// the 16 ANSI colours (SGR 90-97): the same terminal with 256 colours, of which
// only the first 16 are used. Nothing for every other type.
std::optional<std::string> SixteenColorType(std::string_view type);

}  // namespace zv
