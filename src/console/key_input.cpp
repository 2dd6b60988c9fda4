#include "console/key_input.h"

#include "platform/cp437.h"

namespace zv {

char ReadAllowedKey(Machine& m, std::string_view allowed) {
  for (;;) {
    char ch = static_cast<char>(m.keyboard.ReadChar());
    ch = UpperAscii(ch);
    if (ch != '\0' && allowed.find(ch) != std::string_view::npos) return ch;
  }
}

}  // namespace zv
