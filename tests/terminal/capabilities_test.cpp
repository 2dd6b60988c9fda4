/*
 * Tests that WithoutPadding drops "$<...>" delay marks from capability strings. The tests also
 * check that DescriptionOf reads, for xterm-256color, vt100 and linux, the strings and mouse flags
 * the program uses. These depend on the terminal descriptions installed on the machine.
 */
#include "terminal/capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace zv {
namespace {

TEST(WithoutPadding, LeavesOutEveryDelay) {
  const struct {
    const char* capability;
    const char* sent;
  } cases[] = {
      {"\033[H\033[J$<50>", "\033[H\033[J"},
      {"\033[m\017$<2>", "\033[m\017"},
      {"$<5*/>\033[K$<3>x", "\033[Kx"},
      {"\033[?1049l", "\033[?1049l"},
      {"", ""},
      {"$<unclosed", "$<unclosed"},
  };
  // The cases cover marks at the start, middle and end, a mark holding "*" and "/", an empty
  // string, and an unclosed "$<", which is kept as literal text.
  for (const auto& c : cases) EXPECT_EQ(WithoutPadding(c.capability), c.sent) << c.capability;
  EXPECT_EQ(WithoutPadding(nullptr), "");
}

// Read from the descriptions installed with ncurses (ncurses-base).
TEST(DescriptionOf, GivesWhatTheProgramSendsItself) {
  Description xterm = DescriptionOf("xterm-256color");
  EXPECT_EQ(xterm.resetAttributes, "\033(B\033[m");
  EXPECT_EQ(xterm.resetColors, "\033[39;49m");
  EXPECT_EQ(xterm.clear, "\033[H\033[2J");
  // Only the first 8 bytes are compared, so anything after the mode switch in xterm's string does
  // not matter.
  EXPECT_EQ(xterm.leaveAltScreen.substr(0, 8), "\033[?1049l");
  EXPECT_EQ(xterm.showCursor, "\033[?12l\033[?25h");
  EXPECT_EQ(xterm.home, "\033[H");
  EXPECT_TRUE(xterm.xtermMouse);
  EXPECT_TRUE(xterm.mouseKey);

  Description vt100 = DescriptionOf("vt100");
  EXPECT_EQ(vt100.clear, "\033[H\033[J") << "padding left out";
  EXPECT_EQ(vt100.leaveAltScreen, "") << "no alternate screen";
  EXPECT_EQ(vt100.showCursor, "");
  EXPECT_FALSE(vt100.xtermMouse);
  EXPECT_FALSE(vt100.mouseKey);

  Description console = DescriptionOf("linux");
  EXPECT_EQ(console.leaveAltScreen, "");
  EXPECT_FALSE(console.xtermMouse);
  EXPECT_TRUE(console.mouseKey);

  // The expected strings put the attribute reset first, then the colour reset, then the clear.
  // vt100's expected string holds no colour reset.
  EXPECT_EQ(ClearInOwnColors(xterm), "\033(B\033[m\033[39;49m\033[H\033[2J");
  EXPECT_EQ(ClearInOwnColors(vt100), "\033[m\017\033[H\033[J");
}

}  // namespace
}  // namespace zv
