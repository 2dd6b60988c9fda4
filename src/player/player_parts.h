// The player editor's parts: its screen, its field commands, its search and
// New Day, and what the shared editor pieces need to know of it.
#pragma once

#include <array>
#include <string>

#include "data/database.h"
#include "editor/editor.h"
#include "editor/program.h"
#include "player/player_editor.h"

namespace zv {

// The screen (player_screen.cpp).
void DrawPlayerScreen(Program& p);
// The value text of a field key of CurrentPlayer; hides the cursor, so none
// shows once a value has been drawn, also after a dialog has closed.
std::string FormatPlayerValue(Program& p, char key);
std::string PlayerRecordNumberText(Program& p);
// Draws again in place every value of CurrentPlayer whose text differs from
// what shown gives, and the value of key whatever it shows.
void RedrawChangedValues(Program& p, const PlayerRecord& shown, char key = '\0');

// The commands (player_commands.cpp). PlayerFieldKey answers every field
// key: the KARN Player # is guarded, the fairy flag toggles, the others open
// their dialogs.
After PlayerFieldKey(Program& p, char key);
After EditPlayerField(Program& p, char key);
After ToggleRescuedByFairy(Program& p);
After KarnNumberGate(Program& p);

// The search (player_search.cpp) and New Day (new_day.cpp).
After FindPlayer(Program& p);
After NewDayForPlayer(Program& p);

SearchBatch PlayerSearchBatch(Database& db, std::uint16_t first);

// The keys besides the field keys (player_editor.cpp), and where the screen
// shows them.
extern const std::array<Command, 4> PlayerCommands;
inline constexpr CommandLines PlayerCommandLines{
    .leftColumn = 3,
    .rightColumn = 40,
    .firstRow = 16,
    .quitLine = "`$    Input key to change, or `%Q `$to quit and save.",
};

}  // namespace zv
