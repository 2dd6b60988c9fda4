#include "corpse/corpse_editor.h"

#include "console/color_text.h"

namespace zv {

void RunCorpseEditor(Program& p) { WriteColorLine(p.machine, "    `@The corpse editor is not available yet."); }

}  // namespace zv
