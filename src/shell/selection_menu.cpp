#include <string>

#include "console/color_text.h"
#include "console/key_input.h"
#include "console/utilities.h"
#include "corpse/corpse_editor.h"
#include "platform/locale_text.h"
#include "player/player_editor.h"
#include "shell/shell.h"

namespace zv {
namespace {

void DrawMenu(Machine& m) {
  BlankLines(m, 1);
  WriteColorLine(m, "      `$ZEROVIRO `!IGM Databases Selection Menu");
  WriteColorLine(m, "  `$" + std::string(68, '='));
  BlankLines(m, 1);
  WriteColorLine(m, "  `@(`$1`@) `!Edit IGM Player Database");
  WriteColorLine(m, "  `@(`$2`@) `!Edit Desecrations Database ");
  WriteColorLine(m, "  `@(`$3,Q`@) `!Quit using `@ZEROVIRO.EXE");
  BlankLines(m, 1);
  WriteColor(m, "  `0Which option do you want? `!(123Q)`%: `$");
}

void ReturnToMenuAfterKey(Machine& m) {
  BlankLines(m, 1);
  WriteColorLine(m, "  `!Returning you to the `0Selection Menu. ");
  BlankLines(m, 1);
  PauseForKey(m);
  m.screen.Clear();
}

void ReturnFromEditor(Machine& m) {
  BlankLines(m, 2);
  PauseForKey(m);
  m.screen.Clear();
  WriteColorLine(m, "  `!Returning you to the `#Editors Selection Menu `!in `$3 `!seconds.");
  m.clock.Delay(3000);
}

// The file name looked for, in Yellow: decoded from the system's encoding
// and written as it stands, so no character of it acts as a colour code.
void WriteFileNameLine(Machine& m, const std::string& fileName) {
  WriteColor(m, "    `$");
  m.screen.Write(LocaleTextForScreen(fileName));
  m.screen.LineEnd();
}

// A file that exists but holds no whole record yet has nothing to edit.
void ReportNoRecords(Machine& m, const char* fileName) {
  BlankLines(m, 1);
  WriteColorLine(m, std::string("  `@") + fileName + " holds no records yet.");
  ReturnToMenuAfterKey(m);
}

void PlayerOption(Program& p) {
  Machine& m = p.machine;
  Database& db = p.database;
  EchoChoice(m, '1');
  db.PlayerFileName = ResolvePlayerFileName(db.DatabasePath);
  if (!FileExists(db.PlayerFileName)) {
    BlankLines(m, 1);
    WriteColorLine(m, "  `@ERROR:  `0ZEROVIRO `!could not locate `@Varkhund II's ");
    WriteColorLine(m, "  `%VARKPLAY.DAT `!file, which is `%REQUIRED `!for you to edit ");
    WriteColorLine(m, "  `!the IGM's database records.");
    BlankLines(m, 1);
    WriteColorLine(m, "  `0ZEROVIRO `!looked for this file, which was not found: ");
    WriteFileNameLine(m, db.PlayerFileName);
    ReturnToMenuAfterKey(m);
    return;
  }
  if (!ReadCurrentPlayer(db)) {
    ReportNoRecords(m, "VARKPLAY.DAT");
    return;
  }
  BlankLines(m, 1);
  WriteColorLine(m, "    `!Running Player Database Editor in 3 seconds");
  m.clock.Delay(3000);
  RunPlayerEditor(p);
  ReturnFromEditor(m);
}

void CorpseOption(Program& p) {
  Machine& m = p.machine;
  Database& db = p.database;
  EchoChoice(m, '2');
  db.CorpseFileName = ResolveCorpseFileName(db.DatabasePath);
  if (!FileExists(db.CorpseFileName)) {
    WriteColorLine(m, " ");
    WriteColorLine(m, "  `@ERROR:  `0ZEROVIRO `!could not locate `@Varkhund II's ");
    WriteColorLine(m, "  `%VARKCORP.DAT `!file, which is `%REQUIRED `!for you to edit ");
    WriteColorLine(m, "  `!the IGM's `0Desecrations Database `!records.");
    BlankLines(m, 1);
    WriteColorLine(m, "  `0ZEROVIRO `!looked for this file, which was not found: ");
    WriteFileNameLine(m, db.CorpseFileName);
    BlankLines(m, 1);
    WriteColorLine(m, "  `%NOTE: `0The file does not exist until at least one warrior is ");
    WriteColorLine(m, "  `#DEAD `0in `@KARN, `0and a Varkhund has to have `@Desecrated `0at least");
    WriteColorLine(m, "  `%ONE `0corpse in the IGM today.");
    ReturnToMenuAfterKey(m);
    return;
  }
  if (!ReadCurrentCorpse(db)) {
    ReportNoRecords(m, "VARKCORP.DAT");
    return;
  }
  BlankLines(m, 1);
  WriteColorLine(m, "    `!Running Desecrations Database Editor in 3 seconds");
  WriteColorLine(m, "    `@WARNING: `!This is brand new, and will possibly be buggy.");
  m.clock.Delay(3000);
  RunCorpseEditor(p);
  ReturnFromEditor(m);
}

}  // namespace

void PauseForKey(Machine& m) {
  WriteColor(m, "`!<MORE>");
  m.keyboard.ReadChar();
  BlankLines(m, 1);
}

void EchoChoice(Machine& m, char key) {
  WriteColorLine(m, std::string("  `0") + key);
  m.clock.Delay(1500);
}

void SelectionMenu(Program& p) {
  Machine& m = p.machine;
  for (;;) {
    DrawMenu(m);
    switch (ReadAllowedKey(m, "123Q")) {
      case '1':
        PlayerOption(p);
        break;
      case '2':
        CorpseOption(p);
        break;
      default:  // "3" or "Q"
        EchoChoice(m, '3');
        BlankLines(m, 1);
        WriteColorLine(m, "    `!Exiting ZEROVIRO Utility now.");
        m.clock.Delay(2000);
        ShowCredits(p);
        return;
    }
  }
}

}  // namespace zv
