// What every dialog window is made of: the frame with its title and shadow,
// the buttons, and the saving and putting back of what the window covers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace zv::toolkit {

// The look of all dialogs: a LightGray window with a Blue double-line frame,
// Black text, Black-on-Green buttons and a dark shadow right and below.
namespace look {
constexpr std::uint8_t Body = MakeAttribute(Black, LightGray);
// Blue, not the traditional White: White on LightGray is nearly white on white
// in most terminals' palettes, Blue stands out on LightGray in all of them.
constexpr std::uint8_t Frame = MakeAttribute(Blue, LightGray);
constexpr std::uint8_t Title = MakeAttribute(Black, LightGray);
constexpr std::uint8_t Field = MakeAttribute(White, Blue);
constexpr std::uint8_t Button = MakeAttribute(Black, Green);
constexpr std::uint8_t HighlightedButton = MakeAttribute(White, Green);
constexpr std::uint8_t HotKey = MakeAttribute(Yellow, Green);
// The shadow keeps the characters beneath it and darkens them.
constexpr std::uint8_t Shadow = MakeAttribute(DarkGray, Black);
}  // namespace look

// Blank columns between the frame and the window's contents, on each side.
constexpr int Margin = 2;
// The widest window: the whole screen.
constexpr int MaxWindowWidth = Screen::Columns;
// The widest content a window can hold.
constexpr int MaxContentWidth = MaxWindowWidth - 2 - 2 * Margin;
// Prompts and titles longer than this are cut.
constexpr std::size_t MaxLabelLength = 80;

// The area covered by a window, its shadow included, as it was before.
class SavedArea {
 public:
  SavedArea(const Screen& screen, int left, int top, int right, int bottom);
  void PutBack(Screen& screen) const;

 private:
  int left_, top_, right_, bottom_;
  std::vector<Cell> cells_;
};

// A framed window with a shadow, drawn when constructed. Close() puts back
// the screen area and the cursor state found when it opened.
class Window {
 public:
  // width and height include the frame; column and row as for the dialogs.
  Window(Machine& m, int column, int row, int width, int height, std::string_view title);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return left_ + width_ - 1; }
  int Bottom() const { return top_ + height_ - 1; }
  // First column of the contents, inside frame and margin.
  int ContentLeft() const { return left_ + 1 + Margin; }

  // Writes text in the window's colours, never beyond the inside of the frame.
  void Write(int column, int row, std::string_view text, std::uint8_t attr = look::Body);
  void Close();

 private:
  Screen& screen_;
  int left_, top_, width_, height_;
  SavedArea saved_;
  int cursorColumn_, cursorRow_;
  bool cursorVisible_;
};

// A row of equally wide buttons centred in a window. A button's hot key is
// the first letter of its label, marked in its own colour.
class ButtonRow {
 public:
  static constexpr int ButtonWidth = 10;
  static constexpr int Gap = 2;
  // The marks either side of the focused button's label: "►" and "◄", ">" and
  // "<" where the terminal cannot show those. Characters, not colours, so the
  // focus shows on a terminal without colours or bold as well.
  static constexpr std::uint8_t FocusLeft = 0x10, FocusRight = 0x11;

  explicit ButtonRow(std::vector<std::string_view> labels) : labels_(std::move(labels)) {}
  int Width() const;
  // Draws the buttons centred on the given row; highlighted is the index of
  // the button that Enter would press. focused: that button also has the
  // focus (a Tab reached it, or the dialog has nothing else), rather than a
  // field whose text Enter would take.
  void Draw(Screen& screen, const Window& window, int row, std::size_t highlighted, bool focused) const;

 private:
  std::vector<std::string_view> labels_;
};

// Puts text on the screen from column on, in one attribute, clipped at the screen's edge.
void PutText(Screen& screen, int column, int row, std::string_view text, std::uint8_t attr);

// A key for a dialog's buttons, where no text is typed: pasted text is passed
// over, and a letter a terminal sent for Alt by the eighth bit is that Alt key.
Key ReadButtonKey(Keyboard& keyboard);

// Column of the first of `width` cells centred in [left, right].
int CentredStart(int left, int right, int width);

}  // namespace zv::toolkit
