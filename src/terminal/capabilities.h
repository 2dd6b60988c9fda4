// Whether a terminal type can show the program at all, asked of the terminal
// description before curses takes the terminal over (and so before anything
// is sent to it).
#pragma once

namespace zv {

enum class TypeCheck {
  Usable,
  Unknown,             // no description of that name
  NoCursorAddressing,  // it cannot put the cursor anywhere or clear the screen, like "dumb"
};

TypeCheck CheckTerminalType(const char* type);

}  // namespace zv
