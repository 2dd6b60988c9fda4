#include "toolkit/input_field.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/locale_text.h"
#include "toolkit/window.h"

namespace zv::toolkit {

InputField::InputField(std::string text, std::size_t maxLength, int width, Filter accepts, bool upperCase)
    : maxLength_(maxLength), width_(std::max(width, 1)), accepts_(accepts), upperCase_(upperCase) {
  text.resize(std::min(text.size(), maxLength_));
  SetText(std::move(text));
}

InputField InputField::ForLocaleText(std::string_view text, std::size_t maxLength, int width) {
  InputField field("", maxLength, width);
  field.localeText_ = true;
  std::u32string characters = DecodePrintableLocaleText(text).value_or(std::u32string());
  characters.resize(std::min(characters.size(), maxLength));
  field.text_ = std::move(characters);
  field.position_ = field.text_.size();
  field.KeepPositionVisible();
  return field;
}

std::string InputField::Text() const {
  std::string bytes;
  for (char32_t ch : text_) {
    if (localeText_)
      bytes += PrintableInLocale(ch).value_or("");  // every character was taken only when it has a form
    else
      bytes.push_back(static_cast<char>(ch));
  }
  return bytes;
}

void InputField::SetText(std::string text) {
  text_.clear();
  for (char ch : text) text_.push_back(static_cast<std::uint8_t>(ch));
  position_ = text_.size();
  KeepPositionVisible();
}

void InputField::Insert(char32_t ch) { text_.insert(position_++, 1, ch); }

bool InputField::CouldTake(Key key) const {
  // A field that takes only some characters takes none that CP437 lacks.
  if (key.wide != 0) return accepts_ == nullptr;
  return IsText(key.ch) && (accepts_ == nullptr || accepts_(key.ch));
}

InputField::Outcome InputField::Edit(Key key) {
  if (key.pasted) {
    // Characters only, as far as the field takes them; line breaks and other
    // controls never reach here, and whatever is refused is dropped quietly.
    Key typed = key;
    typed.pasted = false;
    if (typed.wide != 0 || IsText(typed.ch)) Edit(typed);
    return Outcome::Done;
  }
  if (key.wide != 0) {
    if (!localeText_) return Outcome::Refused;  // CP437 has no byte for it
    if (text_.size() >= maxLength_ || !PrintableInLocale(key.wide)) return Outcome::Refused;
    Insert(key.wide);
  } else if (key.ch == 0) {
    switch (key.scan) {
      case scan::Left:
        if (position_ > 0) --position_;
        break;
      case scan::Right:
        if (position_ < text_.size()) ++position_;
        break;
      case scan::Home:
        position_ = 0;
        break;
      case scan::End:
        position_ = text_.size();
        break;
      case scan::Del:
        if (position_ < text_.size()) text_.erase(position_, 1);
        break;
      default:
        return Outcome::NotMine;
    }
  } else if (key.ch == key::Backspace) {
    if (position_ > 0) text_.erase(--position_, 1);
  } else if (IsText(key.ch)) {
    if (text_.size() >= maxLength_ || (accepts_ && !accepts_(key.ch))) return Outcome::Refused;
    std::uint8_t ch = upperCase_ ? UpperAscii(key.ch) : key.ch;
    if (!localeText_) {
      Insert(ch);
    } else {
      char32_t character = Cp437ToUnicode(ch);
      if (!PrintableInLocale(character)) return Outcome::Refused;
      Insert(character);
    }
  } else {
    return Outcome::NotMine;
  }
  KeepPositionVisible();
  return Outcome::Done;
}

// At the end of the text the cursor may stand one cell past the field, so a
// text that fills the field exactly shows whole with the cursor after it;
// anywhere else the character at the edit position is shown.
void InputField::KeepPositionVisible() {
  std::size_t width = static_cast<std::size_t>(width_);
  std::size_t reach = position_ == text_.size() ? width : width - 1;
  if (position_ < scroll_) scroll_ = position_;
  if (position_ > scroll_ + reach) scroll_ = position_ - reach;
  // After a deletion near the end, show as much of the text as fits.
  scroll_ = std::min(scroll_, text_.size() > width ? text_.size() - width : 0);
}

void InputField::Draw(Screen& screen, int column, int row) const {
  std::string shown;
  std::u32string_view part = std::u32string_view(text_).substr(std::min(scroll_, text_.size()));
  for (char32_t ch : part.substr(0, static_cast<std::size_t>(width_)))
    shown.push_back(static_cast<char>(localeText_ ? UnicodeToCp437(ch).value_or(ScreenStandIn) : ch));
  shown.resize(static_cast<std::size_t>(width_), ' ');
  PutText(screen, column, row, shown, look::Field);
}

}  // namespace zv::toolkit
