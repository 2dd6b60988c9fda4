#pragma once

#include <string_view>

#include "platform/machine.h"

namespace zv {

// Waits for a key whose character, upper-cased (a-z only), is in allowed, and
// returns it upper-cased. Every other character is dropped without a sound;
// both characters of a key without one of its own go through this separately,
// so PgDn (scan code 81) counts as "Q".
char ReadAllowedKey(Machine& m, std::string_view allowed);

}  // namespace zv
