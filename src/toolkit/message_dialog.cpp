#include "toolkit/dialogs.h"
#include "toolkit/text_window.h"

namespace zv {

void MessageDialog(Machine& m, std::string_view title, std::string_view text) {
  toolkit::TextWindow window(m, title, text, toolkit::ButtonRow({"OK"}));
  window.DrawButtons(0);
  for (;;) {
    Key key = toolkit::ReadButtonKey(m.keyboard);
    if (key.ch == key::Enter || key.ch == key::Escape || key == Key::Extended(scan::AltO)) break;
  }
  window.Close();
}

}  // namespace zv
