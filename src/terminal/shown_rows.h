// Which rows of the 80 x 25 screen a terminal of fewer rows shows: xterm,
// PuTTY and most terminals open 80 x 24, and tmux's status line takes one
// more row. Kept apart from curses so that it is tested without a terminal.
#pragma once

#include <vector>

#include "platform/screen.h"

namespace zv {

// A terminal with fewer rows than this shows a notice instead of the program.
constexpr int MinimumTerminalRows = 23;

// The screen's rows that a terminal of `rows` rows shows, top to bottom, one
// for each of its rows (all 25 when it has that many).
//
// At rest it shows the top rows. A row holds something when one of its cells
// shows ink or a background other than black (a dialog's frame or shadow
// over text, a notice written from row 24), or when the visible cursor is on
// it. When the lowest such row lies below the terminal, as few rows as it
// takes are left out to show it: blank rows first, the lowest of them first,
// so that what stands above them keeps its place; only when blank rows are
// not enough, the top rows. Once the row below is gone, it is the top rows
// again.
std::vector<int> ShownRows(const Screen& screen, int rows);

}  // namespace zv
