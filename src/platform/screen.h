// The 80 x 25 colour text screen the program is written against: one CP437
// byte and one attribute byte per cell, a cursor and the current colours.
// Everything the program shows goes through here; the terminal backend only
// ever renders a Screen, so every screen can be checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

enum Color : std::uint8_t {
  Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

// Attribute byte: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t MakeAttribute(int foreground, int background, bool blink = false) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) | (blink ? 0x80 : 0));
}

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = MakeAttribute(LightGray, Black);
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;

  Screen();

  // Current colours.
  std::uint8_t Attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  int Foreground() const { return attribute_ & 0x0F; }
  int Background() const { return (attribute_ >> 4) & 0x07; }
  bool Blink() const { return (attribute_ & 0x80) != 0; }
  void SetForeground(int foreground);  // also clears blink, as the DOS console does
  void SetBackground(int background);  // taken modulo 8
  void SetBlink(bool blink);

  // Cursor, 1-based. A move outside the screen leaves the cursor where it is.
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  void MoveCursor(int column, int row);
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible);

  void Clear();            // blanks in the current colours, cursor to 1,1
  void ClearToEndOfRow();  // from the cursor on, in the current colours; cursor stays

  // Writes at the cursor in the current colours. Bytes 7, 8, 10 and 13 are
  // performed, not shown; after column 80 writing goes on at the next row and
  // the screen scrolls up from row 25.
  void Write(std::uint8_t ch);
  void Write(std::string_view bytes);
  void LineEnd();  // carriage return and line feed

  // Raw cell access for the dialog toolkit and the renderer: no cursor, no scrolling.
  const Cell& At(int column, int row) const;
  void Put(int column, int row, Cell cell);

  // Beeps asked for since the renderer last collected them.
  int TakeBeeps();
  int Beeps() const { return beeps_; }

  // Bumped on every change, so the renderer can tell when there is nothing new.
  std::uint64_t Version() const { return version_; }

  // Observation aid for tests and fuzzing: while set, every byte passed to
  // Write is appended to *log, before a control byte is performed, so a check
  // can see exactly what a writer sent. nullptr stops it. The Screen does not
  // own the string; a copy of the Screen logs to the same one.
  void SetWriteLog(std::string* log) { writeLog_ = log; }

  // Test and debugging aids.
  std::string RowText(int row) const;       // 80 CP437 bytes
  std::string RowAttributes(int row) const; // 80 attribute bytes

 private:
  void Scroll();
  void NextRow();
  Cell& CellAt(int column, int row) { return cells_[static_cast<std::size_t>((row - 1) * Columns + (column - 1))]; }

  std::array<Cell, Columns * Rows> cells_{};
  std::uint8_t attribute_ = MakeAttribute(LightGray, Black);
  int column_ = 1;
  int row_ = 1;
  bool cursorVisible_ = true;
  int beeps_ = 0;
  std::uint64_t version_ = 0;
  std::string* writeLog_ = nullptr;
};

}  // namespace zv
