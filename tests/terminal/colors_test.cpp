#include "terminal/colors.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace zv {
namespace {

TEST(DosToAnsiColor, SwapsBlueAndRedKeepingBrightness) {
  // DOS: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light gray.
  // ANSI: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) {
    EXPECT_EQ(DosToAnsiColor(dos), expected[dos]) << "DOS colour " << dos;
    EXPECT_EQ(DosToAnsiColor(DosToAnsiColor(dos)), dos);
  }
}

// The terminal colours a style stands for, read back through the pair table.
std::pair<int, int> ColorsOf(const ColorScheme& scheme, const CellStyle& style) {
  if (style.pair == 0) {
    if (scheme.PairZeroIsBlackOnBlack()) return {0, 0};
    return {7, 0};  // the terminal's own: light gray on black
  }
  for (const ColorPair& p : scheme.Pairs())
    if (p.pair == style.pair) return {p.foreground, p.background};
  ADD_FAILURE() << "pair " << style.pair << " is not set up";
  return {-1, -1};
}

TEST(ColorScheme, SixteenColorsGiveEveryCombinationItsOwnPair) {
  ColorScheme scheme(256, 32767);
  EXPECT_EQ(scheme.depth(), ColorScheme::Depth::Sixteen);
  EXPECT_EQ(scheme.Pairs().size(), 128u);
  std::set<int> numbers;
  for (const ColorPair& p : scheme.Pairs()) {
    EXPECT_GE(p.pair, 1);
    EXPECT_LE(p.pair, 128);
    numbers.insert(p.pair);
  }
  EXPECT_EQ(numbers.size(), 128u);

  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = scheme.StyleOf(static_cast<std::uint8_t>(attr));
    SCOPED_TRACE(attr);
    EXPECT_EQ(ColorsOf(scheme, style), std::make_pair(DosToAnsiColor(attr & 15), DosToAnsiColor((attr >> 4) & 7)));
    EXPECT_FALSE(style.bold);
    EXPECT_FALSE(style.reverse);
    EXPECT_EQ(style.blink, attr >= 128);
  }
}

TEST(ColorScheme, EightColorsShowBrightForegroundsBold) {
  for (int pairs : {64, 65, 256}) {
    SCOPED_TRACE(pairs);
    ColorScheme scheme(8, pairs);
    EXPECT_EQ(scheme.depth(), ColorScheme::Depth::Eight);
    for (const ColorPair& p : scheme.Pairs()) {
      EXPECT_GE(p.pair, 1);
      EXPECT_LT(p.pair, pairs);
    }
    for (int attr = 0; attr < 256; ++attr) {
      if ((attr & 0x7F) == MakeAttribute(DarkGray, Black)) continue;  // the shadow: see below
      CellStyle style = scheme.StyleOf(static_cast<std::uint8_t>(attr));
      SCOPED_TRACE(attr);
      EXPECT_EQ(ColorsOf(scheme, style), std::make_pair(DosToAnsiColor(attr & 7), DosToAnsiColor((attr >> 4) & 7)));
      EXPECT_EQ(style.bold, (attr & 8) != 0);
      EXPECT_FALSE(style.dim);
      // Black on black in pair 0 (see below) does not blink: nothing would show it.
      const bool inPairZero = scheme.PairZeroIsBlackOnBlack() && (attr & 0x7F) == MakeAttribute(Black, Black);
      EXPECT_EQ(style.blink, attr >= 128 && !inPairZero);
    }
  }
}

// Switching to pair 0 sends the description's `op`, which on some terminals
// (xterm-color: "\E[m") also turns bold and blink off without curses knowing:
// the next bright cells would show dark. So nothing drawn in pair 0 carries
// an attribute, and with only 64 pairs pair 0 is black on black.
TEST(ColorScheme, NoCellInPairZeroCarriesAnAttribute) {
  for (auto [colors, pairs] :
       {std::pair{8, 64}, std::pair{8, 65}, std::pair{8, 256}, std::pair{16, 64}, std::pair{256, 32767}}) {
    SCOPED_TRACE(std::to_string(colors) + " colours, " + std::to_string(pairs) + " pairs");
    ColorScheme scheme(colors, pairs);
    EXPECT_EQ(scheme.PairZeroIsBlackOnBlack(), pairs == 64);
    for (int attr = 0; attr < 256; ++attr) {
      CellStyle style = scheme.StyleOf(static_cast<std::uint8_t>(attr));
      if (style.pair != 0) continue;
      SCOPED_TRACE(attr);
      EXPECT_EQ((attr & 0x7F), MakeAttribute(Black, Black));
      EXPECT_EQ(style, CellStyle{});
    }
  }
}

TEST(ColorScheme, EightColorsShowTheShadowAsDimLightGrayNotBoldBlack) {
  // Bold black on black is black on many terminals: the shadowed text would vanish.
  for (int pairs : {64, 256}) {
    ColorScheme scheme(8, pairs);
    for (bool blink : {false, true}) {
      CellStyle style = scheme.StyleOf(MakeAttribute(DarkGray, Black, blink));
      EXPECT_EQ(ColorsOf(scheme, style), std::make_pair(7, 0));
      EXPECT_TRUE(style.dim);
      EXPECT_FALSE(style.bold);
      EXPECT_EQ(style.blink, blink);
    }
  }
  // With 16 colours dark gray is a colour of its own.
  ColorScheme sixteen(256, 32767);
  EXPECT_FALSE(sixteen.StyleOf(MakeAttribute(DarkGray, Black)).dim);
  EXPECT_EQ(ColorsOf(sixteen, sixteen.StyleOf(MakeAttribute(DarkGray, Black))), std::make_pair(8, 0));
}

TEST(SixteenColorType, NamesTheRicherDescriptionOfTerminalsKnownToTakeBrightColours) {
  const std::pair<const char*, const char*> known[] = {
      {"xterm", "xterm-256color"},
      {"screen", "screen-256color"},
      {"screen-bce", "screen-256color-bce"},
      {"tmux", "tmux-256color"},
  };
  for (auto [type, rich] : known) EXPECT_EQ(SixteenColorType(type), std::optional<std::string>(rich)) << type;
  // Already rich, or not known to take SGR 90-97 (the Linux console brightens bold itself).
  for (const char* type : {"xterm-256color", "xterm-color", "linux", "ansi", "vt100", "dumb", "", "xterm-"})
    EXPECT_EQ(SixteenColorType(type), std::nullopt) << type;
}

std::vector<Cell> Row(const std::string& text, const std::vector<std::uint8_t>& attrs) {
  std::vector<Cell> row;
  for (std::size_t i = 0; i < text.size(); ++i) row.push_back({static_cast<std::uint8_t>(text[i]), attrs[i]});
  return row;
}

TEST(SettleBlankForegrounds, BlanksTakeTheForegroundBeforeThemAndKeepTheirBackground) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> attrs, settled;
  } cases[] = {
      {"after text", "ab  c", {0x0E, 0x0E, 0x07, 0x0B, 0x0B}, {0x0E, 0x0E, 0x0E, 0x0E, 0x0B}},
      {"leading blanks take the first ink", "  x", {0x07, 0x0C, 0x0A}, {0x0A, 0x0A, 0x0A}},
      {"background and blink stay", "a  ", {0x0E, 0x17, 0x87}, {0x0E, 0x1E, 0x8E}},
      {"a row of blanks is light gray", "   ", {0x0E, 0x4C, 0x01}, {0x07, 0x47, 0x07}},
      {"NUL and 0xFF are blanks too", std::string("a\0\xFF", 3), {0x0C, 0x07, 0x09}, {0x0C, 0x0C, 0x0C}},
      {"ink keeps its own colour", "ab", {0x0E, 0x01}, {0x0E, 0x01}},
  };
  for (const auto& c : cases) {
    std::vector<Cell> row = Row(c.text, c.attrs);
    SettleBlankForegrounds(row);
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i].attr, c.settled[i]) << c.name << ", cell " << i;
      EXPECT_EQ(row[i].ch, static_cast<std::uint8_t>(c.text[i])) << c.name << ", cell " << i;
      EXPECT_TRUE(LooksAlike(row[i], Row(c.text, c.attrs)[i])) << c.name << ", cell " << i;
    }
  }
}

TEST(SettleBlankForegrounds, RowsThatLookAlikeSettleAlike) {
  // What makes a step send nothing for blanks whose only change is an invisible foreground.
  std::vector<Cell> a = Row(" x   y ", {0x07, 0x0E, 0x01, 0x0E, 0x0C, 0x0B, 0x03});
  std::vector<Cell> b = Row(" x   y ", {0x0C, 0x0E, 0x0A, 0x0A, 0x0A, 0x0B, 0x0F});
  SettleBlankForegrounds(a);
  SettleBlankForegrounds(b);
  EXPECT_EQ(a, b);
}

TEST(ColorScheme, SixteenColorsWithTooFewPairsFallBackToBold) {
  ColorScheme scheme(16, 64);
  EXPECT_EQ(scheme.depth(), ColorScheme::Depth::Eight);
  EXPECT_TRUE(scheme.StyleOf(MakeAttribute(Yellow, Blue)).bold);
}

TEST(ColorScheme, NoColorsUseBoldAndReverse) {
  for (auto [colors, pairs] : {std::pair{0, 0}, std::pair{8, 16}}) {
    ColorScheme scheme(colors, pairs);
    EXPECT_EQ(scheme.depth(), ColorScheme::Depth::None);
    EXPECT_TRUE(scheme.Pairs().empty());
    EXPECT_EQ(scheme.StyleOf(MakeAttribute(LightGray, Black)), (CellStyle{0, false, false, false}));
    EXPECT_EQ(scheme.StyleOf(MakeAttribute(White, Blue, true)), (CellStyle{0, true, true, true}));
    EXPECT_EQ(scheme.StyleOf(MakeAttribute(Black, LightGray)), (CellStyle{0, false, false, true}));
  }
}

TEST(LooksAlike, BlanksDifferOnlyByWhatShows) {
  const struct {
    Cell a, b;
    bool alike;
  } cases[] = {
      {{'x', 0x0E}, {'x', 0x0E}, true},
      {{'x', 0x0E}, {'x', 0x0B}, false},
      {{' ', 0x0E}, {' ', 0x0B}, true},
      {{' ', 0x1E}, {' ', 0x0E}, false},
      {{' ', 0x8E}, {' ', 0x0E}, false},
      {{0x00, 0x07}, {' ', 0x0C}, true},
      {{0xFF, 0x47}, {' ', 0x41}, true},
      {{' ', 0x07}, {'_', 0x07}, false},
      {{0xDB, 0x07}, {0xDB, 0x01}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksAlike(c.a, c.b), c.alike) << int(c.a.ch) << "/" << int(c.a.attr) << " vs " << int(c.b.ch) << "/" << int(c.b.attr);
}

}  // namespace
}  // namespace zv
