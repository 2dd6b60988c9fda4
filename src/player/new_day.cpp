#include "player/player_fields.h"
#include "player/player_parts.h"
#include "toolkit/dialogs.h"

namespace zv {
namespace {

// The order of New Day's checks: the player's number first, the fairy flag
// last, and Wisdom Points after Gems Stolen rather than in screen order.
constexpr std::string_view NewDayOrder = "34678905ABCDE";

void Advise(Machine& m, const char* text) {
  if (text) MessageDialog(m, "Advisory:", text);
}

}  // namespace

After NewDayForPlayer(Program& p) {
  Machine& m = p.machine;
  PlayerRecord& player = p.database.CurrentPlayer;
  NoticeThenPause(m, 5, {"  `0Running `%\"Do New Day for Player\" `0process. 3-second delay."});
  for (char key : NewDayOrder) {
    const PlayerField& field = *FindPlayerField(key);
    std::int32_t value = FieldNumber(player, field.member);
    if (value < 0) {
      StoreNumber(player, field.member, 0);
      Advise(m, field.newDay.negativeText);
    } else if (value > field.newDay.ceiling) {
      StoreNumber(player, field.member, field.newDay.ceiling);
      Advise(m, field.newDay.aboveText);
    }
  }
  DrawPlayerScreen(p);
  // The screen is drawn before the write; what the merge brings in from
  // the file is drawn after it.
  PlayerRecord shown = player;
  return WriteThenShow(p, PlayerEditor, [&] { RedrawChangedValues(p, shown); });
}

}  // namespace zv
