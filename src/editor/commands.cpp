#include "console/color_text.h"
#include "console/key_input.h"
#include "editor/editor.h"

namespace zv {
namespace {

const Command* FindCommand(std::span<const Command> commands, char key) {
  for (const Command& command : commands)
    if (command.key == key) return &command;
  return nullptr;
}

// The cursor is hidden at an editor's prompt, but a terminal that cannot hide
// it shows it: there it waits after the prompt, not after the value an edit
// has just written. It goes back before anything is written, so the screen
// stays as the editor draws it.
char ReadKeyAtPrompt(Machine& m, std::string_view allowed, int promptColumn, int promptRow) {
  const int column = m.screen.CursorColumn(), row = m.screen.CursorRow();
  m.screen.MoveCursor(promptColumn, promptRow);
  char key = ReadAllowedKey(m, allowed);
  m.screen.MoveCursor(column, row);
  return key;
}

}  // namespace

std::string AllowedKeys(std::string_view fieldKeys, std::span<const Command> commands) {
  std::string keys(fieldKeys);
  keys += 'Q';
  for (const Command& command : commands) keys += command.key;
  return keys;
}

void DrawCommandLines(Machine& m, const CommandLines& lines, std::span<const Command> commands) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool left = i % 2 == 0;
    MoveCursor(m, left ? lines.leftColumn : lines.rightColumn, lines.firstRow + static_cast<int>(i / 2));
    // The right command, or a last one alone on its row, ends the line.
    if (left && i + 1 < commands.size())
      WriteColor(m, commands[i].label);
    else
      WriteColorLine(m, commands[i].label);
  }
  WriteColorLine(m, " ");  // the blank row, where the last line left the cursor
  MoveCursor(m, lines.leftColumn, lines.firstRow + static_cast<int>((commands.size() + 1) / 2) + 1);
  WriteColor(m, lines.quitLine);
}

bool RunCommands(Program& p, const Editor& e, std::string_view fieldKeys, After (*editField)(Program&, char key),
                 std::span<const Command> commands) {
  const std::string allowed = AllowedKeys(fieldKeys, commands);
  // The editor's screen is drawn: the cursor stands after its prompt.
  const int promptColumn = p.machine.screen.CursorColumn(), promptRow = p.machine.screen.CursorRow();
  for (;;) {
    char key = ReadKeyAtPrompt(p.machine, allowed, promptColumn, promptRow);
    if (key == 'Q') return true;
    const Command* command = FindCommand(commands, key);
    if ((command ? command->action(p) : editField(p, key)) == After::FileEmptied) {
      MoveCursor(p.machine, 1, NoticeRow);
      WriteColorLine(p.machine, std::string("  `@") + e.fileName + " holds no records yet.");
      return false;
    }
  }
}

}  // namespace zv
