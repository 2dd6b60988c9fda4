#pragma once

#include "editor/program.h"

namespace zv {

// The corpse editor's command loop; CurrentCorpse holds record CurrentCorpseIndex on entry.
void RunCorpseEditor(Program& p);

}  // namespace zv
