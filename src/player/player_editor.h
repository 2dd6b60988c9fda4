#pragma once

#include "editor/program.h"

namespace zv {

// The player editor's command loop; CurrentPlayer holds record CurrentPlayerIndex on entry.
void RunPlayerEditor(Program& p);

}  // namespace zv
