// The window both input dialogs share: a prompt with a field to its right,
// and OK and Cancel below.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "toolkit/input_field.h"

namespace zv::toolkit {

struct InputDialogHooks {
  // Asked on Enter or OK; false keeps the dialog open (after explaining why).
  std::function<bool(std::string_view text)> accepts;
  // Offered each key the dialog does not use itself, before the field gets
  // it; true when it was used.
  std::function<bool(Key key, InputField& field)> key;
};

// Runs the dialog: the field's text when accepted, nothing when cancelled.
std::optional<std::string> RunInputDialog(Machine& m, int column, int row, std::string_view prompt,
                                          std::string_view title, InputField& field,
                                          const InputDialogHooks& hooks = {});

}  // namespace zv::toolkit
