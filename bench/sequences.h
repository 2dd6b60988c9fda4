// What a terminal receives that its description does not define: the
// program's output cut into escape sequences and control bytes, each looked
// up among every string the description can produce (its capabilities, the
// parameterized ones with every parameter the program can use). Kept apart
// from benchmark.cpp: term.h defines hundreds of short names as macros.
#pragma once

#include <string>
#include <vector>

namespace zv::bench {

// The distinct sequences of output that the description of type never
// produces, in the order first sent; empty when every one is defined.
// Throws std::runtime_error when there is no description of that name.
std::vector<std::string> SequencesOutsideDescription(const std::string& type, const std::string& output);

// A sequence as it can be printed: ESC as \E, other control bytes as ^X.
std::string Printable(const std::string& sequence);

}  // namespace zv::bench
