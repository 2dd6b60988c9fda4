// The player editor on the virtual machine, started on a record of a file of
// demo players (or of the records given).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/editor_test_support.h"
#include "player/player_editor.h"

namespace zv::test {

struct PlayerBench : EditorBench<PlayerRecord> {
  explicit PlayerBench(std::uint16_t index, const std::vector<PlayerRecord>& records = DemoPlayers())
      : EditorBench("VARKPLAY.DAT", records) {
    db.CurrentPlayerIndex = index;
    EXPECT_TRUE(ReadCurrentPlayer(db));
  }
  bool Run() { return EditorBench::Run(RunPlayerEditor); }
};

// A row's text from pieces placed at columns.
inline std::string RowText(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

// Row 2 of the screen, centred as the screen centres it.
inline std::string Header(int number, int count) {
  std::string text = "VARKPLAY.DAT Record Number: " + std::to_string(number) + " of " + std::to_string(count);
  return std::string(static_cast<std::size_t>(40 - static_cast<int>(text.size()) / 2 - 1), ' ') + text;
}

inline KeyScript& Backspaces(KeyScript& keys, int count) {
  for (int i = 0; i < count; ++i) keys.Press(BackspaceKey);
  return keys;
}

// Records that differ in their names, for stepping and searching.
inline std::vector<PlayerRecord> NamedPlayers(int count) {
  std::vector<PlayerRecord> players(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    players[static_cast<std::size_t>(i)].RealName.SetText("Player " + std::to_string(i));
    players[static_cast<std::size_t>(i)].KarnName.SetText("P" + std::to_string(i));
  }
  return players;
}

}  // namespace zv::test
