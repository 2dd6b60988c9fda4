// The four fields of the corpse editor, one row each: where the field stands,
// how its value is shown, what its key does (a dialog, or a notice that the
// field is display-only), what the reset does with it, and its name and kind
// in the export. The export, --check and the reset read them from here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/corpse_record.h"
#include "editor/field_access.h"
#include "editor/field_rules.h"

namespace zv {

// Every label starts at column 3 and is 23 cells wide.
constexpr int CorpseLabelColumn = 3;
constexpr int CorpseValueColumn = 26;

struct CorpseField {
  char key;            // also its command key
  const char* name;    // in the export, --check's findings and a script's edits
  FieldKind kind;
  Editing editing;
  const char* label;   // written before the value, with its colour codes
  int row;
  const char* colour;  // the value's colour code, before the name or the plain number
  FieldMember<CorpseRecord> member;
  const char* noticeLine;  // display-only: the notice's first line
  FieldDialog dialog;      // edited: its dialog
  ResetRule reset;         // the reset's check of the field
};

// One row for each field of the record, in screen order.
inline constexpr std::size_t CorpseFieldCount = FieldCount<CorpseRecord>();
extern const std::array<CorpseField, CorpseFieldCount> CorpseFieldTable;

// The field of a key, upper-cased first; nullptr for any other key.
const CorpseField* FindCorpseField(char key);
// The field of a name ("desecrations"); nullptr for any other name.
const CorpseField* FindCorpseFieldNamed(std::string_view name);

// The value text of a field of a record, with its colour codes.
std::string CorpseValueText(const CorpseRecord& r, const CorpseField& field);

}  // namespace zv
