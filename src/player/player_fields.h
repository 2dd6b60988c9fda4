// The fifteen fields of the player editor, one row each: where the field
// stands on the screen, how its value is shown, how it is edited, what New
// Day does with it, and its name and kind in the export. The export, --check
// and New Day read them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/player_record.h"
#include "editor/field_access.h"
#include "editor/field_rules.h"

namespace zv {

enum class ValueRule {
  AsStored,         // colour, then the name or the plain number
  NoneOrDecimal,    // 0 shows "None"; else colour and the plain number
  NoneOrThousands,  // 0 shows "None"; else colour and the number with separators
  YesOrNope,        // any byte but 0 shows "Yes! "; 0 shows "Nope!"
};

struct PlayerField {
  char key;             // also its command key
  const char* name;     // in the export, --check's findings and a script's edits
  FieldKind kind;
  Editing editing;
  const char* label;    // written before the value, with its colour codes
  int labelColumn;
  int row;
  int valueColumn;      // the label's column plus its visible width
  ValueRule rule;
  const char* colour;   // the value's colour code
  FieldMember<PlayerRecord> member;
  int blankCells;       // cleared before the value is drawn again in place
  FieldDialog dialog;   // none for the toggled fairy flag
  ResetRule reset;      // New Day's check of the field
};

// One row for each field of the record, in screen order, which is also the
// order in which the screen draws them.
inline constexpr std::size_t PlayerFieldCount = FieldCount<PlayerRecord>();
extern const std::array<PlayerField, PlayerFieldCount> PlayerFieldTable;

// The field of a key, upper-cased first; nullptr for any other key.
const PlayerField* FindPlayerField(char key);
// The field of a name ("wisdom_points"); nullptr for any other name.
const PlayerField* FindPlayerFieldNamed(std::string_view name);

// New Day on a record, without a word: every check of the table in its
// order. A KARN Player # of 160 or less and the names stay as they are.
void NewDayOnFile(PlayerRecord& player);

// The value text of a field of a record, with its colour codes.
std::string PlayerValueText(const PlayerRecord& r, const PlayerField& field);

}  // namespace zv
