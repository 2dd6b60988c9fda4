#include <algorithm>

#include "console/utilities.h"
#include "data/config_file.h"
#include "shell/shell.h"
#include "platform/locale_text.h"
#include "toolkit/dialogs.h"

namespace zv {
namespace {

// A path on one line of a dialog: decoded from the system's encoding, and a
// "|" in it, which would break the line, shown as the CP437 bar.
std::string PathForDialog(const std::string& path) {
  std::string shown = LocaleTextForScreen(path);
  std::replace(shown.begin(), shown.end(), '|', '\xB3');
  return shown;
}

}  // namespace

void AskDatabasePath(Machine& m) {
  // Kept in the system's own encoding exactly as typed: the name is for the
  // file system, which knows nothing of CP437.
  std::string path = InputLocaleTextDialog(m, 0, 0, 60, "Enter directory path to Varkhund IGM", " Installation ", "");
  AppendLineToFile(AddTrailingBackslash(path), ConfigFileName, true);
}

void LoadConfiguration(Program& p) {
  // Tested for, written and read in the one place, the current directory, so
  // that a start from any directory finds the file it was asked to create.
  if (!FileExists(ConfigFileName)) AskDatabasePath(p.machine);
  p.database.DatabasePath = DatabasePathFromConfig(p.ProgramDir);
}

void ShowCredits(Program& p) {
  std::string text = std::string("ZEROVIRO.EXE v1.10.  ") + "Written in 2007 by the ZEROVIRO authors." + " |" +
                     "For every sysop who keeps a board running for its players." + " ||" +
                     "Released officially on:  " + ReleaseDate + " ||" + "Database Path: " +
                     PathForDialog(p.ProgramDir);
  MessageDialog(p.machine, " VarkHund II Player Databases Editor Credits: ", text);
}

int RunProgram(Machine& m, const std::vector<std::string>& arguments, const std::string& programDir) {
  Database database{m.clock};
  Program program{m, database, false, programDir};
  m.screen.Clear();
  HideCursor(m);
  m.BacktickCodesEnabled = true;
  program.DebugMode = !arguments.empty() && UpperCaseText(arguments[0]) == "/DEBUG";
  database.CurrentPlayerIndex = 0;
  database.CurrentCorpseIndex = 0;
  LoadConfiguration(program);
  SelectionMenu(program);
  return 0;
}

}  // namespace zv
