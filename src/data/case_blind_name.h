// File names compared without regard to the case of ASCII letters. A DOS
// emulator running the game nodes may keep varkplay.dat in small letters;
// for the program and the nodes it is the same file.
#pragma once

#include <optional>
#include <string>

namespace zv {

// Whether two names are equal when "a" to "z" count as "A" to "Z".
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// The path of an existing directory entry whose last component equals that
// of `path` ignoring case: `path` itself when it exists, otherwise the first
// such entry in byte order (so the choice does not depend on the order the
// directory lists them in). Nothing when there is none or the directory
// cannot be listed.
std::optional<std::string> FindEntryIgnoringCase(const std::string& path);

}  // namespace zv
