// What the program needs to know of a terminal type's description, asked of
// the terminal description itself (setupterm), apart from curses' screen.
#pragma once

#include <string>

namespace zv {

enum class TypeCheck {
  Usable,
  Unknown,             // no description of that name
  NoCursorAddressing,  // it cannot put the cursor anywhere or clear the screen, like "dumb"
};

// Whether a terminal type can show the program at all; asked before curses
// takes the terminal over (and so before anything is sent to it).
TypeCheck CheckTerminalType(const char* type);

// The few strings of a description that the program sends itself, outside
// curses, with their padding ("$<5>") taken out: on its way out, and on the
// crash path, which cannot ask curses. Empty where the description has none.
struct Description {
  std::string resetAttributes;  // sgr0
  std::string resetColors;      // op
  std::string clear;            // clear: the screen blank, the cursor at the top left
  std::string leaveAltScreen;   // rmcup: none where the terminal has no alternate screen
  std::string showCursor;       // cnorm
  std::string home;             // home, or cup to the top left
  bool xtermMouse = false;      // XM: xterm's own mouse, which only its family describes
  bool mouseKey = false;        // kmous: the terminal reports the mouse
};

// The description of a type that CheckTerminalType found usable.
Description DescriptionOf(const char* type);

// A capability string as it is sent: padding ("$<5>", "$<2*/>") left out,
// which the terminals that ask for it get from the flow control of today's
// lines instead.
std::string WithoutPadding(const char* capability);

// What leaves the screen blank in the terminal's own colours, as found at
// start: attributes and colours reset, then the screen cleared.
std::string ClearInOwnColors(const Description& description);

}  // namespace zv
