#include "console/utilities.h"
#include "editor/editor.h"
#include "toolkit/dialogs.h"

namespace zv {

After WriteThenShow(Program& p, const Editor& e, const std::function<void()>& showWritten) {
  if (e.writeCurrent(p.database)) {
    showWritten();
    return After::Stay;
  }
  // A game node has shortened the file: the change has nowhere to go, and
  // the operator must not believe it was kept.
  std::string number = IntegerText(p.database.*e.index + 1);
  MessageDialog(p.machine, " Not Written ",
                "Record " + number + " is no longer in " + e.fileName + ",|so the change was not written.");
  return ReloadCurrent(p, e);
}

}  // namespace zv
