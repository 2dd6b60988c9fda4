#include "terminal/colors.h"

namespace zv {

ColorScheme::ColorScheme(int colors, int colorPairs) {
  if (colors >= 16 && colorPairs >= 16 * 8 + 1) {
    depth_ = Depth::Sixteen;
  } else if (colors >= 8 && colorPairs >= 8 * 8) {
    depth_ = Depth::Eight;
    // With only 64 pairs one combination has to be pair 0, which cannot be
    // set up with init_pair and whose switch sends the description's `op`.
    // Some descriptions' `op` (xterm-color's "\E[m") also turns bold off
    // behind curses' back, so pair 0 goes to the one combination never drawn
    // with an attribute: black on black (its bright form, the shadow, is dim
    // light gray).
    pairZeroIsBlackOnBlack_ = colorPairs < 8 * 8 + 1;
  } else {
    depth_ = Depth::None;
    return;
  }
  int foregrounds = depth_ == Depth::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < foregrounds; ++fg)
      if (int pair = PairNumber(fg, bg); pair != 0) pairs_.push_back({pair, DosToAnsiColor(fg), DosToAnsiColor(bg)});
}

int ColorScheme::PairNumber(int foreground, int background) const {
  if (depth_ == Depth::Sixteen) return 1 + background * 16 + foreground;
  if (pairZeroIsBlackOnBlack_) {
    if (foreground == Black && background == Black) return 0;
    // The last combination takes the number that black on black left free.
    if (foreground == LightGray && background == LightGray) return 1;
  }
  return 1 + background * 8 + foreground;
}

CellStyle ColorScheme::StyleOf(std::uint8_t attribute) const {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  switch (depth_) {
    case Depth::Sixteen:
      style.pair = PairNumber(fg, bg);
      break;
    case Depth::Eight:
      if (fg == DarkGray && bg == Black) {
        // The shadow's colour: bold black stays black on many terminals and
        // the shadowed text would vanish; dim light gray looks dark gray
        // where dim is drawn and stays readable where it is not.
        style.dim = true;
        style.pair = PairNumber(LightGray, Black);
        break;
      }
      style.bold = (fg & 8) != 0;
      style.pair = PairNumber(fg & 7, bg);
      // Blinking ink that cannot be seen shows nothing either.
      if (style.pair == 0) style.blink = false;
      break;
    case Depth::None:
      style.bold = (fg & 8) != 0;
      style.reverse = bg != 0;
      break;
  }
  return style;
}

namespace {

// Bytes whose glyph has no ink: blank, NUL and the no-break space.
bool IsBlankGlyph(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

}  // namespace

bool LooksAlike(const Cell& a, const Cell& b) {
  if (a == b) return true;
  // Background and blink still show (reverse video draws a blank's
  // background where a terminal has no colours).
  return IsBlankGlyph(a.ch) && IsBlankGlyph(b.ch) && (a.attr & 0xF0) == (b.attr & 0xF0);
}

void SettleBlankForegrounds(std::span<Cell> row) {
  // A row of blanks alone takes one fixed foreground, so that its form does
  // not hang on the colour it happened to be cleared in.
  std::uint8_t foreground = LightGray;
  for (const Cell& cell : row)
    if (!IsBlankGlyph(cell.ch)) {
      foreground = cell.attr & 0x0F;
      break;
    }
  for (Cell& cell : row) {
    if (IsBlankGlyph(cell.ch))
      cell.attr = static_cast<std::uint8_t>((cell.attr & 0xF0) | foreground);
    else
      foreground = cell.attr & 0x0F;
  }
}

std::optional<std::string> SixteenColorType(std::string_view type) {
  // xterm itself, GNU screen and tmux: all three have taken the bright
  // colours for decades, whatever their default descriptions say.
  for (std::string_view known : {"xterm", "screen", "screen-bce", "tmux"})
    if (type == known) {
      std::string rich(type.substr(0, type.find('-')));
      rich += "-256color";
      if (type.ends_with("-bce")) rich += "-bce";
      return rich;
    }
  return std::nullopt;
}

}  // namespace zv
