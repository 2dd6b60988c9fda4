#include "terminal/notice.h"

#include <sstream>

#include "platform/screen.h"
#include "terminal/shown_rows.h"

namespace zv {
namespace {

// Appends text to lines, broken at blanks so that no line is wider than width;
// a word wider than the whole width is cut.
void Wrap(const std::string& text, std::size_t width, std::vector<std::string>& lines) {
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> SmallWindowNotice(int columns, int rows) {
  std::vector<std::string> lines;
  std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
  Wrap("ZEROVIRO needs a window of at least " + std::to_string(Screen::Columns) + " x " +
           std::to_string(MinimumTerminalRows) + ";",
       width, lines);
  Wrap("this one is " + std::to_string(columns) + " x " + std::to_string(rows) + ". Please enlarge it.", width,
       lines);
  if (rows >= 0 && lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  return lines;
}

}  // namespace zv
