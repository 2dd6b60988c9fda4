#include "corpse/corpse_editor.h"

#include "console/color_text.h"
#include "corpse/corpse_parts.h"

namespace zv {

void RunCorpseEditor(Program& p) {
  DrawCorpseScreen(p);
  bool quit = RunCommands(p, CorpseEditor, "KLMNQX][*", [&](char key) {
    switch (key) {
      case 'K':
      case 'L':
        DisplayOnlyNotice(p, key);
        return After::Stay;
      case 'X':
        return FindCorpse(p);
      case ']':
        return StepRecord(p, CorpseEditor, Step::Next);
      case '[':
        return StepRecord(p, CorpseEditor, Step::Previous);
      case '*':
        return ResetCorpseValues(p);
      default:
        return EditCorpseField(p, key);
    }
  });
  if (quit) BlankLines(p.machine, 1);
}

}  // namespace zv
