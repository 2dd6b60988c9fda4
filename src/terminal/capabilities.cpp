/*
 * Reads terminfo descriptions with setupterm for a named terminal type, apart from curses' own
 * screen. Every query saves cur_term first and restores it afterwards, so a check leaves whatever
 * terminal curses had set up untouched. CheckTerminalType accepts a type only when it has both cup
 * and clear. DescriptionOf gathers the strings the program sends itself, each stripped of padding
 * by WithoutPadding.
 */
#include "terminal/capabilities.h"

// Kept apart: term.h defines names such as "lines" and "columns" as macros.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace zv {
namespace {

const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns null for an absent capability and -1 for a name that is not a string
  // capability; both become nullptr here.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

bool Has(const char* name) {
  const char* value = Capability(name);
  return value != nullptr && *value != '\0';
}

// Empty when the capability is absent, because WithoutPadding returns "" for nullptr.
std::string Sent(const char* name) { return WithoutPadding(Capability(name)); }

}  // namespace

TypeCheck CheckTerminalType(const char* type) {
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK) {
    set_curterm(before);
    // 1: a hardcopy terminal; 0 and -1: no description found.
    return error == 1 ? TypeCheck::NoCursorAddressing : TypeCheck::Unknown;
  }
  bool usable = Has("cup") && Has("clear");
  // Frees the description setupterm just made before restoring the earlier one, so a check does
  // not leave cur_term on the tested type.
  del_curterm(cur_term);
  set_curterm(before);
  return usable ? TypeCheck::Usable : TypeCheck::NoCursorAddressing;
}

Description DescriptionOf(const char* type) {
  Description d;
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(type, STDOUT_FILENO, &error) != OK) {
    set_curterm(before);
    return d;
  }
  d.resetAttributes = Sent("sgr0");
  d.resetColors = Sent("op");
  d.clear = Sent("clear");
  d.leaveAltScreen = Sent("rmcup");
  d.showCursor = Sent("cnorm");
  d.home = Sent("home");
  if (d.home.empty()) {
    // With no home capability, cup is expanded for row 0, column 0 to reach the same top-left
    // position.
    if (const char* cup = Capability("cup")) d.home = WithoutPadding(tiparm(cup, 0, 0));
  }
  d.xtermMouse = Has("XM");
  d.mouseKey = Has("kmous");
  del_curterm(cur_term);
  set_curterm(before);
  return d;
}

std::string WithoutPadding(const char* capability) {
  std::string out;
  if (capability == nullptr) return out;
  // Each "$<...>" is skipped whole. A "$<" with no closing '>' is kept as ordinary text, so
  // "\E[H$<5>" yields "\E[H".
  for (std::string_view rest = capability; !rest.empty();) {
    if (rest.starts_with("$<")) {
      std::size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        rest.remove_prefix(end + 1);
        continue;
      }
    }
    out += rest.front();
    rest.remove_prefix(1);
  }
  return out;
}

std::string ClearInOwnColors(const Description& description) {
  // Attributes and colours are reset before the clear, so the cleared screen takes the terminal's
  // default colours.
  return description.resetAttributes + description.resetColors + description.clear;
}

}  // namespace zv
