#include "player/player_editor.h"

#include "player/player_fields.h"
#include "player/player_parts.h"

namespace zv {

constinit const Editor PlayerEditor{
    .fileName = "VARKPLAY.DAT",
    .index = &Database::CurrentPlayerIndex,
    .resolveFileName = ResolvePlayerFileName,
    .count = CountPlayers,
    .readCurrent = ReadCurrentPlayer,
    .writeCurrent = WriteCurrentPlayer,
    .readSearchBatch = PlayerSearchBatch,
    .searchTitle = " Player Search ",
    .searchErrorTitle = " Search Error! ",
    .drawScreen = DrawPlayerScreen,
};

// clang-format off
const std::array<Command, 4> PlayerCommands = {{
    {'X', "`2(`0X`2) `%Search by Name", FindPlayer},
    {']', "`2(`0]`2) `%Advance to Next Record", [](Program& p) { return StepRecord(p, PlayerEditor, Step::Next); }},
    {'[', "`2(`0[`2) `%Back Up One Record", [](Program& p) { return StepRecord(p, PlayerEditor, Step::Previous); }},
    {'*', "`2(`0*`2) `%New Day For Player", NewDayForPlayer},
}};
// clang-format on

void RunPlayerEditor(Program& p) {
  DrawPlayerScreen(p);
  RunCommands(p, PlayerEditor, FieldKeys(PlayerFieldTable), PlayerFieldKey, PlayerCommands);
}

}  // namespace zv
