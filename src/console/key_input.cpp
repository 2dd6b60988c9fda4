#include "console/key_input.h"

namespace zv {

char ReadAllowedKey(Machine& m, std::string_view allowed) {
  for (;;) {
    char ch = static_cast<char>(m.keyboard.ReadChar());
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch != '\0' && allowed.find(ch) != std::string_view::npos) return ch;
  }
}

}  // namespace zv
