// Helpers for driving dialogs on the virtual machine and reading them back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "support/virtual_machine.h"
#include "toolkit/window.h"

namespace zv::test {

inline constexpr Key Enter = Key::Char(13);
inline constexpr Key Escape = Key::Char(27);
inline constexpr Key Tab = Key::Char(9);
inline constexpr Key Backspace = Key::Char(8);
inline constexpr Key ShiftTab = Key::Extended(scan::ShiftTab);
inline constexpr Key Up = Key::Extended(scan::Up);
inline constexpr Key Down = Key::Extended(scan::Down);
inline constexpr Key Left = Key::Extended(scan::Left);
inline constexpr Key Right = Key::Extended(scan::Right);
inline constexpr Key Home = Key::Extended(scan::Home);
inline constexpr Key End = Key::Extended(scan::End);
inline constexpr Key Delete = Key::Extended(scan::Del);
inline constexpr Key AltO = Key::Extended(scan::AltO);
inline constexpr Key AltC = Key::Extended(scan::AltC);
inline constexpr Key AltY = Key::Extended(scan::AltY);
inline constexpr Key AltN = Key::Extended(scan::AltN);
inline constexpr Key AltUp = Key::Extended(scan::AltUp);
inline constexpr Key AltDown = Key::Extended(scan::AltDown);

// A script step: either a key or a typed text.
struct Stroke {
  Stroke(Key k) : key(k) {}
  Stroke(const char* t) : text(t) {}
  Key key{};
  std::string text;
};

inline void Script(VirtualMachine& vm, const std::vector<Stroke>& strokes) {
  for (const Stroke& s : strokes) {
    if (s.text.empty())
      vm.keys.Push(s.key);
    else
      vm.keys.Type(s.text);
  }
}

// Everything a dialog must leave as it found it.
struct ScreenState {
  std::vector<Cell> cells;
  int column = 0, row = 0;
  bool cursorVisible = false;
  std::uint8_t attribute = 0;
  bool operator==(const ScreenState&) const = default;
};

inline ScreenState Capture(const Screen& screen) {
  ScreenState state;
  for (int r = 1; r <= Screen::Rows; ++r)
    for (int c = 1; c <= Screen::Columns; ++c) state.cells.push_back(screen.At(c, r));
  state.column = screen.CursorColumn();
  state.row = screen.CursorRow();
  state.cursorVisible = screen.CursorVisible();
  state.attribute = screen.Attribute();
  return state;
}

// A screen where every cell differs from its neighbours in character and colour.
inline void FillWithPattern(VirtualMachine& vm, bool cursorVisible = true) {
  for (int r = 1; r <= Screen::Rows; ++r)
    for (int c = 1; c <= Screen::Columns; ++c)
      vm.screen.Put(c, r, Cell{static_cast<std::uint8_t>('!' + (c * 7 + r * 3) % 90),
                               static_cast<std::uint8_t>((c * 11 + r * 5) & 0xFF)});
  vm.screen.SetAttribute(MakeAttribute(Yellow, Magenta));
  vm.screen.MoveCursor(11, 7);
  vm.screen.SetCursorVisible(cursorVisible);
}

inline std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// A rectangle of the screen as UTF-8 text, one line per row, ending in "\n".
inline std::string Picture(const Screen& screen, int left, int top, int right, int bottom) {
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) out += Utf8(Cp437ToUnicode(screen.At(c, r).ch));
    out += '\n';
  }
  return out;
}

struct Position {
  int column = 0, row = 0;
  bool operator==(const Position&) const = default;
};

// Where text first stands on the screen, reading row by row.
inline std::optional<Position> Find(const Screen& screen, std::string_view text) {
  for (int r = 1; r <= Screen::Rows; ++r) {
    std::size_t at = screen.RowText(r).find(text);
    if (at != std::string::npos) return Position{static_cast<int>(at) + 1, r};
  }
  return std::nullopt;
}

// A window's frame on the screen.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// The frame whose top-left corner stands at (column, row).
inline Box FrameAt(const Screen& screen, int column, int row) {
  Box box{column, row, column, row};
  while (box.right < Screen::Columns && screen.At(box.right, row).ch != 0xBB) ++box.right;
  while (box.bottom < Screen::Rows && screen.At(column, box.bottom).ch != 0xC8) ++box.bottom;
  return box;
}

// The first frame found, reading row by row.
inline std::optional<Box> FindWindow(const Screen& screen) {
  for (int r = 1; r <= Screen::Rows; ++r)
    for (int c = 1; c <= Screen::Columns; ++c)
      if (screen.At(c, r).ch == 0xC9) return FrameAt(screen, c, r);
  return std::nullopt;
}

// The frame with this title in its top border.
inline std::optional<Box> FindWindowTitled(const Screen& screen, std::string_view title) {
  std::optional<Position> at = Find(screen, title);
  if (!at) return std::nullopt;
  int left = at->column;
  while (left > 1 && screen.At(left, at->row).ch != 0xC9) --left;
  return FrameAt(screen, left, at->row);
}

// The colours of a rectangle, one letter per cell: "#" frame, "." window
// body and title, "F" field, "b" button, "B" highlighted button, "k" a button's
// hot key, "s" shadow, " " the screen's default colours, "?" anything else.
inline std::string ColourPicture(const Screen& screen, int left, int top, int right, int bottom) {
  namespace look = toolkit::look;
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      std::uint8_t a = screen.At(c, r).attr;
      out += a == look::Frame ? '#' : a == look::Body ? '.' : a == look::Field ? 'F' : a == look::Button ? 'b'
           : a == look::HighlightedButton ? 'B' : a == look::HotKey ? 'k' : a == look::Shadow ? 's'
           : a == Cell{}.attr ? ' ' : '?';
    }
    out += '\n';
  }
  return out;
}

// Names the cases of a table after their name field.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
  return c.param.name;
}

// Prints a case as its name in failure messages instead of its bytes. A
// table's file brings it in with `using test::PrintTo;` beside its cases.
template <class Case>
  requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace zv::test
