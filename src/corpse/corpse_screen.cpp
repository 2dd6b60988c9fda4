#include "console/color_text.h"
#include "corpse/corpse_fields.h"
#include "corpse/corpse_parts.h"
#include "toolkit/dialogs.h"

namespace zv {

std::string FormatCorpseValue(Program& p, char key) {
  std::string text = CorpseValueText(p.database.CurrentCorpse, *FindCorpseField(key));
  HideCursor(p.machine);
  return text;
}

std::string CorpseRecordNumberText(Program& p) {
  return RecordNumberText(p.database.CurrentCorpseIndex, CountCorpses(p.database));
}

void DrawCorpseScreen(Program& p) {
  Machine& m = p.machine;
  m.screen.Clear();
  WriteCentered(m, "`%** `@ Varkhund II Corpse Database Editor `%**");
  WriteCentered(m, "`%VARKCORP.DAT Record Number: " + CorpseRecordNumberText(p));
  WriteColorLine(m, " ");
  for (const CorpseField& field : CorpseFieldTable) {
    MoveCursor(m, CorpseLabelColumn, field.row);
    WriteColorLine(m, field.label + FormatCorpseValue(p, field.key));
  }
  struct Line {
    int column, row;
    const char* text;
    bool endsLine;
  };
  static constexpr Line lines[] = {
      {3, 8, " ", true},
      {3, 9, "  `#NOTES:  `0You may change ONLY the KARN Name and Desecrations ", true},
      {3, 10, "  `0values.  The other values are display-only.  They are used  ", true},
      {3, 11, "  `0by the IGM to correctly identify a corpse for desecration. ", true},
      {3, 12, " ", true},
      {3, 13, "`$(`0X`$) `%Search by Name", false},
      {35, 13, "`$(`0]`$) `%Advance to Next Record", true},
      {3, 14, "`$(`0[`$) `%Back Up One Record", false},
      {35, 14, "`$(`0*`$) `%Reset Desecration Counter", true},
  };
  for (const Line& line : lines) {
    MoveCursor(m, line.column, line.row);
    if (line.endsLine)
      WriteColorLine(m, line.text);
    else
      WriteColor(m, line.text);
  }
  WriteColorLine(m, " ");  // row 15, where the line above left the cursor
  MoveCursor(m, 3, 16);
  // Leaves light green set.
  WriteColor(m, "`$    Input key to change, or `%Q `$to quit and save. `0");
}

}  // namespace zv
