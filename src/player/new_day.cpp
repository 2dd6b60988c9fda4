#include "player/player_fields.h"
#include "player/player_parts.h"
#include "toolkit/dialogs.h"

namespace zv {

After NewDayForPlayer(Program& p) {
  Machine& m = p.machine;
  PlayerRecord& player = p.database.CurrentPlayer;
  NoticeThenPause(m, 5, {"  `0Running `%\"Do New Day for Player\" `0process. 3-second delay."});
  // The advisories describe the record as shown.
  ResetInOrder(player, PlayerFieldTable, [&](const char* advice) { MessageDialog(m, "Advisory:", advice); });
  DrawPlayerScreen(p);
  // New Day once more, on the record as the file holds it at the write: what
  // a game node changed since the screen was drawn is brought to the start
  // of the day too.
  p.database.PlayerCommand = {0, ResetFields(PlayerFieldTable), NewDayOnFile};
  // The screen is drawn before the write; what the merge brings in from
  // the file is drawn after it.
  PlayerRecord shown = player;
  return WriteThenShow(p, PlayerEditor, [&] { RedrawChangedValues(p, shown); });
}

}  // namespace zv
