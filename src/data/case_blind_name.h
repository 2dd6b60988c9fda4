// File names as DOS programs spell them. A DOS emulator running the game
// nodes may keep varkplay.dat in small letters and makes the names it creates
// in capitals or small letters; for the program and the nodes they are the
// same file. A name is looked for in those spellings only, so a look costs
// the same few system calls however many files the directory holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv {

// path with the letters of its last component in capitals.
std::string LastComponentInCapitals(const std::string& path);

// The spellings of path looked for, in this order and each once: as given,
// then its last component in capitals, then in small letters (only "a" to
// "z" and "A" to "Z" change; the directory part stays as given).
std::vector<std::string> DosSpellings(const std::string& path);

// The first of DosSpellings(path) that names an existing directory entry,
// whatever it is (lstat: a link is not followed). Nothing when none does.
std::optional<std::string> FindEntryInDosCase(const std::string& path);

}  // namespace zv
