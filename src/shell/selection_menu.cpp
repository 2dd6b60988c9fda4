/*
 * Shows the editor selection menu in a loop and runs whichever database editor the user picks.
 * Each of the two editor choices is described by an EditorOption entry, and RunOption drives both
 * through the same steps. It echoes the key, resolves the file name into the Database, and stops
 * with a message if the file is missing or holds no record. Otherwise it announces the editor,
 * waits three seconds, runs it, and pauses before the menu is redrawn. The quit choice is the only
 * way out of the loop, and it ends with the credits.
 */
#include <string>
#include <string_view>
#include <vector>

#include "console/color_text.h"
#include "console/key_input.h"
#include "console/utilities.h"
#include "corpse/corpse_editor.h"
#include "platform/locale_text.h"
#include "player/player_editor.h"
#include "shell/shell.h"

namespace zv {
namespace {

// The prompt is written without a line end, so the echoed choice appears right after it; backtick
// codes select the colours.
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

// Used on both failure paths; the screen is cleared after the key so the next DrawMenu starts on a
// blank screen.
void ReturnToMenuAfterKey(Machine& m) {
  BlankLines(m, 1);
  WriteColorLine(m, "  `!Returning you to the `0Selection Menu. ");
  BlankLines(m, 1);
  PauseForKey(m);
  m.screen.Clear();
}

// The screen is not cleared after the delay, so the redrawn menu follows this message.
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

// What the menu does for one editor's choice.
struct EditorOption {
  char choice;           // the menu key, echoed
  const Editor& editor;  // its file
  // Member pointer to the Database field that receives the resolved path, letting RunOption fill
  // the right field for either editor.
  std::string Database::*resolvedName;
  // Called only after the file was found and readCurrent succeeded.
  void (*run)(Program&);
  std::vector<std::string_view> missing;      // before the name looked for, when the file is missing
  std::vector<std::string_view> missingNote;  // after it
  std::vector<std::string_view> starting;     // before the editor starts
};

const EditorOption PlayerOption{
    .choice = '1',
    .editor = PlayerEditor,
    .resolvedName = &Database::PlayerFileName,
    .run = RunPlayerEditor,
    .missing = {"",
                "  `@ERROR:  `0ZEROVIRO `!could not locate `@Varkhund II's ",
                "  `%VARKPLAY.DAT `!file, which is `%REQUIRED `!for you to edit ",
                "  `!the IGM's database records."},
    .missingNote = {},
    .starting = {"", "    `!Running Player Database Editor in 3 seconds"},
};

const EditorOption CorpseOption{
    .choice = '2',
    .editor = CorpseEditor,
    .resolvedName = &Database::CorpseFileName,
    .run = RunCorpseEditor,
    .missing = {" ",
                "  `@ERROR:  `0ZEROVIRO `!could not locate `@Varkhund II's ",
                "  `%VARKCORP.DAT `!file, which is `%REQUIRED `!for you to edit ",
                "  `!the IGM's `0Desecrations Database `!records."},
    .missingNote = {"",
                    "  `%NOTE: `0The file does not exist until at least one warrior is ",
                    "  `#DEAD `0in `@KARN, `0and a Varkhund has to have `@Desecrated `0at least",
                    "  `%ONE `0corpse in the IGM today."},
    .starting = {"",
                 "    `!Running Desecrations Database Editor in 3 seconds",
                 "    `@WARNING: `!This is brand new, and will possibly be buggy."},
};

// An empty line of these lists is a plain line end.
void WriteLines(Machine& m, const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) WriteColorLine(m, line);
}

// Each failure path returns to the menu without running the editor.
void RunOption(Program& p, const EditorOption& option) {
  Machine& m = p.machine;
  Database& db = p.database;
  EchoChoice(m, option.choice);
  // A reference into the Database, so the resolved name stays stored there even when the file
  // turns out to be missing.
  std::string& fileName = db.*option.resolvedName;
  fileName = option.editor.resolveFileName(db.DatabasePath);
  if (!FileExists(fileName)) {
    WriteLines(m, option.missing);
    BlankLines(m, 1);
    WriteColorLine(m, "  `0ZEROVIRO `!looked for this file, which was not found: ");
    WriteFileNameLine(m, fileName);
    WriteLines(m, option.missingNote);
    ReturnToMenuAfterKey(m);
    return;
  }
  // A false result is reported as a file with no records, named by the editor's fileName rather
  // than the resolved path.
  if (!option.editor.readCurrent(db)) {
    ReportNoRecords(m, option.editor.fileName);
    return;
  }
  WriteLines(m, option.starting);
  // 3000 ms, matching the "in 3 seconds" text of the starting lines.
  m.clock.Delay(3000);
  option.run(p);
  ReturnFromEditor(m);
}

}  // namespace

// Any key continues; its value is discarded.
void PauseForKey(Machine& m) {
  WriteColor(m, "`!<MORE>");
  m.keyboard.ReadChar();
  BlankLines(m, 1);
}

// Held for 1.5 seconds so the echoed key is seen before the screen changes.
void EchoChoice(Machine& m, char key) {
  WriteColorLine(m, std::string("  `0") + key);
  m.clock.Delay(1500);
}

void SelectionMenu(Program& p) {
  Machine& m = p.machine;
  // Only the quit branch returns; after either editor option the menu is drawn again.
  for (;;) {
    DrawMenu(m);
    switch (ReadAllowedKey(m, "123Q")) {
      case '1':
        RunOption(p, PlayerOption);
        break;
      case '2':
        RunOption(p, CorpseOption);
        break;
      // Echoes '3' even when Q was pressed.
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
