#pragma once

#include "editor/editor.h"
#include "editor/program.h"

namespace zv {

// The player editor's command loop; CurrentPlayer holds record CurrentPlayerIndex on entry.
void RunPlayerEditor(Program& p);

// Its file and screen, as the shared editor pieces and the menu know them.
extern const Editor PlayerEditor;

}  // namespace zv
