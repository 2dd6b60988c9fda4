// The window of the message and yes/no dialogs: lines of text, a row of
// buttons below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "toolkit/window.h"

namespace zv::toolkit {

// The lines of a dialog text: split at each "|" (an empty piece is an empty
// line), lines too long for the widest window wrapped at a blank where there
// is one, and only as many lines as a window on the screen can show.
std::vector<std::string> DialogLines(std::string_view text);

class TextWindow {
 public:
  // Opens the window centred on the screen, the cursor hidden.
  TextWindow(Machine& m, std::string_view title, std::string_view text, ButtonRow buttons);
  // The highlighted button has the focus: these windows have no field.
  void DrawButtons(std::size_t highlighted);
  void Close() { window_.Close(); }

 private:
  Machine& m_;
  ButtonRow buttons_;
  std::vector<std::string> lines_;
  Window window_;
};

}  // namespace zv::toolkit
