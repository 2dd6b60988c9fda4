#include "toolkit/window.h"

#include <algorithm>

namespace zv::toolkit {

namespace {

// CP437 double-line frame pieces.
constexpr std::uint8_t TopLeft = 0xC9, TopRight = 0xBB, BottomLeft = 0xC8, BottomRight = 0xBC;
constexpr std::uint8_t Horizontal = 0xCD, Vertical = 0xBA;

// The shadow falls two columns to the right and one row below.
constexpr int ShadowColumns = 2;
constexpr int ShadowRows = 1;

// Where a window of `size` cells starts along one screen dimension.
int Place(int requested, int size, int screenSize) {
  if (requested == 0) return (screenSize - size) / 2 + 1;
  return std::clamp(requested, 1, std::max(1, screenSize - size + 1));
}

}  // namespace

void PutText(Screen& screen, int column, int row, std::string_view text, std::uint8_t attr) {
  for (char ch : text) screen.Put(column++, row, Cell{static_cast<std::uint8_t>(ch), attr});
}

int CentredStart(int left, int right, int width) { return left + (right - left + 1 - width) / 2; }

SavedArea::SavedArea(const Screen& screen, int left, int top, int right, int bottom)
    : left_(std::max(left, 1)),
      top_(std::max(top, 1)),
      right_(std::min(right, Screen::Columns)),
      bottom_(std::min(bottom, Screen::Rows)) {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) cells_.push_back(screen.At(c, r));
}

void SavedArea::PutBack(Screen& screen) const {
  auto cell = cells_.begin();
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) screen.Put(c, r, *cell++);
}

Window::Window(Machine& m, int column, int row, int width, int height, std::string_view title)
    : screen_(m.screen),
      left_(Place(column, width, Screen::Columns)),
      top_(Place(row, height, Screen::Rows)),
      width_(width),
      height_(height),
      saved_(m.screen, left_, top_, left_ + width - 1 + ShadowColumns, top_ + height - 1 + ShadowRows),
      cursorColumn_(m.screen.CursorColumn()),
      cursorRow_(m.screen.CursorRow()),
      cursorVisible_(m.screen.CursorVisible()) {
  // Shadow first: the cells right of and below the window, darkened in place.
  auto darken = [this](int c, int r) {
    if (c < 1 || c > Screen::Columns || r < 1 || r > Screen::Rows) return;
    screen_.Put(c, r, Cell{screen_.At(c, r).ch, look::Shadow});
  };
  for (int r = top_ + ShadowRows; r <= Bottom() + ShadowRows; ++r)
    for (int c = Right() + 1; c <= Right() + ShadowColumns; ++c) darken(c, r);
  for (int r = Bottom() + 1; r <= Bottom() + ShadowRows; ++r)
    for (int c = left_ + ShadowColumns; c <= Right(); ++c) darken(c, r);

  for (int r = top_; r <= Bottom(); ++r) {
    bool edge = r == top_ || r == Bottom();
    for (int c = left_; c <= Right(); ++c) {
      std::uint8_t ch = ' ';
      if (c == left_)
        ch = r == top_ ? TopLeft : r == Bottom() ? BottomLeft : Vertical;
      else if (c == Right())
        ch = r == top_ ? TopRight : r == Bottom() ? BottomRight : Vertical;
      else if (edge)
        ch = Horizontal;
      bool frame = edge || c == left_ || c == Right();
      screen_.Put(c, r, Cell{ch, frame ? look::Frame : look::Body});
    }
  }

  // The title sits centred in the top border with at least one frame piece on
  // each side, cut if the window is too narrow for it.
  title = title.substr(0, std::min(title.size(), MaxLabelLength));
  title = title.substr(0, static_cast<std::size_t>(std::clamp(width_ - 4, 0, static_cast<int>(title.size()))));
  PutText(screen_, CentredStart(left_, Right(), static_cast<int>(title.size())), top_, title, look::Title);
}

void Window::Write(int column, int row, std::string_view text, std::uint8_t attr) {
  for (char ch : text) {
    if (column > left_ && column < Right() && row > top_ && row < Bottom())
      screen_.Put(column, row, Cell{static_cast<std::uint8_t>(ch), attr});
    ++column;
  }
}

void Window::Close() {
  saved_.PutBack(screen_);
  screen_.MoveCursor(cursorColumn_, cursorRow_);
  screen_.SetCursorVisible(cursorVisible_);
}

Key ReadButtonKey(Keyboard& keyboard) {
  for (;;) {
    Key key = keyboard.ReadTextKey();
    if (!key.pasted) return AltFromEightBit(key);
  }
}

int ButtonRow::Width() const {
  int count = static_cast<int>(labels_.size());
  return count * ButtonWidth + (count - 1) * Gap;
}

void ButtonRow::Draw(Screen& screen, const Window& window, int row, std::size_t highlighted, bool focused) const {
  int column = CentredStart(window.Left(), window.Right(), Width());
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    std::string_view label = labels_[i];
    std::uint8_t attr = i == highlighted ? look::HighlightedButton : look::Button;
    int labelStart = column + (ButtonWidth - static_cast<int>(label.size())) / 2;
    int labelEnd = labelStart + static_cast<int>(label.size());
    // A blank between each mark and the label, the marks kept on the button.
    int markLeft = std::max(column, labelStart - 2);
    int markRight = std::min(column + ButtonWidth - 1, labelEnd + 1);
    bool marked = focused && i == highlighted;
    for (int c = column; c < column + ButtonWidth; ++c) {
      std::size_t at = static_cast<std::size_t>(c - labelStart);
      bool inLabel = c >= labelStart && at < label.size();
      std::uint8_t ch = inLabel ? static_cast<std::uint8_t>(label[at]) : ' ';
      if (marked && !inLabel && c == markLeft) ch = FocusLeft;
      if (marked && !inLabel && c == markRight) ch = FocusRight;
      screen.Put(c, row, Cell{ch, inLabel && at == 0 ? look::HotKey : attr});
    }
    column += ButtonWidth + Gap;
  }
}

}  // namespace zv::toolkit
