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

  // The records come in batches, each counted and read in one lock hold.
  // A question waits for the operator, so after one the rest of its batch
  // may be out of date: the walk reads on from the next record afresh. So it
  // follows a file that grows or shrinks meanwhile and never reads past its
  // end. Between batches, Ctrl+C typed meanwhile ends the program.
  std::uint16_t n = 0;
  for (;;) {
    m.keyboard.CheckBreak();
    const SearchBatch batch = e.readSearchBatch(db, n);
    if (batch.count == 0) return After::FileEmptied;
    if (n >= batch.count) break;
    for (const SearchNames& names : batch.names) {
      if (n >= batch.count) break;
      const std::uint16_t at = n++;
      bool hit = Holds(UpperCaseText(names.karnName), wanted) ||
                 Holds(StripCodes(m, UpperCaseText(names.realName)), wanted);
      if (!hit) continue;
      if (YesNoDialog(m, "", "Are you looking for:|" + names.karnName + " known as " + StripCodes(m, names.realName) +
                                 "?") == 1) {
        db.*e.index = at;
        return ReloadCurrent(p, e);
      }
      break;
    }
  }
  MessageDialog(m, e.searchErrorTitle, "No match found for " + typed + "!");
  return After::Stay;
}

}  // namespace zv
