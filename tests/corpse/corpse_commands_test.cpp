#include <gtest/gtest.h>

#include <functional>

#include "corpse/corpse_test_support.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

KeyScript& Backspaces(KeyScript& keys, int count) {
  for (int i = 0; i < count; ++i) keys.Press(BackspaceKey);
  return keys;
}

struct EditCase {
  const char* name;
  std::uint16_t index;
  std::function<void(CorpseBench&)> keys;  // "Q" follows
  std::function<void(CorpseRecord&)> change;
  int row;
  std::string rowText;
  bool writes = true;  // false: the command set no field, so no byte is written
};

const EditCase kEdits[] = {
    {"KarnName", 0, [](CorpseBench& b) { Backspaces(b.keys.Type("M"), 6).Type("Morwen").Press(EnterKey); },
     [](CorpseRecord& r) { r.KarnName.SetText("Morwen"); }, 6, CorpseRow("(M) Corpse KARN Name : ", "Morwen")},
    {"KarnNameCutAtTwenty", 0, [](CorpseBench& b) { b.keys.Type("m").Type(std::string(30, 'z')).Press(EnterKey); },
     [](CorpseRecord& r) { r.KarnName.SetText("Aldric" + std::string(14, 'z')); }, 6,
     CorpseRow("(M) Corpse KARN Name : ", "Aldric" + std::string(14, 'z'))},
    {"RightArrowIsM", 0,
     [](CorpseBench& b) { Backspaces(b.keys.Press(Key::Extended(scan::Right)), 6).Type("Rex").Press(EnterKey); },
     [](CorpseRecord& r) { r.KarnName.SetText("Rex"); }, 6, CorpseRow("(M) Corpse KARN Name : ", "Rex")},
    {"CancelledNameWritesNothing", 0, [](CorpseBench& b) { b.keys.Type("Mxyz").Press(EscapeKey); },
     [](CorpseRecord&) {}, 6, CorpseRow("(M) Corpse KARN Name : ", "Aldric"), false},
    {"Desecrations", 0, [](CorpseBench& b) { Backspaces(b.keys.Type("N"), 1).Type("5").Press(EnterKey); },
     [](CorpseRecord& r) { r.Desecrations = 5; }, 7, CorpseRow("(N) # of Desecrations: ", "5")},
    {"DesecrationsAboveTheRangeRefused", 0,
     [](CorpseBench& b) {
       Backspaces(b.keys.Type("N"), 1).Type("26").Press(EnterKey);
       b.keys.Then([&b] {
         EXPECT_TRUE(Shows(b.vm.screen, "Error value must be in the range 0 to 25")) << b.Dump();
         EXPECT_TRUE(Shows(b.vm.screen, " Validation Error "));
       });
       Backspaces(b.keys.Press(EnterKey), 2).Type("25").Press(EnterKey);
     },
     [](CorpseRecord& r) { r.Desecrations = 25; }, 7, CorpseRow("(N) # of Desecrations: ", "25")},
    {"StoredThirtySurvivesEscape", 1,
     [](CorpseBench& b) {
       b.keys.Type("N");
       b.keys.Then([&b] { EXPECT_TRUE(Shows(b.vm.screen, "Enter # of Desecrations Today (0-25)? 30")) << b.Dump(); });
       b.keys.Press(EscapeKey);
     },
     [](CorpseRecord&) {}, 7, CorpseRow("(N) # of Desecrations: ", "30"), false},
    {"StoredThirtyRefusedUntilInRange", 1,
     [](CorpseBench& b) {
       b.keys.Type("N").Press(EnterKey);
       b.keys.Then([&b] { EXPECT_TRUE(Shows(b.vm.screen, "Error value must be in the range 0 to 25")) << b.Dump(); });
       Backspaces(b.keys.Press(EnterKey), 2).Type("12").Press(EnterKey);
     },
     [](CorpseRecord& r) { r.Desecrations = 12; }, 7, CorpseRow("(N) # of Desecrations: ", "12")},
};

class CorpseEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(CorpseEdit, WritesTheRecordAtOnceAndDrawsTheScreenAgain) {
  const EditCase& c = GetParam();
  CorpseBench bench(c.index);
  bench.AgeFile();
  c.keys(bench);
  bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << bench.Dump(); });
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());

  std::vector<CorpseRecord> expected = DemoCorpses();
  c.change(expected[c.index]);
  EXPECT_EQ(bench.Bytes(), BytesOf(expected));
  EXPECT_EQ(bench.WrittenSinceAged(), c.writes) << "a confirmed value writes, also an unchanged one; Escape nothing";
  EXPECT_FALSE(bench.LockFileLeft());
  EXPECT_EQ(bench.Row(c.row), c.rowText) << bench.Dump();
  EXPECT_EQ(bench.Row(1), CorpseTitleRow);
  EXPECT_TRUE(bench.clock.delays.empty());
}

std::string EditName(const ::testing::TestParamInfo<EditCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, CorpseEdit, ::testing::ValuesIn(kEdits), EditName);

// A game node changes the shown record after the screen was drawn and before
// the command (ExpectNodeChange).
const NodeChangeCase<CorpseRecord> kNodeChanges[] = {
    {"ResetOnACountTheNodeRaised", [](CorpseRecord& r) { r.Desecrations = 3, r.KarnName.SetText("Node"); },
     [](KeyScript& k) { k.Type("*"); },  // no advisory: the count shown was 0
     [](CorpseRecord& r) { r.Desecrations = 0; }, 7, CorpseRow("(N) # of Desecrations: ", "0")},
    {"ConfirmedCountEqualToTheStaleOne", [](CorpseRecord& r) { r.Desecrations = 6; },
     [](KeyScript& k) { k.Type("N").Press(EnterKey); }, [](CorpseRecord& r) { r.Desecrations = 0; }, 7,
     CorpseRow("(N) # of Desecrations: ", "0")},
    {"EscapeKeepsTheNodesCount", [](CorpseRecord& r) { r.Desecrations = 6; },
     [](KeyScript& k) { Backspaces(k.Type("N"), 1).Type("9").Press(EscapeKey); }, [](CorpseRecord&) {}, 7,
     CorpseRow("(N) # of Desecrations: ", "6")},
    {"UnchangedNameKeepsTheNodesName", [](CorpseRecord& r) { r.KarnName.SetText("NodeName"); },
     [](KeyScript& k) { k.Type("M").Press(EnterKey); }, [](CorpseRecord&) {}, 6,
     CorpseRow("(M) Corpse KARN Name : ", "NodeName")},
};

class CorpseNodeChange : public ::testing::TestWithParam<NodeChangeCase<CorpseRecord>> {};

TEST_P(CorpseNodeChange, TheCommandSetsItsFieldsOnWhatTheFileHoldsAndNothingElse) {
  std::vector<CorpseRecord> corpses = NamedCorpses(3);
  corpses[1].Desecrations = 0;
  ExpectNodeChange<CorpseBench>(GetParam(), corpses);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorpseNodeChange, ::testing::ValuesIn(kNodeChanges),
                         [](const ::testing::TestParamInfo<NodeChangeCase<CorpseRecord>>& c) {
                           return std::string(c.param.name);
                         });

TEST(CorpseEdit, TheDialogsCarryTheirTitlesAndPrompts) {
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"M", " Player Karn Name Change ", "Enter Corpse's KARN Name Aldric"},
      {"N", " Desecrations Change ", "Enter # of Desecrations Today (0-25)? 3"},
  };
  for (const auto& [key, title, promptAndValue] : cases) {
    CorpseBench bench(0);
    bench.keys.Type(key);
    bench.keys.Then([&, t = title, pv = promptAndValue] {
      auto dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog) << bench.Dump();
      EXPECT_EQ(dialog->title, t);
      EXPECT_TRUE(Shows(bench.vm.screen, pv)) << bench.Dump();
    });
    bench.keys.Press(EscapeKey).Type("Q");
    EXPECT_TRUE(bench.Run());
  }
}

struct NoticeCase {
  const char* name;
  Key key;
  std::vector<Span> firstLine;
};

const NoticeCase kNotices[] = {
    {"RecordNumber", Key::Char('K'),
     {{"  ", GrayAttr}, {"The ", LightGreenAttr}, {"Corpse Record Number ", LightMagentaAttr},
      {"field is display-only.  I don't see ", LightGreenAttr}}},
    {"SmallK", Key::Char('k'),
     {{"  ", GrayAttr}, {"The ", LightGreenAttr}, {"Corpse Record Number ", LightMagentaAttr},
      {"field is display-only.  I don't see ", LightGreenAttr}}},
    {"LeftArrowIsK", Key::Extended(scan::Left),
     {{"  ", GrayAttr}, {"The ", LightGreenAttr}, {"Corpse Record Number ", LightMagentaAttr},
      {"field is display-only.  I don't see ", LightGreenAttr}}},
    {"RealName", Key::Char('L'),
     {{"  ", GrayAttr}, {"The Corpse's KARN Real Name field is display-only.  I don't see ", LightGreenAttr}}},
};

class CorpseNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(CorpseNotice, ShowsTwoLinesPausesRedrawsAndWritesNothing) {
  const NoticeCase& c = GetParam();
  CorpseBench bench(3);
  bench.AgeFile();
  bench.keys.Press(c.key).Type("Q");
  ASSERT_TRUE(bench.Run());

  EXPECT_EQ(bench.clock.delays, (std::vector<std::uint32_t>{3000}));
  EXPECT_TRUE(RowIs(bench.clock.atDelays[0], 23, c.firstLine)) << bench.Dump();
  EXPECT_TRUE(RowIs(bench.clock.atDelays[0], 24,
                    {{"  ", GrayAttr}, {"a valid reason to allow it to be edited.  3-second delay. ", LightGreenAttr}}));
  EXPECT_EQ(bench.Row(1), CorpseTitleRow) << "drawn again";
  EXPECT_EQ(bench.Row(23), "");
  EXPECT_EQ(bench.Bytes(), BytesOf(DemoCorpses()));
  EXPECT_FALSE(bench.WrittenSinceAged());
  EXPECT_FALSE(bench.LockFileLeft());
}

std::string NoticeName(const ::testing::TestParamInfo<NoticeCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Keys, CorpseNotice, ::testing::ValuesIn(kNotices), NoticeName);

TEST(CorpseReset, AdvisesWhenTheCountWasNotZeroThenDrawsAndWrites) {
  const std::pair<std::uint16_t, bool> cases[] = {{0, true}, {5, true}, {2, false}};
  for (const auto& [index, advised] : cases) {
    CorpseBench bench(index);
    bench.AgeFile();
    bench.keys.Type("*");
    if (advised) {
      bench.keys.Then([&] {
        auto dialog = FindDialog(bench.vm.screen);
        ASSERT_TRUE(dialog) << bench.Dump();
        EXPECT_EQ(dialog->title, "Advisory:");
        EXPECT_EQ(dialog->lines, std::vector<std::string>{" Resetting the Desecrations field to 0."});
      });
      bench.keys.Press(EnterKey);
    }
    bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << bench.Dump(); });
    bench.keys.Type("Q");
    ASSERT_TRUE(bench.Run()) << index;

    EXPECT_EQ(bench.clock.delays, (std::vector<std::uint32_t>{3000}));
    EXPECT_TRUE(RowIs(bench.clock.atDelays[0], 24,
                      {{"      ", GrayAttr}, {"Running ", LightGreenAttr}, {"\"Reset Corpse Values\" ", WhiteAttr},
                       {"process. 3-second delay.", LightGreenAttr}}))
        << bench.Dump();
    std::vector<CorpseRecord> expected = DemoCorpses();
    expected[index].Desecrations = 0;
    EXPECT_EQ(bench.Bytes(), BytesOf(expected));
    EXPECT_TRUE(bench.WrittenSinceAged()) << "written also when the count was 0";
    EXPECT_EQ(bench.Row(7), CorpseRow("(N) # of Desecrations: ", "0"));
    EXPECT_EQ(bench.Row(1), CorpseTitleRow);
    EXPECT_EQ(bench.Row(24), "");
  }
}

TEST(CorpseReset, NamesAGameNodeChangedMeanwhileAreDrawnAfterTheWrite) {
  std::vector<CorpseRecord> corpses = DemoCorpses();
  CorpseBench bench(0, corpses);
  corpses[0].KarnName.SetText("Aldo");
  bench.keys.Then([&] { bench.WriteFile(corpses); });
  bench.keys.Type("*").Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(6), CorpseRow("(M) Corpse KARN Name : ", "Aldo")) << bench.Dump();
  EXPECT_EQ(bench.Row(7), CorpseRow("(N) # of Desecrations: ", "0"));
  corpses[0].Desecrations = 0;
  EXPECT_EQ(bench.Bytes(), BytesOf(corpses));
}

TEST(CorpseWrite, ValuesTheMergeBroughtInAreDrawnToo) {
  std::vector<CorpseRecord> corpses = DemoCorpses();
  CorpseBench bench(4, corpses);
  corpses[4].Desecrations = 9;
  bench.keys.Then([&] { bench.WriteFile(corpses); });
  Backspaces(bench.keys.Type("M"), 3).Type("Wynne").Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());
  corpses[4].KarnName.SetText("Wynne");
  EXPECT_EQ(bench.Bytes(), BytesOf(corpses));
  EXPECT_EQ(bench.Row(6), CorpseRow("(M) Corpse KARN Name : ", "Wynne")) << bench.Dump();
  EXPECT_EQ(bench.Row(7), CorpseRow("(N) # of Desecrations: ", "9"));
}

TEST(CorpseWrite, ARecordNoLongerInTheFileIsReportedNotWritten) {
  std::vector<CorpseRecord> corpses = DemoCorpses();
  CorpseBench bench(5, corpses);
  corpses.resize(2);
  bench.keys.Then([&] { bench.WriteFile(corpses); });
  bench.keys.Type("*");
  bench.keys.Press(EnterKey);  // the advisory: 255 becomes 0
  bench.keys.Then([&] {
    auto dialog = FindDialog(bench.vm.screen);
    ASSERT_TRUE(dialog) << bench.Dump();
    EXPECT_EQ(dialog->title, " Not Written ");
    EXPECT_EQ(dialog->lines,
              (std::vector<std::string>{"Record 6 is no longer in VARKCORP.DAT,", "so the change was not written."}));
  });
  bench.keys.Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Bytes(), BytesOf(corpses));
  EXPECT_EQ(bench.Row(2), CorpseHeader(2, 2)) << bench.Dump();
}

struct StepCase {
  const char* name;
  int records;
  std::uint16_t start;
  std::vector<Key> keys;
  int shownIndex;
};

const StepCase kSteps[] = {
    {"NextFromTheFirst", 3, 0, {Key::Char(']')}, 1},
    {"NextOnTheLastWrapsToTheFirst", 3, 2, {Key::Char(']')}, 0},
    {"PreviousOnTheFirstWrapsToTheLast", 3, 0, {Key::Char('[')}, 2},
    {"ShiftF10IsNext", 3, 0, {Key::Extended(scan::ShiftF10)}, 1},
    {"ShiftF8IsPrevious", 3, 0, {Key::Extended(91)}, 2},
    {"PastThe256th", 300, 255, {Key::Char(']')}, 256},
    {"PreviousOnTheFirstOf300", 300, 0, {Key::Char('[')}, 299},
};

class CorpseStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(CorpseStep, WrapsAroundAndDrawsTheRecordReached) {
  const StepCase& c = GetParam();
  CorpseBench bench(c.start, NamedCorpses(c.records));
  bench.AgeFile();
  for (Key k : c.keys) bench.keys.Press(k);
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.Row(2), CorpseHeader(c.shownIndex + 1, c.records)) << bench.Dump();
  EXPECT_EQ(bench.Row(5), CorpseRow("(L) Corpse Real Name : ", "Corpse " + std::to_string(c.shownIndex)));
  EXPECT_FALSE(bench.WrittenSinceAged());
}

std::string StepName(const ::testing::TestParamInfo<StepCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, CorpseStep, ::testing::ValuesIn(kSteps), StepName);

TEST(CorpseStep, FollowsAFileThatGrewOrShrankAndEndsOnAnEmptyOne) {
  struct Case {
    const char* key;
    int recordsNow;
    int shown;  // 0: the editor ends
  };
  const Case cases[] = {{"]", 7, 7}, {"]", 3, 1}, {"[", 3, 3}, {"]", 0, 0}, {"[", 0, 0}};
  for (const Case& c : cases) {
    CorpseBench bench(5, NamedCorpses(6));
    bench.keys.Then([&] { bench.WriteFile(NamedCorpses(c.recordsNow)); });
    bench.keys.Type(c.key);
    if (c.shown) bench.keys.Type("Q");
    ASSERT_TRUE(bench.Run());
    if (c.shown) {
      EXPECT_EQ(bench.Row(2), CorpseHeader(c.shown, c.recordsNow)) << c.key << c.recordsNow << bench.Dump();
    } else {
      EXPECT_TRUE(RowIs(bench.vm.screen, 24,
                        {{"  ", GrayAttr}, {"VARKCORP.DAT holds no records yet.", LightRedAttr}}))
          << bench.Dump();
    }
  }
}

TEST(CorpseEditor, QuitWritesOneEmptyLineAndNothingToTheFile) {
  for (Key quit : {Key::Char('Q'), Key::Char('q'), Key::Extended(scan::PgDn)}) {
    CorpseBench bench(1);
    bench.AgeFile();
    bench.keys.Type("aA1%\r").Press(Key::Extended(scan::Up));
    bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << bench.Dump(); });
    bench.keys.Press(quit);
    ASSERT_TRUE(bench.Run());
    EXPECT_EQ(bench.vm.screen.CursorRow(), 17);
    EXPECT_EQ(bench.vm.screen.CursorColumn(), 1);
    EXPECT_EQ(bench.Row(16), "      Input key to change, or Q to quit and save.");
    EXPECT_FALSE(bench.WrittenSinceAged());
    EXPECT_TRUE(bench.clock.delays.empty());
  }
}

}  // namespace
}  // namespace zv
