// The modal dialog windows. Each one opens a framed window over the screen,
// owns the keyboard until it closes and then puts back the screen area it
// covered, the cursor position and the cursor visibility it found.
//
// Texts are CP437 bytes. Column 0 and row 0 centre a window; other values
// place its top-left corner (1-based), moved as far as needed to keep the
// window on the screen.
//
// An exception that leaves a dialog (Ctrl-Break, a script that runs out of
// keys) leaves its window on the screen: the program is ending anyway, and a
// test can look at the dialog where it stopped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace zv {

// A line of text typed into a field of at most maxLength characters (30
// columns wide at most, scrolling for longer texts). Enter or OK returns the
// typed text; Escape or Cancel returns initial unchanged. An initial text
// longer than maxLength is cut to it in the field. upperCase turns a-z into
// A-Z as they are typed.
std::string InputStringDialog(Machine& m, int column, int row, int maxLength, std::string_view prompt,
                              std::string_view title, std::string_view initial, bool upperCase);

// InputStringDialog for text in the system's own encoding (a path): the field
// takes any printable character the locale can express and returns the text
// in the locale's encoding exactly as typed; characters CP437 lacks are shown
// as a stand-in. Prompt and title are CP437.
std::string InputLocaleTextDialog(Machine& m, int column, int row, int maxLength, std::string_view prompt,
                                  std::string_view title, std::string_view initial);

// A whole number from minimum to maximum. Enter or OK checks the field and
// explains a refusal in a " Validation Error " window, leaving the dialog open;
// Escape or Cancel returns initial unchanged, unchecked. With stepKeys,
// Alt+Up and Alt+Down step the value by one within the range. *accepted,
// when given, tells whether Enter or OK closed the dialog.
// What counts as a whole number: see toolkit/whole_number.h.
std::int32_t InputNumberDialog(Machine& m, int column, int row, std::string_view prompt, std::string_view title,
                               std::int32_t initial, std::int32_t minimum, std::int32_t maximum, bool stepKeys,
                               bool* accepted = nullptr);

// Shows text, its lines separated by "|", until Enter, Escape or Alt+O.
void MessageDialog(Machine& m, std::string_view title, std::string_view text);

// Asks a question: 1 for Yes, 2 for No (Escape counts as No).
std::uint8_t YesNoDialog(Machine& m, std::string_view title, std::string_view text);

// Makes the text cursor invisible.
void HideCursor(Machine& m);

}  // namespace zv
