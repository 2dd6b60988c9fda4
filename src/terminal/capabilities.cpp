#include "terminal/capabilities.h"

// Kept apart: term.h defines names such as "lines" and "columns" as macros.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

namespace zv {
namespace {

bool Has(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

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
  del_curterm(cur_term);
  set_curterm(before);
  return usable ? TypeCheck::Usable : TypeCheck::NoCursorAddressing;
}

}  // namespace zv
