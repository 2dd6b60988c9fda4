#include "toolkit/input_field.h"

#include <algorithm>

#include "toolkit/window.h"

namespace zv::toolkit {

InputField::InputField(std::string text, std::size_t maxLength, int width, Filter accepts, bool upperCase)
    : maxLength_(maxLength), width_(std::max(width, 1)), accepts_(accepts), upperCase_(upperCase) {
  text.resize(std::min(text.size(), maxLength_));
  SetText(std::move(text));
}

void InputField::SetText(std::string text) {
  text_ = std::move(text);
  position_ = text_.size();
  KeepPositionVisible();
}

InputField::Outcome InputField::Edit(Key key) {
  if (key.ch == 0) {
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
  } else if (key.ch == 8) {
    if (position_ > 0) text_.erase(--position_, 1);
  } else if (IsText(key.ch)) {
    if (text_.size() >= maxLength_ || (accepts_ && !accepts_(key.ch))) return Outcome::Refused;
    std::uint8_t ch = upperCase_ && key.ch >= 'a' && key.ch <= 'z' ? static_cast<std::uint8_t>(key.ch - 'a' + 'A') : key.ch;
    text_.insert(position_++, 1, static_cast<char>(ch));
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
  std::string shown = text_.substr(std::min(scroll_, text_.size()), static_cast<std::size_t>(width_));
  shown.resize(static_cast<std::size_t>(width_), ' ');
  PutText(screen, column, row, shown, look::Field);
}

}  // namespace zv::toolkit
