#include "console/color_text.h"
#include "console/key_input.h"
#include "editor/editor.h"

namespace zv {
namespace {

constexpr int NoticeRow = 24;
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

bool RunCommands(Program& p, const Editor& e, std::string_view allowed, const std::function<After(char key)>& act) {
  for (;;) {
    char key = ReadAllowedKey(p.machine, allowed);
    if (key == 'Q') return true;
    if (act(key) == After::FileEmptied) {
      MoveCursor(p.machine, 1, NoticeRow);
      WriteColorLine(p.machine, std::string("  `@") + e.fileName + " holds no records yet.");
      return false;
    }
  }
}

}  // namespace zv
