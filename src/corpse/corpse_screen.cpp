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
  static constexpr const char* notes[] = {
      " ",
      "  `#NOTES:  `0You may change ONLY the KARN Name and Desecrations ",
      "  `0values.  The other values are display-only.  They are used  ",
      "  `0by the IGM to correctly identify a corpse for desecration. ",
      " ",
  };
  int row = CorpseFieldTable.back().row + 1;
  for (const char* line : notes) {
    MoveCursor(m, CorpseLabelColumn, row++);
    WriteColorLine(m, line);
  }
  DrawCommandLines(m, CorpseCommandLines, CorpseCommands);
}

}  // namespace zv
