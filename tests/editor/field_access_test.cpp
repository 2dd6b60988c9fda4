#include <gtest/gtest.h>

#include "data/demo_data.h"
#include "editor/field_access.h"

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

TEST(FieldAccess, NumbersAreStoredInTheFieldsWidth) {
  CorpseRecord r;
  StoreNumber<CorpseRecord>(r, &CorpseRecord::Desecrations, 25);
  EXPECT_EQ(r.Desecrations, 25);
  PlayerRecord p;
  StoreNumber<PlayerRecord>(p, &PlayerRecord::DefensePoints, -8000);
  EXPECT_EQ(p.DefensePoints, -8000);
  StoreNumber<PlayerRecord>(p, &PlayerRecord::WisdomPoints, 500000000);
  EXPECT_EQ(p.WisdomPoints, 500000000);
}

TEST(FieldAccess, TextIsCutToTheFieldAndAnUnchangedTextLeavesTheFieldAsStored) {
  PlayerRecord r = DemoPlayers()[7];  // its name's length byte says 60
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
