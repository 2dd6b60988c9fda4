#include "toolkit/text_window.h"

#include <algorithm>

namespace zv::toolkit {

namespace {

// Frame, blank row, the lines, blank row, buttons, frame.
constexpr int RowsAroundLines = 5;
constexpr std::size_t MaxLines = Screen::Rows - RowsAroundLines;

int WidthFor(const std::vector<std::string>& lines, std::string_view title, const ButtonRow& buttons) {
  int content = std::max(buttons.Width(), static_cast<int>(title.size()) + 2);
  for (const std::string& line : lines) content = std::max(content, static_cast<int>(line.size()));
  return std::min(content + 2 + 2 * Margin, MaxWindowWidth);
}

}  // namespace

std::vector<std::string> DialogLines(std::string_view text) {
  constexpr auto width = static_cast<std::size_t>(MaxContentWidth);
  std::vector<std::string> lines;
  for (;;) {
    std::size_t bar = text.find('|');
    std::string_view piece = text.substr(0, bar);
    while (piece.size() > width) {
      std::size_t blank = piece.substr(0, width + 1).rfind(' ');
      std::size_t cut = blank == std::string_view::npos || blank == 0 ? width : blank;
      lines.emplace_back(piece.substr(0, cut));
      piece.remove_prefix(cut);
      if (cut == blank) piece.remove_prefix(1);  // the blank the line broke at
    }
    lines.emplace_back(piece);
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  if (lines.size() > MaxLines) lines.resize(MaxLines);
  return lines;
}

TextWindow::TextWindow(Machine& m, std::string_view title, std::string_view text, ButtonRow buttons)
    : m_(m),
      buttons_(std::move(buttons)),
      lines_(DialogLines(text)),
      window_(m, 0, 0, WidthFor(lines_, title, buttons_), static_cast<int>(lines_.size()) + RowsAroundLines, title) {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    window_.Write(window_.ContentLeft(), window_.Top() + 2 + static_cast<int>(i), lines_[i]);
  m.screen.SetCursorVisible(false);
}

void TextWindow::DrawButtons(std::size_t highlighted) {
  buttons_.Draw(m_.screen, window_, window_.Bottom() - 1, highlighted, true);
}

}  // namespace zv::toolkit
