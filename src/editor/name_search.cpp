#include "console/color_text.h"
#include "console/utilities.h"
#include "editor/editor.h"
#include "toolkit/dialogs.h"

namespace zv {
namespace {

// An empty text occurs nowhere, so it never makes a hit.
bool Holds(const std::string& text, const std::string& wanted) {
  return !wanted.empty() && text.find(wanted) != std::string::npos;
}

}  // namespace

After SearchByName(Program& p, const Editor& e) {
  Machine& m = p.machine;
  Database& db = p.database;
  if (!FileExists(e.resolveFileName(db.DatabasePath))) return After::Stay;
  std::string typed = InputStringDialog(m, 0, 0, 50, " Enter full or partial name: ", e.searchTitle, "", false);
  std::string wanted = UpperCaseText(typed);

  // The count is taken before each read, so the walk follows a file that
  // grows or shrinks while a question is open, and never reads past its end.
  std::uint16_t n = 0;
  for (;;) {
    std::uint16_t count = e.count(db);
    if (count == 0) return After::FileEmptied;
    if (n >= count) break;
    if (!e.readAt(db, n)) continue;  // shrunk since counted: count again
    SearchNames names = e.searchNames(db);
    bool hit = Holds(UpperCaseText(names.karnName), wanted) ||
               Holds(StripCodes(m, UpperCaseText(names.realName)), wanted);
    if (hit && YesNoDialog(m, "", "Are you looking for:|" + names.karnName + " known as " +
                                      StripCodes(m, names.realName) + "?") == 1) {
      db.*e.index = n;
      return ReloadCurrent(p, e);
    }
    ++n;
  }
  MessageDialog(m, e.searchErrorTitle, "No match found for " + typed + "!");
  return After::Stay;
}

}  // namespace zv
