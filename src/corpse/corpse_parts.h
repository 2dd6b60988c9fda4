// The corpse editor's parts: its screen, its commands, its search, and what
// the shared editor pieces need to know of it.
#pragma once

#include <string>

#include "data/database.h"
#include "editor/editor.h"
#include "editor/program.h"

namespace zv {

// The screen (corpse_screen.cpp).
void DrawCorpseScreen(Program& p);
// The value text of a field key of CurrentCorpse; hides the cursor.
std::string FormatCorpseValue(Program& p, char key);
std::string CorpseRecordNumberText(Program& p);

// The commands (corpse_commands.cpp).
void DisplayOnlyNotice(Program& p, char key);
After EditCorpseField(Program& p, char key);
After ResetCorpseValues(Program& p);

// The search (corpse_search.cpp).
After FindCorpse(Program& p);

SearchBatch CorpseSearchBatch(Database& db, std::uint16_t first);

inline constexpr Editor CorpseEditor{
    "VARKCORP.DAT",            &Database::CurrentCorpseIndex,  ResolveCorpseFileName,  CountCorpses,
    ReadCurrentCorpse,         WriteCurrentCorpse,             CorpseSearchBatch,      " Corpse Search ",
    " Corpse Search Error! ",  DrawCorpseScreen,
};

}  // namespace zv
