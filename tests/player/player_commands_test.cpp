#include <gtest/gtest.h>

#include <functional>

#include "player/player_test_support.h"

namespace zv {
namespace {

using namespace test;
using test::PrintTo;

struct EditCase {
  const char* name;
  std::uint16_t index;
  std::function<void(KeyScript&)> keys;  // "Q" follows
  std::function<void(PlayerRecord&)> change;
  int row;
  std::string rowText;
  int valueColumn;
  std::uint8_t valueAttr;
  bool writes = true;  // false: the command set no field, so no byte is written
};

const EditCase kEdits[] = {
    {"TextField", 0, [](KeyScript& k) { Backspaces(k.Type("1"), 25).Type("Lady Morwen").Press(EnterKey); },
     [](PlayerRecord& r) { r.RealName.SetText("Lady Morwen"); }, 4,
     RowText({{3, "(1) Real Name       : Lady Morwen"}}), 25, LightCyanAttr},
    {"TextCutAtTheFieldsLength", 0, [](KeyScript& k) { Backspaces(k.Type("2"), 6).Type(std::string(25, 'x')).Press(EnterKey); },
     [](PlayerRecord& r) { r.KarnName.SetText(std::string(20, 'x')); }, 5,
     RowText({{3, "(2) KARN Name       : " + std::string(20, 'x')}}), 25, YellowAttr},
    {"NumberField", 0, [](KeyScript& k) { Backspaces(k.Type("4"), 1).Type("7").Press(EnterKey); },
     [](PlayerRecord& r) { r.VisitsToday = 7; }, 6,
     RowText({{3, "(3) KARN Player #   : 1"}, {38, "(4) Visits Today : 7"}}), 57, YellowAttr},
    {"ZeroShowsNone", 0, [](KeyScript& k) { Backspaces(k.Type("6"), 3).Type("0").Press(EnterKey); },
     [](PlayerRecord& r) { r.MaxHitPoints = 0; }, 8, RowText({{3, "(6) Max Hit-Points  : None"}}), 25,
     LightMagentaAttr},
    {"WideOldValueLeavesNoTrace", 1, [](KeyScript& k) { Backspaces(k.Type("B"), 5).Type("5").Press(EnterKey); },
     [](PlayerRecord& r) { r.HorseKills = 5; }, 12,
     RowText({{3, "(A) Kids Killed     : 32,000"}, {38, "(B) Horse Kills  : 5"}}), 57, YellowAttr},
    {"StoredValueWiderThanItsCellsLeavesNoTrace", 8,
     [](KeyScript& k) { Backspaces(k.Type("9"), 6).Type("5").Press(EnterKey); },
     [](PlayerRecord& r) { r.CharmPoints = 5; }, 11,
     RowText({{3, "(9) Charm Points    : 5"}, {38, "(0) Gems Stolen  : -5"}}), 25, YellowAttr},
    {"WidestWisdomLeavesNoTrace", 8, [](KeyScript& k) { Backspaces(k.Type("5"), 10).Type("1").Press(EnterKey); },
     [](PlayerRecord& r) { r.WisdomPoints = 1; }, 7, RowText({{3, "(5) Wisdom Points   : 1"}}), 25, YellowAttr},
    {"SmallLetterKey", 0, [](KeyScript& k) { Backspaces(k.Type("b"), 1).Type("4").Press(EnterKey); },
     [](PlayerRecord& r) { r.HorseKills = 4; }, 12,
     RowText({{3, "(A) Kids Killed     : 1"}, {38, "(B) Horse Kills  : 4"}}), 57, YellowAttr},
    {"F7IsA", 0, [](KeyScript& k) { Backspaces(k.Press(Key::Extended(65)), 1).Type("9").Press(EnterKey); },
     [](PlayerRecord& r) { r.KidsKilled = 9; }, 12,
     RowText({{3, "(A) Kids Killed     : 9"}, {38, "(B) Horse Kills  : 2"}}), 25, YellowAttr},
    {"ToggleYesToNope", 1, [](KeyScript& k) { k.Type("E"); }, [](PlayerRecord& r) { r.RescuedByFairy = 0; }, 14,
     RowText({{3, "(E) Rescued by Fairy? : Nope!"}}), 27, LightMagentaAttr},
    {"ToggleTwice", 1, [](KeyScript& k) { k.Type("Ee"); }, [](PlayerRecord&) {}, 14,
     RowText({{3, "(E) Rescued by Fairy? : Yes!"}}), 27, YellowAttr},
    {"ToggleNopeToYes", 0, [](KeyScript& k) { k.Type("E"); }, [](PlayerRecord& r) { r.RescuedByFairy = 1; }, 14,
     RowText({{3, "(E) Rescued by Fairy? : Yes!"}}), 27, YellowAttr},
    {"ToggleLeavesAStoredTwo", 6, [](KeyScript& k) { k.Type("E"); }, [](PlayerRecord&) {}, 14,
     RowText({{3, "(E) Rescued by Fairy? : Yes!"}}), 27, YellowAttr, false},
    {"RefusedNumberThenCancel", 0,
     [](KeyScript& k) {
       Backspaces(k.Type("4"), 1).Type("26").Press(EnterKey);
       k.Press(EnterKey).Press(EscapeKey);
     },
     [](PlayerRecord&) {}, 6, RowText({{3, "(3) KARN Player #   : 1"}, {38, "(4) Visits Today : 2"}}), 57, YellowAttr,
     false},
    {"CancelKeepsTheValue", 0, [](KeyScript& k) { Backspaces(k.Type("7"), 1).Type("9").Press(EscapeKey); },
     [](PlayerRecord&) {}, 9, RowText({{3, "(7) Strength Points : 150"}}), 25, YellowAttr, false},
    {"AcceptedUnchangedNameKeepsItsLengthByte", 7, [](KeyScript& k) { k.Type("1").Press(EnterKey); },
     [](PlayerRecord&) {}, 4,
     RowText({{3, "(1) Real Name       : Olaf Overlong, whose length byte claims sixty ch.."}}), 25, LightCyanAttr,
     false},
};

class PlayerEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(PlayerEdit, WritesTheRecordAtOnceAndRedrawsTheValueInPlace) {
  const EditCase& c = GetParam();
  PlayerBench bench(c.index);
  bench.AgeFile();
  c.keys(bench.keys);
  bench.keys.Type("Q");
  ASSERT_TRUE(bench.Run()) << bench.Dump();

  std::vector<PlayerRecord> expected = DemoPlayers();
  c.change(expected[c.index]);
  EXPECT_EQ(bench.Bytes(), BytesOf(expected));
  EXPECT_EQ(bench.WrittenSinceAged(), c.writes)
      << "a confirmed value and a toggle write, also an unchanged one; Escape and an unchanged text write nothing";
  EXPECT_FALSE(bench.LockFileLeft());
  EXPECT_EQ(bench.Row(c.row), c.rowText) << bench.Dump();
  EXPECT_EQ(bench.vm.AttrAt(c.valueColumn, c.row), c.valueAttr);
  EXPECT_EQ(bench.Row(2), Header(c.index + 1, 12))
      << "only the value is drawn again";
  EXPECT_FALSE(bench.vm.screen.CursorVisible());
  EXPECT_TRUE(bench.clock.delays.empty());
}

std::string EditName(const ::testing::TestParamInfo<EditCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, PlayerEdit, ::testing::ValuesIn(kEdits), EditName);

TEST(PlayerEdit, ARefusedNumberIsExplainedAndTheDialogStaysOpen) {
  PlayerBench bench(0);
  Backspaces(bench.keys.Type("4"), 1).Type("26").Press(EnterKey);
  bench.keys.Then([&] {
    EXPECT_TRUE(Shows(bench.vm.screen, " Validation Error ")) << bench.Dump();
    EXPECT_TRUE(Shows(bench.vm.screen, "Error value must be in the range 0 to 10"));
  });
  bench.keys.Press(EnterKey);
  bench.keys.Then([&] { EXPECT_TRUE(Shows(bench.vm.screen, " Visits Change ")) << "still open" << bench.Dump(); });
  Backspaces(bench.keys, 2).Type("10").Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());
  std::vector<PlayerRecord> expected = DemoPlayers();
  expected[0].VisitsToday = 10;
  EXPECT_EQ(bench.Bytes(), BytesOf(expected));
}

// A game node changes the shown record after the screen was drawn and before
// the command (ExpectNodeChange), here a calm player's.
PlayerRecord CalmPlayer() {
  PlayerRecord r;
  r.RealName.SetText("Calm Player");
  r.KarnName.SetText("Calm");
  r.KarnPlayerNumber = 12;
  r.VisitsToday = 3;
  return r;
}

const NodeChangeCase<PlayerRecord> kNodeChanges[] = {
    {"NewDayOnWhatTheNodeWrote",
     [](PlayerRecord& r) {
       r.KarnPlayerNumber = 200, r.AttacksToday = 3, r.RescuedByFairy = 1, r.KarnName.SetText("Renamed");
     },
     [](KeyScript& k) { k.Type("*").Press(EnterKey); },  // one advisory: the Visits shown
     [](PlayerRecord& r) { r.KarnPlayerNumber = 160, r.AttacksToday = 0, r.RescuedByFairy = 0, r.VisitsToday = 0; }, 6,
     RowText({{3, "(3) KARN Player #   : 160"}, {38, "(4) Visits Today : None"}})},
    {"NewDayKeepsANodesNumberOf160OrLess",
     [](PlayerRecord& r) { r.KarnPlayerNumber = 150, r.VisitsToday = 5, r.WisdomPoints = -4; },
     [](KeyScript& k) { k.Type("*").Press(EnterKey).Press(EnterKey); },  // number and Visits
     [](PlayerRecord& r) { r.VisitsToday = 0, r.WisdomPoints = 0; }, 6,
     RowText({{3, "(3) KARN Player #   : 150"}, {38, "(4) Visits Today : None"}}),
     [](PlayerRecord& r) { r.KarnPlayerNumber = 200; }},
    {"ConfirmedNumberEqualToTheStaleOne", [](PlayerRecord& r) { r.VisitsToday = 4; },
     [](KeyScript& k) { k.Type("4").Press(EnterKey); }, [](PlayerRecord& r) { r.VisitsToday = 3; }, 6,
     RowText({{3, "(3) KARN Player #   : 12"}, {38, "(4) Visits Today : 3"}})},
    {"EscapeKeepsTheNodesValue", [](PlayerRecord& r) { r.VisitsToday = 4; },
     [](KeyScript& k) { Backspaces(k.Type("4"), 1).Type("7").Press(EscapeKey); }, [](PlayerRecord&) {}, 6,
     RowText({{3, "(3) KARN Player #   : 12"}, {38, "(4) Visits Today : 4"}})},
    {"UnchangedTextKeepsTheNodesBytes",
     [](PlayerRecord& r) { r.RealName.SetText(std::string(50, 'n')), r.RealName.length = 55; },
     [](KeyScript& k) { k.Type("1").Press(EnterKey); }, [](PlayerRecord&) {}, 4,
     RowText({{3, "(1) Real Name       : " + std::string(50, 'n')}})},
    {"ToggleOfTheShownFlag", [](PlayerRecord& r) { r.VisitsToday = 9; }, [](KeyScript& k) { k.Type("E"); },
     [](PlayerRecord& r) { r.RescuedByFairy = 1; }, 6,
     RowText({{3, "(3) KARN Player #   : 12"}, {38, "(4) Visits Today : 9"}})},
};

class PlayerNodeChange : public ::testing::TestWithParam<NodeChangeCase<PlayerRecord>> {};

TEST_P(PlayerNodeChange, TheCommandSetsItsFieldsOnWhatTheFileHoldsAndNothingElse) {
  std::vector<PlayerRecord> players = DemoPlayers();
  players.resize(3);
  players[1] = CalmPlayer();
  ExpectNodeChange<PlayerBench>(GetParam(), players);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerNodeChange, ::testing::ValuesIn(kNodeChanges),
                         [](const ::testing::TestParamInfo<NodeChangeCase<PlayerRecord>>& c) {
                           return std::string(c.param.name);
                         });

struct DialogCase {
  char key;
  std::string title, prompt, initial;
  std::string rangeMessage;  // for a number: what one above the maximum brings up
};

TEST(PlayerEdit, EveryFieldKeyOpensItsDialogWithTheCurrentValue) {
  const DialogCase cases[] = {
      {'1', " Player Real Name Change ", "Enter REAL name for player", "`!Sir Aldric the Bold", ""},
      {'2', " Player Karn Name Change ", "Enter KARN Name for player", "Aldric", ""},
      {'4', " Visits Change ", "Enter # of Visits Today (0-10)?", "2", "Error value must be in the range 0 to 10"},
      {'5', " Wisdom Points Change ", "Enter Wisdom Points (0-500 Million)?", "1000000",
       "Error value must be in the range 0 to 500000000"},
      {'6', " Max Hit-Points Change ", "Enter Max Hit-Points (0-32000)?", "250",
       "Error value must be in the range 0 to 32000"},
      {'7', " Strength Points Change ", "Enter Strength Points (-8000 to 32000)?", "150",
       "Error value must be in the range -8000 to 32000"},
      {'8', " Defense Points Change ", "Enter Defense Points (-8000 to 32000)?", "80",
       "Error value must be in the range -8000 to 32000"},
      {'9', " Charm Points Change ", "Enter Charm Points (-8000 to 32000)?", "45",
       "Error value must be in the range -8000 to 32000"},
      {'0', " Gems Stolen Change ", "Enter Gems Stolen (0-32000)?", "3", "Error value must be in the range 0 to 32000"},
      {'A', " Kids Killed Change ", "Enter # of Kids Killed (0-32000)?", "1",
       "Error value must be in the range 0 to 32000"},
      {'B', " Horses Killed Change ", "Enter # of Horse Kills (0-32000)?", "2",
       "Error value must be in the range 0 to 32000"},
      {'C', " Warriors Killed Change ", "Enter # of Warriors Killed (0-32000)?", "5",
       "Error value must be in the range 0 to 32000"},
      {'D', " Attacks Change ", "Enter # of Attacks Today (0-32000)?", "1",
       "Error value must be in the range 0 to 32000"},
  };
  for (const DialogCase& c : cases) {
    PlayerBench bench(0);
    bench.keys.Type(std::string(1, c.key));
    bench.keys.Then([&] {
      std::optional<OpenDialog> dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog) << bench.Dump();
      EXPECT_EQ(dialog->title, c.title);
      EXPECT_TRUE(Shows(bench.vm.screen, c.prompt + " " + c.initial)) << bench.Dump();
    });
    if (!c.rangeMessage.empty()) {
      // Below the minimum, then above the maximum.
      std::string below = c.rangeMessage.substr(c.rangeMessage.find("range ") + 6);
      below = std::to_string(std::stol(below.substr(0, below.find(' '))) - 1);
      std::string above = std::to_string(std::stol(c.rangeMessage.substr(c.rangeMessage.rfind(' '))) + 1);
      for (const std::string& outside : {below, above}) {
        Backspaces(bench.keys, 12).Type(outside).Press(EnterKey);
        bench.keys.Then([&] { EXPECT_TRUE(Shows(bench.vm.screen, c.rangeMessage)) << c.key << bench.Dump(); });
        bench.keys.Press(EnterKey);
      }
    }
    bench.keys.Press(EscapeKey).Type("Q");
    ASSERT_TRUE(bench.Run()) << c.key;
    EXPECT_EQ(bench.Bytes(), BytesOf(DemoPlayers()));
  }
}

TEST(PlayerEdit, FunctionKeysF7ToF10OpenTheEditsOfAToD) {
  const std::pair<std::uint8_t, std::string> cases[] = {
      {65, " Kids Killed Change "}, {66, " Horses Killed Change "}, {67, " Warriors Killed Change "}, {68, " Attacks Change "}};
  for (const auto& [scanCode, title] : cases) {
    PlayerBench bench(0);
    bench.keys.Press(Key::Extended(scanCode));
    bench.keys.Then([&, t = title] {
      auto dialog = FindDialog(bench.vm.screen);
      ASSERT_TRUE(dialog);
      EXPECT_EQ(dialog->title, t);
    });
    bench.keys.Press(EscapeKey).Type("Q");
    EXPECT_TRUE(bench.Run());
  }
}

TEST(PlayerEditor, QuitsOnQSmallQOrPgDnAndIgnoresOtherKeys) {
  for (Key quit : {Key::Char('Q'), Key::Char('q'), Key::Extended(scan::PgDn)}) {
    PlayerBench bench(3);
    bench.AgeFile();
    bench.keys.Type("kKz%\r\x1b").Press(Key::Extended(scan::Up)).Press(Key::Extended(scan::F1));
    bench.keys.Then([&] { EXPECT_FALSE(FindDialog(bench.vm.screen)) << bench.Dump(); });
    bench.keys.Press(quit);
    ASSERT_TRUE(bench.Run());
    EXPECT_TRUE(bench.keys.Empty());
    EXPECT_FALSE(bench.WrittenSinceAged()) << "Q writes nothing";
    EXPECT_EQ(bench.vm.screen.CursorRow(), 19) << "nothing is written after the prompt";
    EXPECT_EQ(bench.vm.screen.CursorColumn(), 50);
  }
}

// Key "3".
TEST(KarnNumberGate, WithoutDebugShowsItsNoticePausesAndRedrawsWritingNothing) {
  PlayerBench bench(5);
  bench.AgeFile();
  bench.keys.Type("3Q");
  ASSERT_TRUE(bench.Run());
  EXPECT_EQ(bench.clock.delays, (std::vector<std::uint32_t>{3000}));
  EXPECT_EQ(bench.RowAtDelay(0, 23), "  The KARN Player Number field is display-only.  I don't see");
  EXPECT_EQ(bench.RowAtDelay(0, 24), "  a valid reason to allow it to be edited.  3-second delay.");
  EXPECT_TRUE(RowIs(bench.clock.atDelays[0], 23,
                    {{"  ", GrayAttr}, {"The ", LightGreenAttr}, {"KARN Player Number ", YellowAttr},
                     {"field is display-only.  I don't see ", LightGreenAttr}}));
  EXPECT_TRUE(RowIs(bench.clock.atDelays[0], 24,
                    {{"  ", GrayAttr}, {"a valid reason to allow it to be edited.  ", LightGreenAttr},
                     {"3-second delay. ", WhiteAttr}}));
  EXPECT_EQ(bench.Row(1), "               **  Varkhund II Player Databases Editor v1.10 **") << "drawn again";
  EXPECT_EQ(bench.Row(24), "");
  EXPECT_FALSE(bench.WrittenSinceAged());
  EXPECT_EQ(bench.Bytes(), BytesOf(DemoPlayers()));
}

TEST(KarnNumberGate, WithDebugGoesOnToTheNumberDialog) {
  PlayerBench bench(5);
  bench.program.DebugMode = true;
  bench.keys.Type("3");
  bench.keys.Then([&] {
    auto dialog = FindDialog(bench.vm.screen);
    ASSERT_TRUE(dialog) << bench.Dump();
    EXPECT_EQ(dialog->title, " KARN Player Number Change ");
    EXPECT_TRUE(Shows(bench.vm.screen, "Enter player's KARN Player # (0-160)? 200")) << bench.Dump();
  });
  Backspaces(bench.keys, 3).Type("161").Press(EnterKey);
  bench.keys.Then([&] { EXPECT_TRUE(Shows(bench.vm.screen, "Error value must be in the range 0 to 160")); });
  Backspaces(bench.keys.Press(EnterKey), 3).Type("42").Press(EnterKey).Type("Q");
  ASSERT_TRUE(bench.Run());

  EXPECT_EQ(bench.clock.delays, (std::vector<std::uint32_t>{3000, 3000}));
  const std::vector<std::string> atSecondPause = {
      "  The KARN Player Number field is display-only.  I don't see",
      "  a valid reason to allow it to be edited.  3-second delay.",
      "",
      "  Usage of /DEBUG parameter was detected, so user is",
      "  allowed to modify the Player Number field.  Do so with",
      "  CAUTION because it is a VERY important database field.",
      "",
  };
  for (std::size_t i = 0; i < atSecondPause.size(); ++i)
    EXPECT_EQ(bench.RowAtDelay(1, 19 + static_cast<int>(i)), atSecondPause[i]);
  EXPECT_TRUE(RowIs(bench.clock.atDelays[1], 24,
                    {{"  ", GrayAttr}, {"CAUTION ", LightRedAttr}, {"because it is a ", LightGreenAttr},
                     {"VERY ", LightRedAttr}, {"important database field.", LightGreenAttr}}));

  std::vector<PlayerRecord> expected = DemoPlayers();
  expected[5].KarnPlayerNumber = 42;
  EXPECT_EQ(bench.Bytes(), BytesOf(expected));
  EXPECT_EQ(bench.Row(1), "               **  Varkhund II Player Databases Editor v1.10 **") << bench.Dump();
  EXPECT_EQ(bench.Row(6), RowText({{3, "(3) KARN Player #   : 42"}, {38, "(4) Visits Today : 4"}}));
}

}  // namespace
}  // namespace zv
