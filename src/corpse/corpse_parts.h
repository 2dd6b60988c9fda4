// The corpse editor's parts: its screen, its commands, its search, and what
// the shared editor pieces need to know of it.
#pragma once

#include <array>
#include <string>

#include "corpse/corpse_editor.h"
#include "data/database.h"
#include "editor/editor.h"
#include "editor/program.h"

namespace zv {

// The screen (corpse_screen.cpp).
void DrawCorpseScreen(Program& p);
// The value text of a field key of CurrentCorpse; hides the cursor.
std::string FormatCorpseValue(Program& p, char key);
std::string CorpseRecordNumberText(Program& p);

// The commands (corpse_commands.cpp). CorpseFieldKey answers every field
// key: a display-only field gives its notice, the others open their dialogs.
After CorpseFieldKey(Program& p, char key);
void DisplayOnlyNotice(Program& p, char key);
After EditCorpseField(Program& p, char key);
After ResetCorpseValues(Program& p);

// The search (corpse_search.cpp).
After FindCorpse(Program& p);

SearchBatch CorpseSearchBatch(Database& db, std::uint16_t first);

// The keys besides the field keys (corpse_editor.cpp), and where the screen
// shows them. The quit line leaves light green set.
extern const std::array<Command, 4> CorpseCommands;
inline constexpr CommandLines CorpseCommandLines{
    .leftColumn = 3,
    .rightColumn = 35,
    .firstRow = 13,
    .quitLine = "`$    Input key to change, or `%Q `$to quit and save. `0",
};

}  // namespace zv
