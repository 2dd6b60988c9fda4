#include "toolkit/input_dialog.h"

#include <algorithm>

#include "toolkit/window.h"

namespace zv::toolkit {

namespace {

enum Focus { OnField, OnOk, OnCancel, FocusCount };

constexpr bool Is(Key key, std::uint8_t scanCode) { return key == Key::Extended(scanCode); }

}  // namespace

std::optional<std::string> RunInputDialog(Machine& m, int column, int row, std::string_view prompt,
                                          std::string_view title, InputField& field,
                                          const InputDialogHooks& hooks) {
  const ButtonRow buttons({"OK", "Cancel"});
  // The prompt gives way to the field when both do not fit on the screen.
  int gap = prompt.empty() ? 0 : 1;
  auto promptRoom = static_cast<std::size_t>(std::max(0, MaxContentWidth - field.Width() - gap));
  prompt = prompt.substr(0, std::min({prompt.size(), MaxLabelLength, promptRoom}));
  int promptWidth = static_cast<int>(prompt.size());

  int content = std::max({promptWidth + gap + field.Width(), buttons.Width(), static_cast<int>(title.size()) + 2});
  int width = std::min(content + 2 + 2 * Margin, MaxWindowWidth);
  Window window(m, column, row, width, 6, title);
  const int promptRow = window.Top() + 2;
  const int buttonRow = window.Top() + 4;
  const int fieldColumn = window.ContentLeft() + promptWidth + gap;
  window.Write(window.ContentLeft(), promptRow, prompt);

  Focus focus = OnField;
  auto close = [&](std::optional<std::string> result) {
    window.Close();
    return result;
  };
  for (;;) {
    field.Draw(m.screen, fieldColumn, promptRow);
    // The highlighted button is the one Enter presses: OK while typing.
    buttons.Draw(m.screen, window, buttonRow, focus == OnCancel ? 1 : 0, focus != OnField);
    if (focus == OnField) m.screen.MoveCursor(field.CursorColumn(fieldColumn), promptRow);
    m.screen.SetCursorVisible(focus == OnField);

    Key key = m.keyboard.ReadTextKey();
    if (key.pasted) {
      // Pasted text goes into the field as text, never anywhere else.
      if (focus == OnField) field.Edit(key);
      continue;
    }
    // A letter the field could not take anyway can only be an Alt key that
    // the terminal sent by the eighth bit; in the field a real letter is typed.
    if (focus != OnField || !field.CouldTake(key)) key = AltFromEightBit(key);
    bool accept = Is(key, scan::AltO) || (key.ch == key::Enter && focus != OnCancel);
    bool cancel = Is(key, scan::AltC) || key.ch == key::Escape || (key.ch == key::Enter && focus == OnCancel);
    if (accept) {
      if (!hooks.accepts || hooks.accepts(field.Text())) return close(field.Text());
      focus = OnField;  // back to the text, to correct it
    } else if (cancel) {
      return close(std::nullopt);
    } else if (key.ch == key::Tab || Is(key, scan::Down)) {
      focus = static_cast<Focus>((focus + 1) % FocusCount);
    } else if (Is(key, scan::ShiftTab) || Is(key, scan::Up)) {
      focus = static_cast<Focus>((focus + FocusCount - 1) % FocusCount);
    } else if (hooks.key && hooks.key(key, field)) {
      // used by the dialog's own keys
    } else if (focus == OnField && field.Edit(key) == InputField::Outcome::Refused) {
      m.screen.Write(7);  // a beep: it neither moves the cursor nor shows
    }
  }
}

}  // namespace zv::toolkit
