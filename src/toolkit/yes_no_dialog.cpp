#include "toolkit/dialogs.h"
#include "toolkit/text_window.h"

namespace zv {

namespace {

constexpr std::uint8_t Yes = 1, No = 2;

}  // namespace

std::uint8_t YesNoDialog(Machine& m, std::string_view title, std::string_view text) {
  toolkit::TextWindow window(m, title, text, toolkit::ButtonRow({"Yes", "No"}));
  std::uint8_t selected = Yes;
  std::uint8_t chosen = 0;
  while (chosen == 0) {
    window.DrawButtons(selected - 1u);
    Key key = toolkit::ReadButtonKey(m.keyboard);
    if (key.ch == key::Enter)
      chosen = selected;
    else if (key.ch == key::Escape || key == Key::Extended(scan::AltN))
      chosen = No;
    else if (key == Key::Extended(scan::AltY))
      chosen = Yes;
    // With two buttons, next and previous both mean "the other one".
    else if (key.ch == key::Tab || key == Key::Extended(scan::Right) || key == Key::Extended(scan::Down) ||
             key == Key::Extended(scan::ShiftTab) || key == Key::Extended(scan::Left) ||
             key == Key::Extended(scan::Up))
      selected = selected == Yes ? No : Yes;
  }
  window.Close();
  return chosen;
}

}  // namespace zv
