#include "terminal/shown_rows.h"

#include <algorithm>

#include "terminal/colors.h"

namespace zv {
namespace {

bool HoldsSomething(const Screen& screen, int row) {
  if (screen.CursorVisible() && screen.CursorRow() == row) return true;
  for (int column = 1; column <= Screen::Columns; ++column)
    if (!LooksAlike(screen.At(column, row), Cell{})) return true;
  return false;
}

}  // namespace

std::vector<int> ShownRows(const Screen& screen, int rows) {
  rows = std::clamp(rows, 1, Screen::Rows);
  int lowest = Screen::Rows;
  while (lowest > rows && !HoldsSomething(screen, lowest)) --lowest;

  // Chosen from the lowest row up, leaving out blank rows while too many remain.
  std::vector<int> shown;
  int surplus = lowest - rows;
  for (int row = lowest; row >= 1; --row) {
    if (surplus > 0 && !HoldsSomething(screen, row)) {
      --surplus;
      continue;
    }
    shown.push_back(row);
  }
  shown.resize(static_cast<std::size_t>(rows));  // more rows hold something than fit: the top ones go
  std::reverse(shown.begin(), shown.end());
  return shown;
}

}  // namespace zv
