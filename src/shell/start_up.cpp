#include "console/utilities.h"
#include "data/config_file.h"
#include "editor/busy_notice.h"
#include "shell/shell.h"
#include "toolkit/dialogs.h"

namespace zv {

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

int RunProgram(Machine& m, const std::vector<std::string>& arguments, const std::string& programDir) {
  Database database{m.clock};
  BusyFileNotice busyNotice(m);
  database.LockObserver = &busyNotice;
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
