// The four fields of the corpse editor, one row each: where the field stands,
// how its value is shown, and what its key does (a dialog, or a notice that
// the field is display-only).
#pragma once

#include <array>
#include <string>

#include "data/corpse_record.h"
#include "editor/field_access.h"

namespace zv {

// Every label starts at column 3 and is 23 cells wide.
constexpr int CorpseLabelColumn = 3;
constexpr int CorpseValueColumn = 26;

struct CorpseField {
  char key;            // also its command key
  const char* label;   // written before the value, with its colour codes
  int row;
  const char* colour;  // the value's colour code, before the name or the plain number
  FieldMember<CorpseRecord> member;
  const char* noticeLine;  // display-only: the notice's first line
  FieldDialog dialog;      // edited: its dialog
};

extern const std::array<CorpseField, 4> CorpseFieldTable;

// The field of a key, upper-cased first; nullptr for any other key.
const CorpseField* FindCorpseField(char key);

// The value text of a field of a record, with its colour codes.
std::string CorpseValueText(const CorpseRecord& r, const CorpseField& field);

}  // namespace zv
