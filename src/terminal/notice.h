// The notice shown instead of the program while the window is too small.
#pragma once

#include <string>
#include <vector>

namespace zv {

// The notice for a window of columns x rows, word-wrapped to its width and
// cut to its height.
std::vector<std::string> SmallWindowNotice(int columns, int rows);

}  // namespace zv
