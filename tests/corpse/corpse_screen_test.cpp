#include <gtest/gtest.h>

#include <map>

#include "corpse/corpse_fields.h"
#include "corpse/corpse_parts.h"
#include "corpse/corpse_test_support.h"

namespace zv {
namespace {

using namespace test;

constexpr std::uint8_t LG = LightGreenAttr, C = LightCyanAttr, R = LightRedAttr, M = LightMagentaAttr,
                       Y = YellowAttr, W = WhiteAttr, Blank = GrayAttr;

std::vector<Span> Label(const std::string& key, const std::string& name) {
  return {{"(", Y}, {key, LG}, {") ", Y}, {name, C}, {": ", W}};
}

std::vector<Span> Command(const std::string& key, const std::string& name) {
  return {{"(", Y}, {key, LG}, {") ", Y}, {name, W}};
}

struct Golden {
  const char* name;
  std::size_t index;
  std::string recordNumber;  // "2 ", yellow with its blank
  std::map<char, std::vector<Span>> values;
};

std::map<int, std::vector<Span>> ExpectedRows(const Golden& g) {
  auto v = [&](char key) { return g.values.at(key); };
  return {
      {1, Layout({{20, {{"** ", W}, {" Varkhund II Corpse Database Editor ", R}, {"**", W}}}})},
      {2, Layout({{23, {{"VARKCORP.DAT Record Number: ", W}, {g.recordNumber, Y}, {"of ", W}, {"6", R}}}})},
      {3, {}},
      {4, Layout({{3, Label("K", "Corpse Record #  ") + v('K')}})},
      {5, Layout({{3, Label("L", "Corpse Real Name ") + v('L')}})},
      {6, Layout({{3, Label("M", "Corpse KARN Name ") + v('M')}})},
      {7, Layout({{3, Label("N", "# of Desecrations") + v('N')}})},
      {8, {}},
      {9, Layout({{5, {{"NOTES:  ", M}, {"You may change ONLY the KARN Name and Desecrations ", LG}}}})},
      {10, Layout({{5, {{"values.  The other values are display-only.  They are used  ", LG}}}})},
      {11, Layout({{5, {{"by the IGM to correctly identify a corpse for desecration. ", LG}}}})},
      {12, {}},
      {13, Layout({{3, Command("X", "Search by Name")}, {35, Command("]", "Advance to Next Record")}})},
      {14, Layout({{3, Command("[", "Back Up One Record")}, {35, Command("*", "Reset Desecration Counter")}})},
      {15, {}},
      {16, Layout({{3, {{"    Input key to change, or ", Y}, {"Q ", W}, {"to quit and save. ", Y}}}})},
      {17, {}}, {18, {}}, {19, {}}, {20, {}}, {21, {}}, {22, {}}, {23, {}}, {24, {}}, {25, {}},
  };
}

const Golden kGoldens[] = {
    {"StoredNumberCodesAndCp437Letters", 1, "2 ",
     {{'K', {{"7", C}}}, {'L', {{"Ren\x82" "e ", C}, {"Dubois", Y}}}, {'M', {{"Ren\x82" "e", Y}}}, {'N', {{"30", R}}}}},
    {"FullLengthNamesAndZero", 2, "3 ",
     {{'K', {{"2", C}}},
      {'L', {{"Bartholomew Aurelius Fitzgerald-Montgomery III Esq", C}}},
      {'M', {{"Bartholomew the Huge", Y}}},
      {'N', {{"0", R}}}}},
};

class CorpseScreen : public ::testing::TestWithParam<Golden> {};

TEST_P(CorpseScreen, ShowsTheRecordInItsColoursAndPositions) {
  const Golden& g = GetParam();
  CorpseBench bench(static_cast<std::uint16_t>(g.index));
  for (int r = 1; r <= Screen::Rows; ++r) bench.vm.screen.Put(77, r, Cell{'#', 0x1F});
  bench.vm.screen.SetCursorVisible(true);

  DrawCorpseScreen(bench.program);

  for (const auto& [row, spans] : ExpectedRows(g)) EXPECT_TRUE(RowIs(bench.vm.screen, row, spans)) << bench.Dump();
  EXPECT_EQ(bench.vm.screen.CursorColumn(), 51);
  EXPECT_EQ(bench.vm.screen.CursorRow(), 16);
  EXPECT_EQ(bench.vm.screen.Attribute(), LightGreenAttr) << "the prompt leaves light green set";
  EXPECT_FALSE(bench.vm.screen.CursorVisible());
  EXPECT_FALSE(bench.LockFileLeft());
}

std::string GoldenName(const ::testing::TestParamInfo<Golden>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Records, CorpseScreen, ::testing::ValuesIn(kGoldens), GoldenName);

TEST(CorpseValues, AreTheStoredTextOrPlainNumberInTheFieldsColour) {
  CorpseRecord r;
  r.CorpseRecordNumber = 255;
  r.RealName.SetText("`!Mary");
  r.KarnName.SetText("Bob`@by");
  r.Desecrations = 0;
  EXPECT_EQ(CorpseValueText(r, *FindCorpseField('K')), "`!255");
  EXPECT_EQ(CorpseValueText(r, *FindCorpseField('L')), "`!`!Mary");
  EXPECT_EQ(CorpseValueText(r, *FindCorpseField('m')), "`$Bob`@by");
  EXPECT_EQ(CorpseValueText(r, *FindCorpseField('N')), "`@0") << "no None rule here";
  r.Desecrations = 30;
  EXPECT_EQ(CorpseValueText(r, *FindCorpseField('N')), "`@30");
  EXPECT_EQ(FindCorpseField('A'), nullptr);
}

TEST(CorpseValues, FormatCorpseValueHidesTheCursor) {
  CorpseBench bench(0);
  bench.vm.screen.SetCursorVisible(true);
  EXPECT_EQ(FormatCorpseValue(bench.program, 'n'), "`@3");
  EXPECT_FALSE(bench.vm.screen.CursorVisible());
}

// The keys the editor takes, built from its tables, are the ones its screen offers.
TEST(CorpseCommands, TheEditorTakesTheFieldKeysQuitAndTheCommandsOnScreen) {
  EXPECT_EQ(AllowedKeys(FieldKeys(CorpseFieldTable), CorpseCommands), "KLMNQX][*");
}

}  // namespace
}  // namespace zv
