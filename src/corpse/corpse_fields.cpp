#include "corpse/corpse_fields.h"

#include "platform/cp437.h"

namespace zv {

// clang-format off
const std::array<CorpseField, 4> CorpseFieldTable = {{
    {'K', "`$(`0K`$) `!Corpse Record #  `%: ", 4, "`!", &CorpseRecord::CorpseRecordNumber,
     "  `0The `#Corpse Record Number `0field is display-only.  I don't see ", {}},
    {'L', "`$(`0L`$) `!Corpse Real Name `%: ", 5, "`!", &CorpseRecord::RealName,
     "  `0The Corpse's KARN Real Name field is display-only.  I don't see ", {}},
    // The title is the player editor's, word for word.
    {'M', "`$(`0M`$) `!Corpse KARN Name `%: ", 6, "`$", &CorpseRecord::KarnName, nullptr,
     {" Player Karn Name Change ", "Enter Corpse's KARN Name"}},
    {'N', "`$(`0N`$) `!# of Desecrations`%: ", 7, "`@", &CorpseRecord::Desecrations, nullptr,
     {" Desecrations Change ", "Enter # of Desecrations Today (0-25)?", 0, 25}},
}};
// clang-format on

const CorpseField* FindCorpseField(char key) {
  key = UpperAscii(key);
  for (const CorpseField& field : CorpseFieldTable)
    if (field.key == key) return &field;
  return nullptr;
}

std::string CorpseValueText(const CorpseRecord& r, const CorpseField& field) {
  return field.colour + FieldText(r, field.member);
}

}  // namespace zv
