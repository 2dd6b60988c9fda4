#include "platform/screen.h"

#include <stdexcept>

namespace zv {

Screen::Screen() { Clear(); }

void Screen::SetForeground(int foreground) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (foreground & 0x0F));
}

void Screen::SetBackground(int background) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((background & 0x07) << 4));
}

void Screen::SetBlink(bool blink) {
  attribute_ = static_cast<std::uint8_t>(blink ? (attribute_ | 0x80) : (attribute_ & 0x7F));
}

void Screen::MoveCursor(int column, int row) {
  if (column < 1 || column > Columns || row < 1 || row > Rows) return;
  column_ = column;
  row_ = row;
  ++version_;
}

void Screen::SetCursorVisible(bool visible) {
  if (cursorVisible_ == visible) return;
  cursorVisible_ = visible;
  ++version_;
}

void Screen::Clear() {
  cells_.fill(Cell{' ', attribute_});
  column_ = 1;
  row_ = 1;
  ++version_;
}

void Screen::ClearToEndOfRow() {
  for (int c = column_; c <= Columns; ++c) CellAt(c, row_) = Cell{' ', attribute_};
  ++version_;
}

void Screen::Scroll() {
  for (int r = 1; r < Rows; ++r)
    for (int c = 1; c <= Columns; ++c) CellAt(c, r) = CellAt(c, r + 1);
  for (int c = 1; c <= Columns; ++c) CellAt(c, Rows) = Cell{' ', attribute_};
}

void Screen::NextRow() {
  if (row_ == Rows)
    Scroll();
  else
    ++row_;
}

void Screen::Write(std::uint8_t ch) {
  if (writeLog_) writeLog_->push_back(static_cast<char>(ch));
  switch (ch) {
    case 7:
      ++beeps_;
      break;
    case 8:
      if (column_ > 1) --column_;
      break;
    case 10:
      NextRow();
      break;
    case 13:
      column_ = 1;
      break;
    default:
      CellAt(column_, row_) = Cell{ch, attribute_};
      if (column_ == Columns) {
        column_ = 1;
        NextRow();
      } else {
        ++column_;
      }
  }
  ++version_;
}

void Screen::Write(std::string_view bytes) {
  for (char ch : bytes) Write(static_cast<std::uint8_t>(ch));
}

void Screen::LineEnd() {
  Write(13);
  Write(10);
}

const Cell& Screen::At(int column, int row) const {
  if (column < 1 || column > Columns || row < 1 || row > Rows) throw std::out_of_range("Screen::At");
  return cells_[static_cast<std::size_t>((row - 1) * Columns + (column - 1))];
}

void Screen::Put(int column, int row, Cell cell) {
  if (column < 1 || column > Columns || row < 1 || row > Rows) return;
  CellAt(column, row) = cell;
  ++version_;
}

int Screen::TakeBeeps() {
  int taken = beeps_;
  beeps_ = 0;
  return taken;
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= Columns; ++c) text += static_cast<char>(At(c, row).ch);
  return text;
}

std::string Screen::RowAttributes(int row) const {
  std::string attrs;
  for (int c = 1; c <= Columns; ++c) attrs += static_cast<char>(At(c, row).attr);
  return attrs;
}

}  // namespace zv
