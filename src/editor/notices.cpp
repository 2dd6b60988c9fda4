#include "console/color_text.h"
#include "editor/editor.h"

namespace zv {
namespace {

constexpr std::uint32_t NoticePauseMs = 3000;

}  // namespace

void MoreNoticeThenPause(Machine& m, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) WriteColorLine(m, line);
  m.clock.Delay(NoticePauseMs);
}

void NoticeThenPause(Machine& m, int column, std::initializer_list<std::string_view> lines) {
  MoveCursor(m, column, NoticeRow);
  MoreNoticeThenPause(m, lines);
}

}  // namespace zv
