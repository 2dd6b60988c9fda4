#include <optional>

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

// Brings one field within 0 and its ceiling; the advisory that goes with
// the change, or nothing when the field needed none.
std::optional<const char*> CheckField(PlayerRecord& player, const PlayerField& field) {
  std::int32_t value = FieldNumber(player, field.member);
  if (value < 0) {
    StoreNumber(player, field.member, 0);
    return field.newDay.negativeText;
  }
  if (value > field.newDay.ceiling) {
    StoreNumber(player, field.member, field.newDay.ceiling);
    return field.newDay.aboveText;
  }
  return std::nullopt;
}

// New Day once more, without a word, on the record as the file holds it at
// the write: what a game node changed since the screen was drawn is brought
// to the start of the day too, and a KARN Player # of 160 or less stays as
// the node left it.
void NewDayOnFile(PlayerRecord& player) {
  for (char key : NewDayOrder) CheckField(player, *FindPlayerField(key));
}

FieldSet NewDayFields() {
  FieldSet fields = 0;
  for (char key : NewDayOrder) fields |= FieldBitOf(FindPlayerField(key)->member);
  return fields;
}

}  // namespace

After NewDayForPlayer(Program& p) {
  Machine& m = p.machine;
  PlayerRecord& player = p.database.CurrentPlayer;
  NoticeThenPause(m, 5, {"  `0Running `%\"Do New Day for Player\" `0process. 3-second delay."});
  // The advisories describe the record as shown.
  for (char key : NewDayOrder) {
    if (std::optional<const char*> advice = CheckField(player, *FindPlayerField(key))) Advise(m, *advice);
  }
  DrawPlayerScreen(p);
  p.database.PlayerCommand = {0, NewDayFields(), NewDayOnFile};
  // The screen is drawn before the write; what the merge brings in from
  // the file is drawn after it.
  PlayerRecord shown = player;
  return WriteThenShow(p, PlayerEditor, [&] { RedrawChangedValues(p, shown); });
}

}  // namespace zv
