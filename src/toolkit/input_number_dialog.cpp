#include <algorithm>
#include <string>

#include "toolkit/dialogs.h"
#include "toolkit/input_dialog.h"
#include "toolkit/whole_number.h"

namespace zv {

namespace {

bool IsNumberCharacter(std::uint8_t ch) {
  return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
}

// Room for any 32-bit value, "-2147483648" included.
constexpr std::size_t LongestValue = 11;
// Extra columns when Alt+Up and Alt+Down step the value.
constexpr int StepKeyColumns = 4;

}  // namespace

std::int32_t InputNumberDialog(Machine& m, int column, int row, std::string_view prompt, std::string_view title,
                               std::int32_t initial, std::int32_t minimum, std::int32_t maximum, bool stepKeys,
                               bool* accepted) {
  std::string initialText = std::to_string(initial);
  int width = static_cast<int>(std::max(std::to_string(minimum).size(), std::to_string(maximum).size())) +
              (stepKeys ? StepKeyColumns : 0);
  toolkit::InputField field(initialText, std::max(LongestValue, static_cast<std::size_t>(width)), width,
                            IsNumberCharacter);

  toolkit::InputDialogHooks hooks;
  hooks.accepts = [&](std::string_view text) {
    toolkit::WholeNumber number = toolkit::ReadWholeNumber(text);
    if (number.kind == toolkit::WholeNumber::NotWhole) {
      MessageDialog(m, " Validation Error ", "Invalid number - make correction!");
      return false;
    }
    if (number.kind == toolkit::WholeNumber::TooLarge || number.value < minimum || number.value > maximum) {
      MessageDialog(m, " Validation Error ",
                    "Error value must be in the range " + std::to_string(minimum) + " to " + std::to_string(maximum));
      return false;
    }
    return true;
  };
  if (stepKeys) {
    // A step needs a whole number in the field; it never leaves the range
    // from inside, and from outside it only moves towards it.
    hooks.key = [&](Key key, toolkit::InputField& f) {
      bool up = key == Key::Extended(scan::AltUp);
      bool down = key == Key::Extended(scan::AltDown);
      if (!up && !down) return false;
      toolkit::WholeNumber number = toolkit::ReadWholeNumber(f.Text());
      if (number.kind != toolkit::WholeNumber::Whole) return true;
      if (up && number.value < maximum) f.SetText(std::to_string(number.value + 1));
      if (down && number.value > minimum) f.SetText(std::to_string(number.value - 1));
      return true;
    };
  }

  std::optional<std::string> typed = toolkit::RunInputDialog(m, column, row, prompt, title, field, hooks);
  if (accepted) *accepted = typed.has_value();
  if (!typed) return initial;
  return static_cast<std::int32_t>(toolkit::ReadWholeNumber(*typed).value);
}

}  // namespace zv
