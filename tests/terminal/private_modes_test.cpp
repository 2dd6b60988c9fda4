#include "terminal/private_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace zv {
namespace {

TEST(PrivateModesFor, OnlyTerminalsThatUnderstandThemByNameOrDescription) {
  const struct {
    const char* type;
    bool xtermMouse, mouseKey;  // XM, kmous in the description
    PrivateModes modes;
  } cases[] = {
      {"xterm", true, true, {true, true}},
      {"xterm-256color", true, true, {true, true}},
      {"xterm-color", false, true, {true, true}},
      {"screen", false, true, {true, true}},
      {"screen.xterm-256color", false, true, {true, true}},
      {"tmux-256color", false, true, {true, true}},
      {"rxvt-unicode-256color", false, true, {true, true}},
      {"putty", false, false, {true, true}},
      {"konsole-256color", false, false, {true, true}},
      {"gnome-256color", false, false, {true, true}},
      {"vte-256color", false, false, {true, true}},
      {"my-terminal", true, false, {true, true}},  // a description with xterm's own mouse
      {"linux", false, true, {false, true}},       // reports the mouse, knows no Alt or paste modes
      {"vt100", false, false, {false, false}},
      {"vt52", false, false, {false, false}},
      {"ansi", false, false, {false, false}},
      {"dumb-xterm", false, false, {false, false}},  // the name must start with the family's
  };
  for (const auto& c : cases) EXPECT_EQ(PrivateModesFor(c.type, c.xtermMouse, c.mouseKey), c.modes) << c.type;
}

TEST(PrivateModes, AreSavedSetAndPutBackAsFound) {
  const PrivateModes all{true, true};
  const std::string on = ModesOn(all);
  const std::string off = ModesOff(all);
  for (const char* mode : {"1036", "1039", "2004"}) {
    SCOPED_TRACE(mode);
    const std::string save = std::string("\033[?") + mode + "s";
    const std::string set = std::string("\033[?") + mode + "h";
    const std::string putBack = std::string("\033[?") + mode + "r";
    ASSERT_NE(on.find(save), std::string::npos);
    ASSERT_NE(on.find(set), std::string::npos);
    EXPECT_LT(on.find(save), on.find(set)) << "saved before it is set";
    EXPECT_NE(off.find(putBack), std::string::npos);
  }
  // Off first, so that a terminal that cannot put a mode back leaves no paste markers on.
  EXPECT_LT(off.find("\033[?2004l"), off.find("\033[?2004r"));
  for (const char* mouse : {"1000", "1002", "1003", "1005", "1006", "1015"})
    EXPECT_NE(on.find(std::string("\033[?") + mouse + "l"), std::string::npos) << mouse;
}

TEST(PrivateModes, NoneSentWhereNoneIsUnderstood) {
  EXPECT_EQ(ModesOn({false, false}), "");
  EXPECT_EQ(ModesOff({false, false}), "");
  EXPECT_EQ(ModesOn({false, true}), "\033[?1000l\033[?1002l\033[?1003l\033[?1005l\033[?1006l\033[?1015l");
  EXPECT_EQ(ModesOff({false, true}), "") << "mouse tracking stays off";
}

}  // namespace
}  // namespace zv
