#include <algorithm>

#include "platform/locale_text.h"
#include "shell/shell.h"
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

void ShowCredits(Program& p) {
  std::string text = std::string("ZEROVIRO.EXE v1.10.  ") + "Written in 2007 by the ZEROVIRO authors." + " |" +
                     "For every sysop who keeps a board running for its players." + " ||" +
                     "Released officially on:  " + ReleaseDate + " ||" + "Database Path: " +
                     PathForDialog(p.ProgramDir);
  MessageDialog(p.machine, " VarkHund II Player Databases Editor Credits: ", text);
}

}  // namespace zv
