#pragma once

#include "editor/editor.h"
#include "editor/program.h"

namespace zv {

// The corpse editor's command loop; CurrentCorpse holds record CurrentCorpseIndex on entry.
void RunCorpseEditor(Program& p);

// Its file and screen, as the shared editor pieces and the menu know them.
extern const Editor CorpseEditor;

}  // namespace zv
