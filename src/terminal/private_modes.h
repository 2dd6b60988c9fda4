// xterm's private modes that the program sets while it runs, sent only to
// terminals that understand them: to others (the Linux console, a VT100, a
// VT52) they are no part of their language, and some print them as text.
//  - Alt as an ESC prefix (metaSendsEscape 1036, altSendsEscape 1039) keeps
//    Alt+letter from arriving as an accented letter; bracketed paste (2004)
//    marks pasted text. Each is saved first and put back as it was found.
//  - Mouse tracking that a crashed program left on is switched off (every
//    protocol), and stays off.
#pragma once

#include <string>
#include <string_view>

namespace zv {

struct PrivateModes {
  bool xterm = false;  // Alt as ESC prefix and bracketed paste
  bool mouse = false;  // mouse tracking off
  bool operator==(const PrivateModes&) const = default;
};

// From the terminal type's name (TERM) and two facts of its description:
// the xterm family and the terminals that emulate it by name (xterm*,
// screen*, tmux*, rxvt*, putty*, konsole*, gnome*, vte*) or by xterm's own
// mouse extension in their description (XM) take all of them; a terminal
// whose description only says it reports the mouse (kmous, as the Linux
// console's does) takes the mouse switches alone.
PrivateModes PrivateModesFor(std::string_view type, bool describesXtermMouse, bool describesMouseKey);

// What sets the modes, and what puts them back as they were found.
std::string ModesOn(PrivateModes modes);
std::string ModesOff(PrivateModes modes);

}  // namespace zv
