#include <gtest/gtest.h>

#include <cstdio>

#include "platform/interrupts.h"
#include "player/player_parts.h"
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

// Records read in batches: a hit at the first record of a later batch, and
// in the last batch, is offered as any other.
struct BatchEdgeCase {
  const char* name;
  std::vector<std::size_t> hits;   // indices whose name holds the text
  std::vector<Key> answers;        // one per hit offered
  std::size_t shownIndex;
};

constexpr std::size_t kBatchFileSize = RecordBatchSize * 2 + 7;

const BatchEdgeCase kBatchEdges[] = {
    {"FirstRecordOfTheSecondBatch", {RecordBatchSize}, {AltY}, RecordBatchSize},
    {"FirstRecordOfTheThirdBatch", {RecordBatchSize * 2}, {AltY}, RecordBatchSize * 2},
    {"LastRecordOfTheLastBatch", {kBatchFileSize - 1}, {AltY}, kBatchFileSize - 1},
    {"PastABatchEdgeAfterANo", {RecordBatchSize - 1, RecordBatchSize, kBatchFileSize - 1}, {AltN, AltN, AltY},
     kBatchFileSize - 1},
};

class PlayerSearchInBatches : public ::testing::TestWithParam<BatchEdgeCase> {};

TEST_P(PlayerSearchInBatches, FindsHitsAtTheEdgesOfBatches) {
  const BatchEdgeCase& c = GetParam();
  std::vector<PlayerRecord> players = NamedPlayers(static_cast<int>(kBatchFileSize));
  for (std::size_t at : c.hits) players[at].RealName.SetText("Needle " + std::to_string(at));
  PlayerBench bench(0, players);
  bench.keys.Type("Xneedle").Press(EnterKey);
  for (std::size_t i = 0; i < c.hits.size(); ++i) {
    const std::string asked = "P" + std::to_string(c.hits[i]) + " known as Needle " + std::to_string(c.hits[i]) + "?";
    bench.keys.Then([&bench, asked] { EXPECT_TRUE(Shows(bench.vm.screen, asked)) << asked << bench.Dump(); });
    bench.keys.Press(c.answers[i]);
  }
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.db.CurrentPlayerIndex, c.shownIndex);
  EXPECT_EQ(bench.Row(2), Header(static_cast<int>(c.shownIndex) + 1, static_cast<int>(kBatchFileSize)))
      << bench.Dump();
  EXPECT_FALSE(bench.LockFileLeft());
}

std::string BatchEdgeName(const ::testing::TestParamInfo<BatchEdgeCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSearchInBatches, ::testing::ValuesIn(kBatchEdges), BatchEdgeName);

// A keyboard on which Ctrl+C is typed while the search reads its second batch.
class BreakWhileReading : public ScriptedKeyboard {
 public:
  int looks = 0;

 protected:
  bool TakeBreak() override { return ++looks == 2; }
};

TEST(PlayerSearch, CtrlCBetweenBatchesEndsTheProgramAtOnce) {
  test::TempDir dir;
  std::vector<PlayerRecord> players = NamedPlayers(static_cast<int>(kBatchFileSize));
  players.back().RealName.SetText("Needle");
  WritePlayerFile(dir / "VARKPLAY.DAT", players);
  test::VirtualMachine vm;
  BreakWhileReading keys;
  Machine machine{vm.screen, keys, vm.clock, true};
  Database db{vm.clock};
  db.DatabasePath = dir.path() + "/";
  Program program{machine, db, false, "/"};
  keys.Type("needle");
  keys.Push(EnterKey);
  keys.Push(EnterKey);  // would take the hit, were the search to reach it

  EXPECT_THROW(FindPlayer(program), CtrlBreak);
  EXPECT_EQ(keys.looks, 2);
  EXPECT_EQ(keys.Remaining(), 1u) << "the key typed for later stays";
  EXPECT_FALSE(test::FileExistsIn(dir, "VARKPLAY.DAX"));
  EXPECT_FALSE(Shows(vm.screen, "Needle")) << vm.Dump();
}

}  // namespace
}  // namespace zv
