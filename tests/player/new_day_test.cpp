#include <gtest/gtest.h>

#include "player/player_test_support.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

using Lines = std::vector<std::string>;

PlayerRecord WithPoints(std::uint8_t number, std::uint8_t visits, std::int32_t wisdom, std::vector<std::int16_t> p,
                        std::uint8_t rescued) {
  PlayerRecord r;
  r.RealName.SetText("Test Subject");
  r.KarnName.SetText("Subject");
  r.KarnPlayerNumber = number;
  r.VisitsToday = visits;
  r.WisdomPoints = wisdom;
  r.MaxHitPoints = p[0];
  r.StrengthPoints = p[1];
  r.DefensePoints = p[2];
  r.CharmPoints = p[3];
  r.GemsStolen = p[4];
  r.KidsKilled = p[5];
  r.HorseKills = p[6];
  r.WarriorKills = p[7];
  r.AttacksToday = p[8];
  r.RescuedByFairy = rescued;
  return r;
}

struct NewDayCase {
  const char* name;
  PlayerRecord record;
  std::vector<Lines> advisories;
};

const NewDayCase kNewDays[] = {
    {"EveryFieldAboveZero", WithPoints(200, 4, 4200, {60, 25, 30, 5, 1, 2, 3, 4, 5}, 0),
     {{" Resetting invalid KARN Player # field to 160.", "The IGM will correct the field to its correct value when",
       "it runs its New Day Maintenance process."},
      {" Resetting the Visits field to 0."},
      {" Resetting the Max Hit-Points field to 0."},
      {" Resetting the Strength Points field to 0."},
      {" Resetting the Defense Points field to 0."},
      {" Resetting the Charm Points field to 0."},
      {" Resetting the Gems field to 0."},
      {" Resetting the Wisdom Points field to 0."},
      {" Resetting the Kids Killed field to Zero."},
      {" Resetting the Horses Killed field to Zero."},
      {" Resetting the Warriors Killed field to Zero."},
      {" Resetting the Attacks Today field to Zero."}}},
    {"EveryFieldBelowZero", WithPoints(160, 0, -1, {-5, -1, -2, -3, -4, -6, -7, -8, -9}, 2),
     {{" Reset negative Max Hit-Points field to 0."},
      {" Reset negative Strength Points field to 0."},
      {" Reset negative Defense Points field to 0."},
      {" Reset negative Charm Points field to 0."},
      {" Reset negative Gems field to 0."},
      {" Reset negative Wisdom Points field to 0."},
      {" Reset negative Kids Killed field to Zero."},
      {" Reset negative Horses Killed field to Zero."},
      {" Reset negative Warriors Killed field to Zero."},
      {" Reset negative Attacks Today field to Zero."}}},
    {"VisitsNegativeCharmAttacks", WithPoints(7, 3, 0, {0, 0, 0, -10, 0, 0, 0, 0, 2}, 0),
     {{" Resetting the Visits field to 0."},
      {" Reset negative Charm Points field to 0."},
      {" Resetting the Attacks Today field to Zero."}}},
    {"ExtremeValues", WithPoints(255, 255, -2147483647 - 1, {32767, -32768, 0, 0, 0, 0, 0, 0, 0}, 255),
     {{" Resetting invalid KARN Player # field to 160.", "The IGM will correct the field to its correct value when",
       "it runs its New Day Maintenance process."},
      {" Resetting the Visits field to 0."},
      {" Resetting the Max Hit-Points field to 0."},
      {" Reset negative Strength Points field to 0."},
      {" Reset negative Wisdom Points field to 0."}}},
    {"NothingToReset", WithPoints(160, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1), {}},
};

class NewDay : public ::testing::TestWithParam<NewDayCase> {};

TEST_P(NewDay, AdvisesEachChangedFieldInOrderThenDrawsAndWrites) {
  const NewDayCase& c = GetParam();
  std::vector<PlayerRecord> players = DemoPlayers();
  players[2] = c.record;
  PlayerBench bench(2, players);
  bench.AgeFile();
  std::string nameRow;
  bench.keys.Then([&] { nameRow = bench.Row(4); });
  bench.keys.Type("*");
  for (const Lines& advisory : c.advisories) {
    bench.keys.Then([&] {
      auto dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog) << advisory[0] << bench.Dump();
      EXPECT_EQ(dialog->title, "Advisory:");
      EXPECT_EQ(dialog->lines, advisory);
    });
    bench.keys.Press(EnterKey);
  }
  bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << "no further advisory" << bench.Dump(); });
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());

  EXPECT_EQ(bench.clock.delays, (std::vector<std::uint32_t>{3000}));
  EXPECT_TRUE(RowIs(bench.clock.atDelays[0], 24,
                    {{"      ", GrayAttr}, {"Running ", LightGreenAttr}, {"\"Do New Day for Player\" ", WhiteAttr},
                     {"process. 3-second delay.", LightGreenAttr}}))
      << bench.Dump();

  PlayerRecord expected = WithPoints(std::min<std::uint8_t>(c.record.KarnPlayerNumber, 160), 0, 0,
                                     {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
  expected.RealName = c.record.RealName;
  expected.KarnName = c.record.KarnName;
  players[2] = expected;
  EXPECT_EQ(bench.Bytes(), BytesOf(players));
  EXPECT_TRUE(bench.WrittenSinceAged()) << "written also when nothing changed";

  EXPECT_EQ(bench.Row(1), "               **  Varkhund II Player Databases Editor v1.10 **") << "drawn again";
  EXPECT_EQ(bench.Row(24), "");
  const std::string number = std::to_string(expected.KarnPlayerNumber);
  EXPECT_EQ(bench.Row(6), RowText({{3, "(3) KARN Player #   : " + number}, {38, "(4) Visits Today : None"}}));
  EXPECT_EQ(bench.Row(7), RowText({{3, "(5) Wisdom Points   : None"}}));
  EXPECT_EQ(bench.Row(8), RowText({{3, "(6) Max Hit-Points  : None"}}));
  EXPECT_EQ(bench.Row(9), RowText({{3, "(7) Strength Points : None"}}));
  EXPECT_EQ(bench.Row(10), RowText({{3, "(8) Defense Points  : None"}}));
  EXPECT_EQ(bench.Row(11), RowText({{3, "(9) Charm Points    : None"}, {38, "(0) Gems Stolen  : None"}}));
  EXPECT_EQ(bench.Row(12), RowText({{3, "(A) Kids Killed     : None"}, {38, "(B) Horse Kills  : None"}}));
  EXPECT_EQ(bench.Row(13), RowText({{3, "(C) Warrior Kills   : None"}, {38, "(D) Attacks Today: None"}}));
  EXPECT_EQ(bench.Row(14), RowText({{3, "(E) Rescued by Fairy? : Nope!"}}));
  EXPECT_EQ(bench.Row(4), nameRow) << "names untouched";
}

std::string NewDayName(const ::testing::TestParamInfo<NewDayCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, NewDay, ::testing::ValuesIn(kNewDays), NewDayName);

// New Day draws its screen before it writes; what the merge then brings in
// from a game node is drawn after the write.
TEST(NewDay, NamesAGameNodeChangedMeanwhileAreDrawnAfterTheWrite) {
  std::vector<PlayerRecord> players = DemoPlayers();
  PlayerBench bench(0, players);
  players[0].RealName.SetText("Sir Aldric the Renamed");
  players[0].KarnName.SetText("Aldo");
  bench.keys.Then([&] { bench.WriteFile(players); });
  bench.keys.Type("*");
  for (int i = 0; i < 11; ++i) bench.keys.Press(EnterKey);
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_TRUE(bench.keys.Empty());
  EXPECT_EQ(bench.Row(4), RowText({{3, "(1) Real Name       : Sir Aldric the Renamed"}})) << bench.Dump();
  EXPECT_EQ(bench.Row(5), RowText({{3, "(2) KARN Name       : Aldo"}}));
  EXPECT_EQ(bench.Row(7), RowText({{3, "(5) Wisdom Points   : None"}}));
  EXPECT_EQ(bench.db.CurrentPlayer.KarnName.Text(), "Aldo");
}

}  // namespace
}  // namespace zv
