#include "corpse/corpse_fields.h"

#include "platform/cp437.h"

namespace zv {
namespace {

using enum FieldKind;
using enum Editing;

// Each row: key, name, kind, who edits it; label, row and the value's colour;
// the field; the notice of a display-only field; the dialog of an edited one;
// the reset's check (its place among the checks, ceiling, advisory).
// clang-format off
constexpr auto Rows = std::to_array<CorpseField>({
    {'K', "corpse_record_number", Number, DisplayOnly,
     "`$(`0K`$) `!Corpse Record #  `%: ", 4, "`!", &CorpseRecord::CorpseRecordNumber,
     "  `0The `#Corpse Record Number `0field is display-only.  I don't see ", {}, {}},
    {'L', "real_name", Name, DisplayOnly,
     "`$(`0L`$) `!Corpse Real Name `%: ", 5, "`!", &CorpseRecord::RealName,
     "  `0The Corpse's KARN Real Name field is display-only.  I don't see ", {}, {}},
    // The title is the player editor's, word for word.
    {'M', "karn_name", Name, Sysop,
     "`$(`0M`$) `!Corpse KARN Name `%: ", 6, "`$", &CorpseRecord::KarnName, nullptr,
     {" Player Karn Name Change ", "Enter Corpse's KARN Name"}, {}},
    {'N', "desecrations", Number, Sysop,
     "`$(`0N`$) `!# of Desecrations`%: ", 7, "`@", &CorpseRecord::Desecrations, nullptr,
     {" Desecrations Change ", "Enter # of Desecrations Today (0-25)?", 0, 25},
     {1, 0, nullptr, " Resetting the Desecrations field to 0."}},
});
// clang-format on
static_assert(Rows.size() == CorpseFieldCount, "one row for each field of the record");

}  // namespace

const std::array<CorpseField, CorpseFieldCount> CorpseFieldTable = Rows;

const CorpseField* FindCorpseField(char key) {
  key = UpperAscii(key);
  for (const CorpseField& field : CorpseFieldTable)
    if (field.key == key) return &field;
  return nullptr;
}

const CorpseField* FindCorpseFieldNamed(std::string_view name) { return FindFieldNamed(CorpseFieldTable, name); }

std::string CorpseValueText(const CorpseRecord& r, const CorpseField& field) {
  return field.colour + FieldText(r, field.member);
}

}  // namespace zv
