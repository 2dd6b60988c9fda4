// The fifteen fields of the player editor, one row each: where the field
// stands on the screen, how its value is shown, how it is edited, and what
// New Day does with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/player_record.h"
#include "editor/field_access.h"

namespace zv {

enum class ValueRule {
  AsStored,         // colour, then the name or the plain number
  NoneOrDecimal,    // 0 shows "None"; else colour and the plain number
  NoneOrThousands,  // 0 shows "None"; else colour and the number with separators
  YesOrNope,        // any byte but 0 shows "Yes! "; 0 shows "Nope!"
};

// What New Day does with a field it checks: a value below 0 becomes 0, a
// value above the ceiling becomes the ceiling, each with its advisory (none
// when the text is null).
struct NewDayCheck {
  std::int32_t ceiling = 0;
  const char* negativeText = nullptr;
  const char* aboveText = nullptr;
};

struct PlayerField {
  char key;             // also its command key
  const char* label;    // written before the value, with its colour codes
  int labelColumn;
  int row;
  int valueColumn;      // the label's column plus its visible width
  ValueRule rule;
  const char* colour;   // the value's colour code
  FieldMember<PlayerRecord> member;
  int blankCells;       // cleared before the value is drawn again in place
  FieldDialog dialog;   // none for the toggled fairy flag
  NewDayCheck newDay;
};

// In screen order, which is also the order in which the screen draws them.
extern const std::array<PlayerField, 15> PlayerFieldTable;

// The field of a key, upper-cased first; nullptr for any other key.
const PlayerField* FindPlayerField(char key);

// The value text of a field of a record, with its colour codes.
std::string PlayerValueText(const PlayerRecord& r, const PlayerField& field);

}  // namespace zv
