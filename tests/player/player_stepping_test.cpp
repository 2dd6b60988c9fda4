#include <gtest/gtest.h>

#include "player/player_test_support.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

std::string NameRow(const std::string& name) { return RowText({{3, "(1) Real Name       : " + name}}); }

struct StepCase {
  const char* name;
  int records;
  std::uint16_t start;
  const char* keys;
  int shownIndex;
};

const StepCase kSteps[] = {
    {"NextFromTheFirst", 12, 0, "]", 1},
    {"NextOnTheLastWrapsToTheFirst", 12, 11, "]", 0},
    {"PreviousOnTheFirstWrapsToTheLast", 12, 0, "[", 11},
    {"PreviousFromTheSixth", 12, 5, "[", 4},
    {"AroundTheWholeFile", 12, 4, "]]]]]]]]]]]]", 4},
    {"OneRecordStaysOnIt", 1, 0, "][", 0},
    {"NextPastThe256th", 300, 255, "]", 256},
    {"NextOnTheLastOf300", 300, 299, "]", 0},
    {"PreviousOnTheFirstOf300", 300, 0, "[", 299},
};

class PlayerStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PlayerStep, WrapsAroundAndDrawsTheRecordReached) {
  const StepCase& c = GetParam();
  PlayerBench bench(c.start, NamedPlayers(c.records));
  bench.AgeFile();
  bench.keys.Type(c.keys).Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(2), Header(c.shownIndex + 1, c.records)) << bench.Dump();
  EXPECT_EQ(bench.Row(4), NameRow("Player " + std::to_string(c.shownIndex)));
  EXPECT_EQ(bench.db.CurrentPlayerIndex, c.shownIndex);
  EXPECT_FALSE(bench.WrittenSinceAged()) << "stepping writes nothing";
  EXPECT_FALSE(bench.LockFileLeft());
}

std::string StepName(const ::testing::TestParamInfo<StepCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, PlayerStep, ::testing::ValuesIn(kSteps), StepName);

TEST(PlayerStep, NextReachesARecordAGameNodeAppended) {
  std::vector<PlayerRecord> players = NamedPlayers(12);
  PlayerBench bench(11, players);
  players.push_back(NamedPlayers(13).back());
  bench.keys.Then([&] { bench.WriteFile(players); });
  bench.keys.Type("]Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(2), Header(13, 13)) << bench.Dump();
  EXPECT_EQ(bench.Row(4), NameRow("Player 12"));
}

// The file has shrunk to three records while the sixth was shown.
TEST(PlayerStep, AShrunkFileIsNeverReadPastItsEnd) {
  const std::pair<const char*, int> cases[] = {{"]", 1}, {"[", 3}};
  for (const auto& [key, shown] : cases) {
    PlayerBench bench(5, NamedPlayers(12));
    bench.keys.Then([&] { bench.WriteFile(NamedPlayers(3)); });
    bench.keys.Type(key).Type("Q");
    ASSERT_TRUE(bench.Run()) << key;
    EXPECT_EQ(bench.Row(2), Header(shown, 3)) << key << bench.Dump();
    EXPECT_EQ(bench.Row(4), NameRow("Player " + std::to_string(shown - 1)));
  }
}

TEST(PlayerStep, AFileThatHasBecomeEmptyEndsTheEditorWithANotice) {
  for (const char* key : {"]", "["}) {
    PlayerBench bench(5, NamedPlayers(12));
    bench.keys.Then([&] { bench.WriteFile({}); });
    bench.keys.Type(key);
    ASSERT_TRUE(bench.Run()) << "the editor returns by itself";
    EXPECT_TRUE(RowIs(bench.vm.screen, 24, {{"  ", GrayAttr}, {"VARKPLAY.DAT holds no records yet.", LightRedAttr}}))
        << bench.Dump();
    EXPECT_EQ(bench.vm.screen.CursorRow(), 25);
    EXPECT_EQ(bench.vm.screen.CursorColumn(), 1);
    EXPECT_EQ(bench.Bytes(), "");
    EXPECT_FALSE(bench.LockFileLeft());
  }
}

// A game node changes the shown record between the read and the edit of
// another field: the write keeps both, and the screen shows both.
TEST(PlayerWrite, ValuesTheMergeBroughtInAreDrawnToo) {
  std::vector<PlayerRecord> players = DemoPlayers();
  PlayerBench bench(0, players);
  std::vector<PlayerRecord> meanwhile = players;
  meanwhile[0].GemsStolen = 9;
  meanwhile[0].VisitsToday = 0;
  meanwhile[0].KarnName.SetText("Al");
  bench.keys.Then([&] { bench.WriteFile(meanwhile); });
  Backspaces(bench.keys.Type("7"), 3).Type("5").Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());

  std::vector<PlayerRecord> expected = meanwhile;
  expected[0].StrengthPoints = 5;
  EXPECT_EQ(bench.Bytes(), BytesOf(expected));
  EXPECT_EQ(bench.db.CurrentPlayer, expected[0]);
  EXPECT_EQ(bench.Row(9), RowText({{3, "(7) Strength Points : 5"}})) << bench.Dump();
  EXPECT_EQ(bench.Row(11), RowText({{3, "(9) Charm Points    : 45"}, {38, "(0) Gems Stolen  : 9"}}));
  EXPECT_EQ(bench.Row(6), RowText({{3, "(3) KARN Player #   : 1"}, {38, "(4) Visits Today : None"}}));
  EXPECT_EQ(bench.vm.AttrAt(57, 6), LightMagentaAttr);
  EXPECT_EQ(bench.Row(5), RowText({{3, "(2) KARN Name       : Al"}}));
  EXPECT_EQ(bench.Row(1), "               **  Varkhund II Player Databases Editor v1.10 **") << "no full redraw";
}

TEST(PlayerWrite, ARecordNoLongerInTheFileIsReportedNotWritten) {
  struct Case {
    const char* name;
    std::function<void(KeyScript&)> edit;
  };
  const Case cases[] = {
      {"number", [](KeyScript& k) { Backspaces(k.Type("7"), 3).Type("5").Press(EnterKey); }},
      {"cancelled text", [](KeyScript& k) { k.Type("2").Press(EscapeKey); }},
      {"toggle", [](KeyScript& k) { k.Type("E"); }},
  };
  for (const Case& c : cases) {
    PlayerBench bench(11);
    std::vector<PlayerRecord> shrunk = DemoPlayers();
    shrunk.resize(5);
    bench.keys.Then([&] { bench.WriteFile(shrunk); });
    c.edit(bench.keys);
    bench.keys.Then([&] {
      auto dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog) << c.name << bench.Dump();
      EXPECT_EQ(dialog->title, " Not Written ");
      EXPECT_EQ(dialog->lines,
                (std::vector<std::string>{"Record 12 is no longer in VARKPLAY.DAT,", "so the change was not written."}));
    });
    bench.keys.Press(EnterKey).Type("Q");
    ASSERT_TRUE(bench.Run()) << c.name;
    EXPECT_EQ(bench.Bytes(), BytesOf(shrunk)) << c.name;
    EXPECT_EQ(bench.Row(2), Header(5, 5)) << "the record the index now comes to" << bench.Dump();
    EXPECT_EQ(bench.Row(4), NameRow("Nobody Yet"));
  }
}

TEST(PlayerWrite, ARecordGoneWithTheWholeFileEndsTheEditor) {
  PlayerBench bench(3);
  bench.keys.Then([&] { bench.WriteFile({}); });
  bench.keys.Type("E");
  bench.keys.Then([&] { EXPECT_TRUE(Shows(bench.vm.screen, "Record 4 is no longer in VARKPLAY.DAT,")) << bench.Dump(); });
  bench.keys.Press(EnterKey);
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(24), "  VARKPLAY.DAT holds no records yet.") << bench.Dump();
  EXPECT_EQ(bench.Bytes(), "");
}

}  // namespace
}  // namespace zv
