#include <gtest/gtest.h>

#include <map>

#include "editor/editor_test_support.h"
#include "player/player_parts.h"

namespace zv {
namespace {

using namespace test;

constexpr std::uint8_t G = GreenAttr, LG = LightGreenAttr, C = LightCyanAttr, R = LightRedAttr,
                       M = LightMagentaAttr, Y = YellowAttr, W = WhiteAttr;

std::vector<Span> Label(const std::string& key, std::uint8_t keyAttr, const std::string& name,
                        std::uint8_t brackets = G) {
  return {{"(", brackets}, {key, keyAttr}, {") ", brackets}, {name, C}, {": ", W}};
}

std::vector<Span> Command(const std::string& key, const std::string& name) {
  return {{"(", G}, {key, LG}, {") ", G}, {name, W}};
}

// A player record's screen: the values differ, the rest is the same for all.
struct Golden {
  const char* name;
  std::size_t index;
  int headerColumn;
  std::string recordNumber;  // "3 ", yellow with its blank
  std::map<char, std::vector<Span>> values;
};

std::map<int, std::vector<Span>> ExpectedRows(const Golden& g) {
  auto v = [&](char key) { return g.values.at(key); };
  return {
      {1, Layout({{16, {{"** ", W}, {" Varkhund II Player Databases Editor ", R}, {"v1.10 ", Y}, {"**", W}}}})},
      {2, Layout({{g.headerColumn, {{"VARKPLAY.DAT Record Number: ", W}, {g.recordNumber, Y}, {"of ", W}, {"12", R}}}})},
      {3, {}},
      {4, Layout({{3, Label("1", LG, "Real Name       ") + v('1')}})},
      {5, Layout({{3, Label("2", LG, "KARN Name       ") + v('2')}})},
      {6, Layout({{3, Label("3", LG, "KARN Player #   ") + v('3')}, {38, Label("4", LG, "Visits Today ") + v('4')}})},
      {7, Layout({{3, Label("5", LG, "Wisdom Points   ") + v('5')}})},
      {8, Layout({{3, Label("6", LG, "Max Hit-Points  ") + v('6')}})},
      {9, Layout({{3, Label("7", LG, "Strength Points ") + v('7')}})},
      {10, Layout({{3, Label("8", LG, "Defense Points  ") + v('8')}})},
      {11, Layout({{3, Label("9", LG, "Charm Points    ") + v('9')}, {38, Label("0", W, "Gems Stolen  ") + v('0')}})},
      {12, Layout({{3, Label("A", W, "Kids Killed     ") + v('A')}, {38, Label("B", W, "Horse Kills  ") + v('B')}})},
      {13, Layout({{3, Label("C", W, "Warrior Kills   ") + v('C')}, {38, Label("D", W, "Attacks Today") + v('D')}})},
      {14, Layout({{3, Label("E", W, "Rescued by Fairy? ", M) + v('E')}})},
      {15, {}},
      {16, Layout({{3, Command("X", "Search by Name")}, {40, Command("]", "Advance to Next Record")}})},
      {17, Layout({{3, Command("[", "Back Up One Record")}, {40, Command("*", "New Day For Player")}})},
      {18, {}},
      {19, Layout({{3, {{"    Input key to change, or ", Y}, {"Q ", W}, {"to quit and save.", Y}}}})},
      {20, {}}, {21, {}}, {22, {}}, {23, {}}, {24, {}}, {25, {}},
  };
}

const Golden kGoldens[] = {
    {"ColourCodesAndCp437Letters", 2, 23, "3 ",
     {{'1', {{"J\x81rgen \x9A" "berfeld", R}}},
      {'2', {{"\x9A" "berfeld", Y}}},
      {'3', {{"3", R}}},
      {'4', {{"1", Y}}},
      {'5', {{"12,345", Y}}},
      {'6', {{"90", Y}}},
      {'7', {{"-8,000", Y}}},
      {'8', {{"-8,000", Y}}},
      {'9', {{"-120", Y}}},
      {'0', {{"None", M}}},
      {'A', {{"4", Y}}},
      {'B', {{"None", M}}},
      {'C', {{"7", Y}}},
      {'D', {{"2", Y}}},
      {'E', {{"Nope!", M}}}}},
    {"FullLengthNames", 3, 23, "4 ",
     {{'1', {{"Bartholomew Aurelius Fitzgerald-Montgomery III Esq", C}}},
      {'2', {{"Bartholomew the Huge", Y}}},
      {'3', {{"160", R}}},
      {'4', {{"3", Y}}},
      {'5', {{"777", Y}}},
      {'6', {{"1,200", Y}}},
      {'7', {{"300", Y}}},
      {'8', {{"200", Y}}},
      {'9', {{"100", Y}}},
      {'0', {{"10", Y}}},
      {'A', {{"None", M}}},
      {'B', {{"1", Y}}},
      {'C', {{"12", Y}}},
      {'D', {{"3", Y}}},
      {'E', {{"Yes! ", Y}}}}},
    {"CodesInsideBothNames", 10, 22, "11 ",
     {{'1', {{"Colour Codes ", C}, {"Everywhere ", Y}, {"Carl", R}}},
      {'2', {{"Red", R}, {"Gold", Y}, {"Cyan", C}}},
      {'3', {{"15", R}}},
      {'4', {{"6", Y}}},
      {'5', {{"99,999", Y}}},
      {'6', {{"180", Y}}},
      {'7', {{"90", Y}}},
      {'8', {{"60", Y}}},
      {'9', {{"30", Y}}},
      {'0', {{"2", Y}}},
      {'A', {{"1", Y}}},
      {'B', {{"9", Y}}},
      {'C', {{"3", Y}}},
      {'D', {{"4", Y}}},
      {'E', {{"Yes! ", Y}}}}},
};

class PlayerScreen : public ::testing::TestWithParam<Golden> {};

TEST_P(PlayerScreen, ShowsTheRecordInItsColoursAndPositions) {
  const Golden& g = GetParam();
  EditorBench<PlayerRecord> bench("VARKPLAY.DAT", DemoPlayers());
  bench.db.CurrentPlayerIndex = static_cast<std::uint16_t>(g.index);
  ASSERT_TRUE(ReadCurrentPlayer(bench.db));
  // Whatever stood on the screen before goes.
  for (int r = 1; r <= Screen::Rows; ++r) bench.vm.screen.Put(40, r, Cell{'#', 0x1F});
  bench.vm.screen.SetCursorVisible(true);

  DrawPlayerScreen(bench.program);

  for (const auto& [row, spans] : ExpectedRows(g)) EXPECT_TRUE(RowIs(bench.vm.screen, row, spans)) << bench.Dump();
  EXPECT_EQ(bench.vm.screen.CursorColumn(), 50);
  EXPECT_EQ(bench.vm.screen.CursorRow(), 19);
  EXPECT_FALSE(bench.vm.screen.CursorVisible());
  EXPECT_FALSE(bench.LockFileLeft());
}

std::string GoldenName(const ::testing::TestParamInfo<Golden>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Records, PlayerScreen, ::testing::ValuesIn(kGoldens), GoldenName);

TEST(PlayerScreen, TheHeaderCountsTheFileAsItIsNow) {
  std::vector<PlayerRecord> players = DemoPlayers();
  EditorBench<PlayerRecord> bench("VARKPLAY.DAT", players);
  ASSERT_TRUE(ReadCurrentPlayer(bench.db));
  EXPECT_EQ(PlayerRecordNumberText(bench.program), "`$1 `%of `@12");
  players.resize(300, players[0]);
  bench.WriteFile(players);
  bench.db.CurrentPlayerIndex = 299;
  EXPECT_EQ(PlayerRecordNumberText(bench.program), "`$300 `%of `@300");
  DrawPlayerScreen(bench.program);
  EXPECT_EQ(bench.Row(2), "                    VARKPLAY.DAT Record Number: 300 of 300");
}

}  // namespace
}  // namespace zv
