#include "terminal/private_modes.h"

namespace zv {

PrivateModes PrivateModesFor(std::string_view type, bool describesXtermMouse, bool describesMouseKey) {
  bool family = describesXtermMouse;
  for (std::string_view name : {"xterm", "screen", "tmux", "rxvt", "putty", "konsole", "gnome", "vte"})
    family = family || type.starts_with(name);
  return {family, family || describesMouseKey};
}

std::string ModesOn(PrivateModes modes) {
  std::string bytes;
  // Saved (XTSAVE) before they are set, to be put back as found.
  if (modes.xterm) bytes += "\033[?1036s\033[?1039s\033[?2004s\033[?1036h\033[?1039h\033[?2004h";
  if (modes.mouse) bytes += "\033[?1000l\033[?1002l\033[?1003l\033[?1005l\033[?1006l\033[?1015l";
  return bytes;
}

std::string ModesOff(PrivateModes modes) {
  // Bracketed paste is switched off before it is put back: a terminal that
  // cannot put a mode back (XTRESTORE) still leaves no paste markers to a
  // shell that did not ask for them.
  if (modes.xterm) return "\033[?2004l\033[?2004r\033[?1039r\033[?1036r";
  return "";
}

}  // namespace zv
