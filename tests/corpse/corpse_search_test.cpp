#include <gtest/gtest.h>

#include "corpse/corpse_test_support.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

CorpseRecord Named(std::uint8_t number, const std::string& realName, const std::string& karnName) {
  CorpseRecord r;
  r.CorpseRecordNumber = number;
  r.RealName.SetText(realName);
  r.KarnName.SetText(karnName);
  return r;
}

std::vector<CorpseRecord> SearchFixture() {
  return {
      Named(10, "Robert Paulson", "BOBBY"),  Named(11, "Someone Else", "MA`@RY"), Named(12, "`!Mary Jane", "MJ"),
      Named(13, "Anna Bell", "Annie"),       Named(14, "Joanne", "Jo"),           Named(15, "Sixth `$Sigurd", "Sig"),
      Named(16, "Bobbette", "Bee"),
  };
}

constexpr Key AltN = Key::Extended(scan::AltN);

using Question = test::SearchQuestion;

struct SearchCase {
  const char* name;
  Key start;
  std::string typed;
  Key finish;
  std::vector<Question> questions;
  int shownIndex;  // -1: none accepted
  std::string miss;
};

const SearchCase kSearches[] = {
    {"Hit", Key::Char('X'), "bob", EnterKey, {{"BOBBY known as Robert Paulson?", EnterKey}}, 0, ""},
    {"ShiftF5IsX", Key::Extended(88), "bob", EnterKey, {{"BOBBY known as Robert Paulson?", EnterKey}}, 0, ""},
    {"DeclineThenSecondHit", Key::Char('x'), "bob", EnterKey,
     {{"BOBBY known as Robert Paulson?", AltN}, {"Bee known as Bobbette?", EnterKey}}, 6, ""},
    {"RealNameWithoutItsCodes", Key::Char('X'), "mary", EnterKey, {{"MJ known as Mary Jane?", EnterKey}}, 2, ""},
    {"SixthRecordShowsAsSix", Key::Char('X'), "SIG", EnterKey, {{"Sig known as Sixth Sigurd?", EnterKey}}, 5, ""},
    {"DeclineEveryHit", Key::Char('X'), "bOb", EnterKey,
     {{"BOBBY known as Robert Paulson?", EscapeKey}, {"Bee known as Bobbette?", AltN}}, -1,
     "No match found for bOb!"},
    {"Miss", Key::Char('X'), "Wraith", EnterKey, {}, -1, "No match found for Wraith!"},
    {"Cancelled", Key::Char('X'), "bob", EscapeKey, {}, -1, "No match found for !"},
};

class CorpseSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CorpseSearch, OffersEachHitInFileOrder) {
  const SearchCase& c = GetParam();
  CorpseBench bench(3, SearchFixture());
  bench.AgeFile();
  bench.keys.Press(c.start);
  ScriptSearch(bench, {
      " Corpse Search ", " Corpse Search Error! ",
      c.typed, c.finish, c.questions, c.shownIndex >= 0, c.miss});
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());

  int shown = c.shownIndex < 0 ? 3 : c.shownIndex;
  EXPECT_EQ(bench.db.CurrentCorpseIndex, shown);
  EXPECT_EQ(bench.Row(2), CorpseHeader(shown + 1, 7)) << bench.Dump();
  EXPECT_EQ(bench.Row(4), CorpseRow("(K) Corpse Record #  : ", std::to_string(10 + shown)));
  EXPECT_FALSE(bench.WrittenSinceAged());
}

std::string SearchName(const ::testing::TestParamInfo<SearchCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, CorpseSearch, ::testing::ValuesIn(kSearches), SearchName);

TEST(CorpseSearch, AFileThatHasBecomeEmptyEndsTheEditor) {
  CorpseBench bench(2, SearchFixture());
  bench.keys.Type("Xbob").Press(EnterKey);
  bench.keys.Then([&] { bench.WriteFile({}); });
  bench.keys.Press(AltN);
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(24), "  VARKCORP.DAT holds no records yet.") << bench.Dump();
}

}  // namespace
}  // namespace zv
