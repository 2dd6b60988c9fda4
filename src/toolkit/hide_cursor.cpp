#include "toolkit/dialogs.h"

namespace zv {

void HideCursor(Machine& m) { m.screen.SetCursorVisible(false); }

}  // namespace zv
