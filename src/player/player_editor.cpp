#include "player/player_editor.h"

#include "player/player_parts.h"

namespace zv {

void RunPlayerEditor(Program& p) {
  DrawPlayerScreen(p);
  RunCommands(p, PlayerEditor, "1234567890ABCDEQX][*", [&](char key) {
    switch (key) {
      case 'E':
        return ToggleRescuedByFairy(p);
      case '3':
        return KarnNumberGate(p);
      case 'X':
        return FindPlayer(p);
      case ']':
        return StepRecord(p, PlayerEditor, Step::Next);
      case '[':
        return StepRecord(p, PlayerEditor, Step::Previous);
      case '*':
        return NewDayForPlayer(p);
      default:
        return EditPlayerField(p, key);
    }
  });
}

}  // namespace zv
