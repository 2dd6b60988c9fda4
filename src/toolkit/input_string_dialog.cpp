#include <algorithm>

#include "toolkit/dialogs.h"
#include "toolkit/input_dialog.h"

namespace zv {

namespace {

// Texts longer than this scroll in a field of this width.
constexpr int WidestTextField = 30;

}  // namespace

std::string InputStringDialog(Machine& m, int column, int row, int maxLength, std::string_view prompt,
                              std::string_view title, std::string_view initial, bool upperCase) {
  maxLength = std::max(maxLength, 0);
  toolkit::InputField field(std::string(initial), static_cast<std::size_t>(maxLength),
                            std::min(maxLength, WidestTextField), nullptr, upperCase);
  std::optional<std::string> typed = toolkit::RunInputDialog(m, column, row, prompt, title, field);
  return typed ? *typed : std::string(initial);
}

std::string InputLocaleTextDialog(Machine& m, int column, int row, int maxLength, std::string_view prompt,
                                  std::string_view title, std::string_view initial) {
  maxLength = std::max(maxLength, 0);
  toolkit::InputField field = toolkit::InputField::ForLocaleText(initial, static_cast<std::size_t>(maxLength),
                                                                 std::min(maxLength, WidestTextField));
  std::optional<std::string> typed = toolkit::RunInputDialog(m, column, row, prompt, title, field);
  return typed ? *typed : std::string(initial);
}

}  // namespace zv
