#include <gtest/gtest.h>

#include <cstdio>

#include "player/player_test_support.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

PlayerRecord Named(const std::string& realName, const std::string& karnName) {
  PlayerRecord r;
  r.RealName.SetText(realName);
  r.KarnName.SetText(karnName);
  return r;
}

std::vector<PlayerRecord> SearchFixture() {
  return {
      Named("Robert Paulson", "BOBBY"),
      Named("Someone Else", "MA`@RY"),  // a code inside the letters typed
      Named("`!Mary Jane", "MJ"),
      Named("Anna Bell", "Annie"),
      Named("Joanne", "Jo"),
      Named("Sixth `$Sigurd", "Sig"),
      Named("`@John Smith", "JO`$HN"),
      Named("Bobbette", "Bee"),
  };
}

constexpr Key AltN = Key::Extended(scan::AltN);
constexpr Key AltY = Key::Extended(scan::AltY);

using Question = test::SearchQuestion;

struct SearchCase {
  const char* name;
  std::string typed;
  Key finish;  // of the text dialog
  std::vector<Question> questions;
  int shownIndex;  // -1: no record accepted
  std::string miss;
};

const SearchCase kSearches[] = {
    {"SmallLettersFindCapitals", "bob", EnterKey, {{"BOBBY known as Robert Paulson?", EnterKey}}, 0, ""},
    {"NoThenTheSecondHit", "bob", EnterKey,
     {{"BOBBY known as Robert Paulson?", AltN}, {"Bee known as Bobbette?", AltY}}, 7, ""},
    {"EscapeCountsAsNo", "BOB", EnterKey,
     {{"BOBBY known as Robert Paulson?", EscapeKey}, {"Bee known as Bobbette?", EnterKey}}, 7, ""},
    {"NoToEveryHit", "Bob", EnterKey,
     {{"BOBBY known as Robert Paulson?", AltN}, {"Bee known as Bobbette?", AltN}}, -1, "No match found for Bob!"},
    {"RealNameWithoutItsCodes", "mary", EnterKey, {{"MJ known as Mary Jane?", EnterKey}}, 2, ""},
    {"KarnNameWithACodeFoundThroughRealName", "john", EnterKey, {{"JO`$HN known as John Smith?", EnterKey}}, 6, ""},
    {"SixthRecordShowsAsSix", "sigurd", EnterKey, {{"Sig known as Sixth Sigurd?", EnterKey}}, 5, ""},
    {"MissRepeatsTheTextAsTyped", "ZeBrA", EnterKey, {}, -1, "No match found for ZeBrA!"},
    {"NothingTyped", "", EnterKey, {}, -1, "No match found for !"},
    {"Cancelled", "bob", EscapeKey, {}, -1, "No match found for !"},
};

class PlayerSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PlayerSearch, OffersEachHitInFileOrder) {
  const SearchCase& c = GetParam();
  PlayerBench bench(3, SearchFixture());
  bench.AgeFile();
  bench.keys.Type("X");
  ScriptSearch(bench, {
      " Player Search ", " Search Error! ",
      c.typed, c.finish, c.questions, c.shownIndex >= 0, c.miss});
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());

  int shown = c.shownIndex < 0 ? 3 : c.shownIndex;
  EXPECT_EQ(bench.db.CurrentPlayerIndex, shown);
  EXPECT_EQ(bench.db.CurrentPlayer, SearchFixture()[static_cast<std::size_t>(shown)]);
  EXPECT_EQ(bench.Row(2), Header(shown + 1, 8))
      << bench.Dump();
  EXPECT_FALSE(bench.WrittenSinceAged()) << "a search writes nothing";
  EXPECT_FALSE(bench.LockFileLeft());
}

std::string SearchName(const ::testing::TestParamInfo<SearchCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSearch, ::testing::ValuesIn(kSearches), SearchName);

TEST(PlayerSearch, ReachesRecordsPastThe256th) {
  PlayerBench bench(0, NamedPlayers(300));
  bench.keys.Type("Xplayer 280").Press(EnterKey);
  bench.keys.Then([&] { EXPECT_TRUE(Shows(bench.vm.screen, "P280 known as Player 280?")) << bench.Dump(); });
  bench.keys.Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(2), Header(281, 300)) << bench.Dump();
}

TEST(PlayerSearch, FollowsAFileThatGrowsWhileAQuestionIsOpen) {
  std::vector<PlayerRecord> players = SearchFixture();
  PlayerBench bench(3, players);
  bench.keys.Type("Xbob").Press(EnterKey);
  players.push_back(Named("Bob Newbie", "Newbie"));
  bench.keys.Then([&] { bench.WriteFile(players); });
  bench.keys.Press(AltN).Press(AltN);
  bench.keys.Then([&] { EXPECT_TRUE(Shows(bench.vm.screen, "Newbie known as Bob Newbie?")) << bench.Dump(); });
  bench.keys.Press(AltY).Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(2), Header(9, 9)) << bench.Dump();
}

TEST(PlayerSearch, StopsAtTheEndOfAFileThatShrankWhileAQuestionIsOpen) {
  std::vector<PlayerRecord> players = SearchFixture();
  PlayerBench bench(2, players);
  bench.keys.Type("Xbob").Press(EnterKey);
  players.resize(3);
  bench.keys.Then([&] { bench.WriteFile(players); });
  bench.keys.Press(AltN);
  bench.keys.Then([&] {
    auto dialog = FindDialog(bench.vm.screen);
    ASSERT_TRUE(dialog) << bench.Dump();
    EXPECT_EQ(dialog->lines, std::vector<std::string>{"No match found for bob!"});
  });
  bench.keys.Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.db.CurrentPlayerIndex, 2);
}

TEST(PlayerSearch, AFileThatHasBecomeEmptyEndsTheEditor) {
  PlayerBench bench(2, SearchFixture());
  bench.keys.Type("Xbob").Press(EnterKey);
  bench.keys.Then([&] { bench.WriteFile({}); });
  bench.keys.Press(AltN);
  ASSERT_TRUE(bench.Run()) << bench.Dump();
  EXPECT_EQ(bench.Row(24), "  VARKPLAY.DAT holds no records yet.") << bench.Dump();
}

TEST(PlayerSearch, AMissingFileEndsTheSearchSilently) {
  PlayerBench bench(2, SearchFixture());
  bench.keys.Then([&] { ASSERT_EQ(std::remove(bench.Path().c_str()), 0); });
  bench.keys.Type("X");
  bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << bench.Dump(); });
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(2), Header(3, 8)) << "as before";
}

}  // namespace
}  // namespace zv
