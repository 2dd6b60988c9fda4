/*
 * Checks how the player editor turns one field of a record into its display text, from a table of
 * cases, and checks the field table that maps each command key to a field. Each case starts from a
 * fresh record, changes one field, finds that field by its key and compares the text, colour codes
 * included. Further tests cover a name stored longer than its field, lowercase keys with the
 * cursor hidden, value columns lining up with labels, and the keys the editor accepts.
 */
#include <gtest/gtest.h>

#include "console/color_text.h"
#include "editor/editor_test_support.h"
#include "player/player_fields.h"
#include "player/player_parts.h"
#include "support/records.h"

namespace zv {
namespace {

// One case: the key that selects the field, a setter that changes only that field, and the exact
// text expected with its backtick codes.
struct ValueCase {
  char key;
  void (*set)(PlayerRecord&);
  std::string text;
};

// The cases show the rules: a zero number gives "`#None", except the player number, which shows
// "`@0". Other numbers get "`$" and comma grouping, so 500000000 gives "500,000,000". The fairy
// flag gives "Nope!" for 0 and the same "Yes! ", with a trailing space, for 1, 2 or 255.
TEST(PlayerValues, FollowEachFieldsRule) {
  const ValueCase cases[] = {
      {'1', [](PlayerRecord& r) { r.RealName.SetText("`!Mary"); }, "`!`!Mary"},
      {'2', [](PlayerRecord& r) { r.KarnName.SetText("Bob`@by"); }, "`$Bob`@by"},
      {'2', [](PlayerRecord& r) { r.KarnName.SetText(""); }, "`$"},
      {'3', [](PlayerRecord& r) { r.KarnPlayerNumber = 0; }, "`@0"},
      {'3', [](PlayerRecord& r) { r.KarnPlayerNumber = 200; }, "`@200"},
      {'4', [](PlayerRecord& r) { r.VisitsToday = 0; }, "`#None"},
      {'4', [](PlayerRecord& r) { r.VisitsToday = 10; }, "`$10"},
      {'4', [](PlayerRecord& r) { r.VisitsToday = 255; }, "`$255"},
      {'5', [](PlayerRecord& r) { r.WisdomPoints = 0; }, "`#None"},
      {'5', [](PlayerRecord& r) { r.WisdomPoints = 500000000; }, "`$500,000,000"},
      {'5', [](PlayerRecord& r) { r.WisdomPoints = -2147483647 - 1; }, "`$-2,147,483,648"},
      {'5', [](PlayerRecord& r) { r.WisdomPoints = 65536; }, "`$65,536"},
      {'6', [](PlayerRecord& r) { r.MaxHitPoints = 0; }, "`#None"},
      {'7', [](PlayerRecord& r) { r.StrengthPoints = -8000; }, "`$-8,000"},
      {'8', [](PlayerRecord& r) { r.DefensePoints = -32768; }, "`$-32,768"},
      {'9', [](PlayerRecord& r) { r.CharmPoints = 999; }, "`$999"},
      {'0', [](PlayerRecord& r) { r.GemsStolen = 32000; }, "`$32,000"},
      {'A', [](PlayerRecord& r) { r.KidsKilled = -1; }, "`$-1"},
      {'B', [](PlayerRecord& r) { r.HorseKills = 0; }, "`#None"},
      {'C', [](PlayerRecord& r) { r.WarriorKills = 1000; }, "`$1,000"},
      {'D', [](PlayerRecord& r) { r.AttacksToday = 32767; }, "`$32,767"},
      {'E', [](PlayerRecord& r) { r.RescuedByFairy = 0; }, "`#Nope!"},
      {'E', [](PlayerRecord& r) { r.RescuedByFairy = 1; }, "`$Yes! "},
      {'E', [](PlayerRecord& r) { r.RescuedByFairy = 2; }, "`$Yes! "},
      {'E', [](PlayerRecord& r) { r.RescuedByFairy = 255; }, "`$Yes! "},
  };
  // A new record for each case, so one case's setter never leaks into the next.
  for (const ValueCase& c : cases) {
    PlayerRecord r;
    // Every other field holds something, so a rule that reads the wrong field shows.
    r.WisdomPoints = 7;
    r.VisitsToday = 3;
    // The setter runs after the defaults above, so cases on keys '4' and '5' replace them:
    // VisitsToday = 0 shows "None" even though the default was 3.
    c.set(r);
    // The found field is dereferenced without a check; the key table test below asserts that every
    // key used here has a field.
    EXPECT_EQ(PlayerValueText(r, *FindPlayerField(c.key)), c.text) << "key " << c.key;
  }
}

TEST(PlayerValues, ANameLongerThanItsFieldShowsWhatTheFieldHolds) {
  PlayerRecord r = test::PlayerWithOverlongName();
  ASSERT_EQ(r.RealName.length, 60);
  // The stored length is 60 but the field shows 50 bytes, so the expected text is "`!" plus the
  // first 50 raw bytes of the name.
  EXPECT_EQ(PlayerValueText(r, *FindPlayerField('1')), "`!" + std::string(reinterpret_cast<const char*>(r.RealName.chars.data()), 50));
}

TEST(PlayerValues, FormatPlayerValueTakesSmallLettersAndHidesTheCursor) {
  test::EditorBench<PlayerRecord> bench("VARKPLAY.DAT", DemoPlayers());
  bench.db.CurrentPlayer.KidsKilled = 4;
  bench.vm.screen.SetCursorVisible(true);
  // Lowercase 'a' must reach field A (KidsKilled), and the cursor, made visible just before, must
  // end up hidden.
  EXPECT_EQ(FormatPlayerValue(bench.program, 'a'), "`$4");
  EXPECT_FALSE(bench.vm.screen.CursorVisible());
}

// Each value column is where its label's visible text ends, so a value
// redrawn in place lines up with the one the full screen drew.
TEST(PlayerFieldTable, ValueColumnsFollowTheLabels) {
  test::VirtualMachine vm;
  // The label's visible length is measured with its backtick codes stripped, under this machine
  // setting; for example, a label at column c with n visible characters puts its value at c + n.
  vm.machine.BacktickCodesEnabled = true;
  for (const PlayerField& field : PlayerFieldTable)
    EXPECT_EQ(field.labelColumn + static_cast<int>(StripCodes(vm.machine, field.label).size()), field.valueColumn)
        << "key " << field.key;
}

TEST(PlayerFieldTable, EveryKeyOfTheCommandSetButTheCommandsHasAField) {
  // Digits and A to E are field keys; Q, X, the bracket and star commands, and K have no field
  // entry.
  for (char key : std::string_view("1234567890ABCDE")) EXPECT_NE(FindPlayerField(key), nullptr) << key;
  for (char key : std::string_view("QX][*K")) EXPECT_EQ(FindPlayerField(key), nullptr) << key;
  // Both cases of a letter give the same table entry, not just equal ones.
  EXPECT_EQ(FindPlayerField('e'), FindPlayerField('E'));
}

// The keys the editor takes, built from its tables, are the ones its screen offers.
TEST(PlayerCommands, TheEditorTakesTheFieldKeysQuitAndTheCommandsOnScreen) {
  // The field keys in table order, then Q and X, then the on-screen commands; K is not among them.
  EXPECT_EQ(AllowedKeys(FieldKeys(PlayerFieldTable), PlayerCommands), "1234567890ABCDEQX][*");
}

}  // namespace
}  // namespace zv
