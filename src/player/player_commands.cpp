#include "console/color_text.h"
#include "player/player_fields.h"
#include "player/player_parts.h"

namespace zv {

After PlayerFieldKey(Program& p, char key) {
  const PlayerField& field = *FindPlayerField(key);
  if (field.editing == Editing::DebugOnly) return KarnNumberGate(p);
  if (field.kind == FieldKind::Flag) return ToggleRescuedByFairy(p);
  return EditPlayerField(p, key);
}

After EditPlayerField(Program& p, char key) {
  const PlayerField& field = *FindPlayerField(key);
  PlayerRecord shown = p.database.CurrentPlayer;
  if (EditField(p.machine, p.database.CurrentPlayer, field.member, field.dialog))
    p.database.PlayerCommand.setFields |= FieldBitOf(field.member);
  // The write puts the field only when the dialog set it; either way the
  // screen comes up to what the file holds.
  return WriteThenShow(p, PlayerEditor, [&] { RedrawChangedValues(p, shown, field.key); });
}

After ToggleRescuedByFairy(Program& p) {
  PlayerRecord shown = p.database.CurrentPlayer;
  std::uint8_t& rescued = p.database.CurrentPlayer.RescuedByFairy;
  // Only 0 and 1 change places; any other byte stays (and shows "Yes! ").
  if (rescued == 1 || rescued == 0) {
    rescued = rescued == 1 ? 0 : 1;
    p.database.PlayerCommand.setFields |= FieldBitOf<PlayerRecord>(&PlayerRecord::RescuedByFairy);
  }
  return WriteThenShow(p, PlayerEditor, [&] { RedrawChangedValues(p, shown, 'E'); });
}

// The player's number in the host game ties the record to its player; it is
// changed only when the program was started with /DEBUG.
After KarnNumberGate(Program& p) {
  Machine& m = p.machine;
  NoticeThenPause(m, 1,
                  {"  `0The `$KARN Player Number `0field is display-only.  I don't see ",
                   "  `0a valid reason to allow it to be edited.  `%3-second delay. "});
  if (p.DebugMode) {
    BlankLines(m, 1);
    MoreNoticeThenPause(m, {"  `0Usage of `!/DEBUG `0parameter was detected, so user is ",
                            "  `0allowed to modify the Player Number field.  Do so with ",
                            "  `@CAUTION `0because it is a `@VERY `0important database field."});
    if (EditPlayerField(p, '3') == After::FileEmptied) return After::FileEmptied;
  }
  DrawPlayerScreen(p);
  return After::Stay;
}

}  // namespace zv
