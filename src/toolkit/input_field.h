// A one-line text field: the text, the edit position and the part shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace zv::toolkit {

// Printable CP437: everything but the control bytes 0x00-0x1F and 0x7F.
constexpr bool IsText(std::uint8_t ch) { return ch >= 0x20 && ch != 0x7F; }

class InputField {
 public:
  // Which typed characters the field takes besides its length limit.
  using Filter = bool (*)(std::uint8_t ch);

  // A field of CP437 text. The edit position starts at the end of the text,
  // which is cut to maxLength. upperCase turns a-z into A-Z as they are typed.
  InputField(std::string text, std::size_t maxLength, int width, Filter accepts = nullptr, bool upperCase = false);

  // A field of text in the system's own encoding (a path): it takes every
  // printable character the locale can express, CP437 lacks it or not, and
  // shows those CP437 lacks as a stand-in. maxLength counts characters; an
  // initial text that is not printable text in the locale starts it empty.
  static InputField ForLocaleText(std::string_view text, std::size_t maxLength, int width);

  // CP437 bytes, or for a locale-text field the text in the locale's encoding.
  std::string Text() const;
  // Replaces the text (CP437), edit position at its end.
  void SetText(std::string text);
  int Width() const { return width_; }
  bool TakesLocaleText() const { return localeText_; }

  enum class Outcome { Done, Refused, NotMine };
  // Left, Right, Home, End, Backspace, Delete and typed text (always inserted
  // at the edit position). Refused: a character the field does not take (a
  // character CP437 lacks in a CP437 field among them), or one too many.
  // NotMine: a key that is not for editing. Pasted text is taken as far as
  // the field takes it, the rest dropped without a refusal.
  Outcome Edit(Key key);

  // Whether the field's kind of text includes the key's character, its room aside.
  bool CouldTake(Key key) const;

  // The shown part of the text from column on, and where the cursor stands
  // for the edit position: one past the last cell when the text fills the field.
  void Draw(Screen& screen, int column, int row) const;
  int CursorColumn(int column) const { return column + static_cast<int>(position_ - scroll_); }

 private:
  void KeepPositionVisible();

  void Insert(char32_t ch);

  // One element per character: a CP437 byte, or in a locale-text field the
  // character itself.
  std::u32string text_;
  bool localeText_ = false;
  std::size_t maxLength_;
  int width_;
  Filter accepts_;
  bool upperCase_;
  std::size_t position_ = 0;  // 0 .. text size
  std::size_t scroll_ = 0;    // index of the first character shown
};

}  // namespace zv::toolkit
