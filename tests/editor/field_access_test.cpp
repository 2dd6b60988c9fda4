#include <gtest/gtest.h>

#include "data/corpse_record.h"
#include "data/player_record.h"
#include "editor/field_access.h"
#include "support/records.h"

namespace zv {
namespace {

TEST(FieldAccess, NumbersWidenByTheirTypesSign) {
  PlayerRecord r;
  r.VisitsToday = 255;
  r.StrengthPoints = -32768;
  r.WisdomPoints = -2147483647 - 1;
  EXPECT_EQ(FieldNumber<PlayerRecord>(r, &PlayerRecord::VisitsToday), 255);
  EXPECT_EQ(FieldNumber<PlayerRecord>(r, &PlayerRecord::StrengthPoints), -32768);
  EXPECT_EQ(FieldNumber<PlayerRecord>(r, &PlayerRecord::WisdomPoints), -2147483647 - 1);
  EXPECT_EQ(FieldText<PlayerRecord>(r, &PlayerRecord::VisitsToday), "255");
  EXPECT_EQ(FieldText<PlayerRecord>(r, &PlayerRecord::StrengthPoints), "-32768");
}

// A number keeps the low bits that fit its field, and only that field changes;
// a text field takes no number.
TEST(FieldAccess, NumbersAreStoredInTheFieldsWidthKeepingTheLowBits) {
  struct Case {
    FieldMember<PlayerRecord> field;
    std::int32_t number;
    std::int32_t stored;
  };
  const Case cases[] = {
      {&PlayerRecord::DefensePoints, -8000, -8000},
      {&PlayerRecord::WisdomPoints, 500000000, 500000000},
      {&PlayerRecord::WisdomPoints, -2147483647 - 1, -2147483647 - 1},
      {&PlayerRecord::VisitsToday, 255, 255},
      {&PlayerRecord::VisitsToday, 256 + 7, 7},
      {&PlayerRecord::VisitsToday, -1, 255},
      {&PlayerRecord::StrengthPoints, 32768, -32768},
      {&PlayerRecord::StrengthPoints, 0x12345, 0x2345},
      {&PlayerRecord::StrengthPoints, -32769, 32767},
      {&PlayerRecord::RealName, 65, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "field " << c.field.index() << ", " << c.number);
    PlayerRecord r;
    StoreNumber<PlayerRecord>(r, c.field, c.number);
    EXPECT_EQ(FieldNumber<PlayerRecord>(r, c.field), c.stored);
    std::visit([&](auto member) { r.*member = {}; }, c.field);
    EXPECT_EQ(r, PlayerRecord{}) << "another field changed";
  }
  CorpseRecord corpse;
  StoreNumber<CorpseRecord>(corpse, &CorpseRecord::Desecrations, 25);
  EXPECT_EQ(corpse.Desecrations, 25);
  StoreNumber<CorpseRecord>(corpse, &CorpseRecord::Desecrations, 256 + 30);
  EXPECT_EQ(corpse.Desecrations, 30);
}

TEST(FieldAccess, TextIsCutToTheFieldAndAnUnchangedTextLeavesTheFieldAsStored) {
  PlayerRecord r = test::PlayerWithOverlongName();
  const PlayerRecord before = r;
  StoreText<PlayerRecord>(r, &PlayerRecord::RealName, r.RealName.Text());
  EXPECT_EQ(r, before);
  StoreText<PlayerRecord>(r, &PlayerRecord::KarnName, std::string(30, 'k'));
  EXPECT_EQ(r.KarnName.Text(), std::string(20, 'k'));
  StoreText<PlayerRecord>(r, &PlayerRecord::RealName, "Olaf");
  EXPECT_EQ(r.RealName.length, 4);
}

}  // namespace
}  // namespace zv
