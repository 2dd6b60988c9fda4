#include "player/player_editor.h"

#include "console/color_text.h"

namespace zv {

void RunPlayerEditor(Program& p) { WriteColorLine(p.machine, "    `@The player editor is not available yet."); }

}  // namespace zv
