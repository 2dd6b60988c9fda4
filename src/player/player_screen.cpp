#include "console/color_text.h"
#include "console/utilities.h"
#include "player/player_fields.h"
#include "player/player_parts.h"
#include "toolkit/dialogs.h"

namespace zv {
namespace {

void DrawValue(Program& p, const PlayerField& field, int blankCells) {
  WriteColorAt(p.machine, field.valueColumn, field.row, RepeatChar(static_cast<std::size_t>(blankCells), ' '));
  WriteColorAt(p.machine, field.valueColumn, field.row, FormatPlayerValue(p, field.key));
}

}  // namespace

std::string FormatPlayerValue(Program& p, char key) {
  std::string text = PlayerValueText(p.database.CurrentPlayer, *FindPlayerField(key));
  HideCursor(p.machine);
  return text;
}

std::string PlayerRecordNumberText(Program& p) {
  return RecordNumberText(p.database.CurrentPlayerIndex, CountPlayers(p.database));
}

void DrawPlayerScreen(Program& p) {
  Machine& m = p.machine;
  m.screen.Clear();
  WriteCentered(m, "`%** `@ Varkhund II Player Databases Editor `$v1.10 `%**");
  WriteCentered(m, "`%VARKPLAY.DAT Record Number: " + PlayerRecordNumberText(p));
  WriteColorLine(m, " ");
  for (std::size_t i = 0; i < PlayerFieldTable.size(); ++i) {
    const PlayerField& field = PlayerFieldTable[i];
    MoveCursor(m, field.labelColumn, field.row);
    std::string text = field.label + FormatPlayerValue(p, field.key);
    // A row with two fields ends its line after the right one.
    bool rowGoesOn = i + 1 < PlayerFieldTable.size() && PlayerFieldTable[i + 1].row == field.row;
    if (rowGoesOn)
      WriteColor(m, text);
    else
      WriteColorLine(m, text);
  }
  WriteColorLine(m, " ");
  DrawCommandLines(m, PlayerCommandLines, PlayerCommands);
}

void RedrawChangedValues(Program& p, const PlayerRecord& shown, char key) {
  for (const PlayerField& field : PlayerFieldTable) {
    std::string before = PlayerValueText(shown, field);
    if (field.key != key && before == PlayerValueText(p.database.CurrentPlayer, field)) continue;
    // A stored value outside its field's range can be wider than the
    // table's cells (-32,768 where -8,000 is the widest typed value); all of
    // it is cleared, or its tail would stay behind the new value.
    int shownWidth = static_cast<int>(StripCodes(p.machine, before).size());
    DrawValue(p, field, std::max(field.blankCells, shownWidth));
  }
}

}  // namespace zv
