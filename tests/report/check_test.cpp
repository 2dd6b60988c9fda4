/*
 * Checks the data-file check, which reads the player and corpse files under the database path and
 * prints one line per finding and then a summary. It returns 0 when there are no findings and 1
 * otherwise. Each table case writes its own bytes, or no file, into a temporary directory, runs
 * the check and compares the printed lines, with "$" replaced by the path. It also confirms that
 * both files are byte-for-byte unchanged and that no .DAX file appeared. Two more tests cover a
 * path that holds control bytes and a file that cannot be read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "data/demo_data.h"
#include "data/runtime_error.h"
#include "report/report.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;

// Joins the encoded form of each record, one after another, so the result is a file's contents as
// they lie on disk.
template <class Record>
std::string Bytes(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) {
    auto b = EncodeRecord(r);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// A player with every number at the lowest or the highest value its editor
// dialog takes (the ranges as the player editor's dialogs state them).
PlayerRecord AtTheEdges(bool highest) {
  PlayerRecord r;
  // Casts to the field's own type, so one lambda serves the int32, int16 and byte fields alike; it
  // writes high when highest is set and lowest otherwise.
  auto edge = [&](auto& field, int lowest, int high) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(highest ? high : lowest);
  };
  edge(r.KarnPlayerNumber, 0, 160);
  edge(r.VisitsToday, 0, 10);
  edge(r.WisdomPoints, 0, 500000000);
  edge(r.MaxHitPoints, 0, 32000);
  edge(r.StrengthPoints, -8000, 32000);
  edge(r.DefensePoints, -8000, 32000);
  edge(r.CharmPoints, -8000, 32000);
  edge(r.GemsStolen, 0, 32000);
  edge(r.KidsKilled, 0, 32000);
  edge(r.HorseKills, 0, 32000);
  edge(r.WarriorKills, 0, 32000);
  edge(r.AttacksToday, 0, 32000);
  edge(r.RescuedByFairy, 0, 1);
  return r;
}

// Players at the edge of every range the check knows, none past it.
std::vector<PlayerRecord> CleanPlayers() {
  // Three records: the first at every high edge with names at their full 50 and 20 characters, the
  // second at every low edge, and the third a demo player left as it is; the Clean case expects
  // zero findings from all three.
  std::vector<PlayerRecord> players = DemoPlayers();
  players.resize(3);
  players[0] = AtTheEdges(true);
  players[0].RealName.SetText(std::string(50, 'r'));
  players[0].KarnName.SetText(std::string(20, 'k'));
  players[1] = AtTheEdges(false);
  return players;
}

std::vector<CorpseRecord> CleanCorpses() {
  std::vector<CorpseRecord> corpses = DemoCorpses();
  corpses.resize(2);
  // 25 and 0 are the two ends of the 0 to 25 range that the check applies to desecrations.
  corpses[0].Desecrations = 25;
  corpses[1].Desecrations = 0;
  return corpses;
}

struct CheckCase {
  const char* name;
  // What lies in the data directory; nothing for a missing file.
  std::function<std::optional<std::string>()> players;
  std::function<std::optional<std::string>()> corpses;
  std::vector<std::string> lines;  // "$" stands for the data directory
  // 0 only when nothing counts as a finding; a missing corpse file is reported but does not count.
  int exitCode;
};

// The summary says "finding" for exactly one and "findings" otherwise. A partial record is a
// finding but is left out of the record count, for example "3 records" plus record 4 partial. A
// missing player file counts as a finding, while a missing corpse file does not.
const CheckCase kChecks[] = {
    {"Clean", [] { return Bytes(CleanPlayers()); }, [] { return Bytes(CleanCorpses()); },
     {"Checked VARKPLAY.DAT (3 records) and VARKCORP.DAT (2 records): 0 findings"}, 0},
    {"EachFindingOnce",
     [] {
       // Records 2 to 5 each break one rule; the printed record numbers start at 1, so p[1] is
       // "record 2".
       std::vector<PlayerRecord> p = CleanPlayers();
       p.resize(5);
       // Lengths are set past each name's capacity (51 against 50, 255 against 20) without
       // changing the characters.
       p[1].RealName.length = 51;
       p[2].KarnName.length = 255;
       p[3].KarnPlayerNumber = 161;
       p[4].RescuedByFairy = 2;
       return Bytes(p);
     },
     [] {
       std::vector<CorpseRecord> c = CleanCorpses();
       // Set before record 1's changes, yet it is printed after them: findings follow record
       // order, then field order, with the player file before the corpse file.
       c[1].Desecrations = 26;
       c[0].RealName.length = 200;
       c[0].KarnName.length = 21;
       return Bytes(c);
     },
     {"VARKPLAY.DAT record 2 real_name: length 51 is more than its 50 characters",
      "VARKPLAY.DAT record 3 karn_name: length 255 is more than its 20 characters",
      "VARKPLAY.DAT record 4 karn_player_number: 161 is above 160",
      "VARKPLAY.DAT record 5 rescued_by_fairy: 2 is neither 0 nor 1",
      "VARKCORP.DAT record 1 real_name: length 200 is more than its 50 characters",
      "VARKCORP.DAT record 1 karn_name: length 21 is more than its 20 characters",
      "VARKCORP.DAT record 2 desecrations: 26 is outside 0 to 25",
      "Checked VARKPLAY.DAT (5 records) and VARKCORP.DAT (2 records): 7 findings"},
     1},
    // Each value one past what the field's dialog takes, where its type can
    // hold it; the corpse's own number is display-only, so any value goes.
    {"EveryNumberPastItsDialogsRange",
     [] {
       // "above" starts from the highs and "below" from the lows; "below" keeps its player number
       // and visits at 0, so it has no finding for them. That gives 13 findings from record 1, 11
       // from record 2 and 1 corpse finding, 25 in all.
       PlayerRecord above = AtTheEdges(true), below = AtTheEdges(false);
       above.KarnPlayerNumber = 161;
       above.VisitsToday = 11;
       above.WisdomPoints = 500000001;
       // All nine int16 counters of "above" get 32001, one past their shared top of 32000.
       for (std::int16_t* field :
            {&above.MaxHitPoints, &above.StrengthPoints, &above.DefensePoints, &above.CharmPoints, &above.GemsStolen,
             &above.KidsKilled, &above.HorseKills, &above.WarriorKills, &above.AttacksToday})
         *field = 32001;
       above.RescuedByFairy = 2;
       below.WisdomPoints = -1;
       below.MaxHitPoints = -1;
       below.StrengthPoints = below.DefensePoints = below.CharmPoints = -8001;
       below.GemsStolen = below.KidsKilled = below.HorseKills = below.WarriorKills = below.AttacksToday = -1;
       // 255 is reported as "neither 0 nor 1", the same as 2.
       below.RescuedByFairy = 255;
       return Bytes(std::vector<PlayerRecord>{above, below});
     },
     [] {
       std::vector<CorpseRecord> c(2);
       // The corpse's own number has no rule, so 255 here gives no finding.
       c[0].CorpseRecordNumber = 255;
       c[0].Desecrations = 25;
       c[1].Desecrations = 26;
       return Bytes(c);
     },
     {"VARKPLAY.DAT record 1 karn_player_number: 161 is above 160",
      "VARKPLAY.DAT record 1 visits_today: 11 is outside 0 to 10",
      "VARKPLAY.DAT record 1 wisdom_points: 500000001 is outside 0 to 500000000",
      "VARKPLAY.DAT record 1 max_hit_points: 32001 is outside 0 to 32000",
      "VARKPLAY.DAT record 1 strength_points: 32001 is outside -8000 to 32000",
      "VARKPLAY.DAT record 1 defense_points: 32001 is outside -8000 to 32000",
      "VARKPLAY.DAT record 1 charm_points: 32001 is outside -8000 to 32000",
      "VARKPLAY.DAT record 1 gems_stolen: 32001 is outside 0 to 32000",
      "VARKPLAY.DAT record 1 kids_killed: 32001 is outside 0 to 32000",
      "VARKPLAY.DAT record 1 horse_kills: 32001 is outside 0 to 32000",
      "VARKPLAY.DAT record 1 warrior_kills: 32001 is outside 0 to 32000",
      "VARKPLAY.DAT record 1 attacks_today: 32001 is outside 0 to 32000",
      "VARKPLAY.DAT record 1 rescued_by_fairy: 2 is neither 0 nor 1",
      "VARKPLAY.DAT record 2 wisdom_points: -1 is outside 0 to 500000000",
      "VARKPLAY.DAT record 2 max_hit_points: -1 is outside 0 to 32000",
      "VARKPLAY.DAT record 2 strength_points: -8001 is outside -8000 to 32000",
      "VARKPLAY.DAT record 2 defense_points: -8001 is outside -8000 to 32000",
      "VARKPLAY.DAT record 2 charm_points: -8001 is outside -8000 to 32000",
      "VARKPLAY.DAT record 2 gems_stolen: -1 is outside 0 to 32000",
      "VARKPLAY.DAT record 2 kids_killed: -1 is outside 0 to 32000",
      "VARKPLAY.DAT record 2 horse_kills: -1 is outside 0 to 32000",
      "VARKPLAY.DAT record 2 warrior_kills: -1 is outside 0 to 32000",
      "VARKPLAY.DAT record 2 attacks_today: -1 is outside 0 to 32000",
      "VARKPLAY.DAT record 2 rescued_by_fairy: 255 is neither 0 nor 1",
      "VARKCORP.DAT record 2 desecrations: 26 is outside 0 to 25",
      "Checked VARKPLAY.DAT (2 records) and VARKCORP.DAT (2 records): 25 findings"},
     1},
    {"PartialRecords", [] { return Bytes(CleanPlayers()) + std::string(40, 'x'); },
     [] { return Bytes(CleanCorpses()) + std::string(1, '\0'); },
     {"VARKPLAY.DAT record 4 is a partial record of 40 bytes, which is never read or written",
      "VARKCORP.DAT record 3 is a partial record of 1 bytes, which is never read or written",
      "Checked VARKPLAY.DAT (3 records) and VARKCORP.DAT (2 records): 2 findings"},
     1},
    {"OnlyAPartialRecord", [] { return std::string(96, 'x'); }, [] { return std::string(); },
     {"VARKPLAY.DAT record 1 is a partial record of 96 bytes, which is never read or written",
      "Checked VARKPLAY.DAT (0 records) and VARKCORP.DAT (0 records): 1 finding"},
     1},
    {"NoCorpsesYetIsNormal", [] { return Bytes(CleanPlayers()); }, [] { return std::nullopt; },
     {"VARKCORP.DAT is not there yet, which is normal until the first desecration: no file $VARKCORP.DAT",
      "Checked VARKPLAY.DAT (3 records) and VARKCORP.DAT (no file): 0 findings"},
     0},
    {"NoPlayersIsAFinding", [] { return std::nullopt; }, [] { return Bytes(CleanCorpses()); },
     {"VARKPLAY.DAT is missing: no file $VARKPLAY.DAT",
      "Checked VARKPLAY.DAT (no file) and VARKCORP.DAT (2 records): 1 finding"},
     1},
    {"NeitherFile", [] { return std::nullopt; }, [] { return std::nullopt; },
     {"VARKPLAY.DAT is missing: no file $VARKPLAY.DAT",
      "VARKCORP.DAT is not there yet, which is normal until the first desecration: no file $VARKCORP.DAT",
      "Checked VARKPLAY.DAT (no file) and VARKCORP.DAT (no file): 1 finding"},
     1},
    {"RecordsPastTheEditorsReach", [] { return Bytes(CleanPlayers()); },
     [] {
       // 65538 all-zero corpse records; every record past 65535 is still checked, and all of them
       // share a single extra finding line, "65536 to 65538".
       std::string bytes(std::size_t{65538} * CorpseRecord::Size, '\0');
       bytes[std::size_t{65537} * CorpseRecord::Size + 73] = 30;  // the last record's desecrations
       return bytes;
     },
     {"VARKCORP.DAT record 65538 desecrations: 30 is outside 0 to 25",
      "VARKCORP.DAT record 65536 to 65538: past record 65535, which the editor cannot reach",
      "Checked VARKPLAY.DAT (3 records) and VARKCORP.DAT (65538 records): 2 findings"},
     1},
};

// Splits at '\n' with getline, so a final newline does not add an empty line to compare.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, ReportsEachFindingOnALineAndASummary) {
  const CheckCase& c = GetParam();
  TempDir dir;
  if (auto bytes = c.players()) dir.Write("VARKPLAY.DAT", *bytes);
  if (auto bytes = c.corpses()) dir.Write("VARKCORP.DAT", *bytes);
  // Taken before the check runs, so the comparison below catches any write to either file.
  const std::string before = dir.Read("VARKPLAY.DAT") + dir.Read("VARKCORP.DAT");
  FakeClock clock;
  Database db{clock};
  // The trailing slash matters because the expected text joins path and file name directly, as in
  // "$VARKPLAY.DAT".
  db.DatabasePath = dir.path() + "/";
  std::ostringstream out;

  EXPECT_EQ(CheckDataFiles(db, out), c.exitCode);

  std::vector<std::string> expected = c.lines;
  for (std::string& line : expected)
    if (std::size_t at = line.find('$'); at != std::string::npos) line.replace(at, 1, db.DatabasePath);
  EXPECT_EQ(Lines(out.str()), expected);
  EXPECT_EQ(dir.Read("VARKPLAY.DAT") + dir.Read("VARKCORP.DAT"), before) << "a check writes nothing";
  EXPECT_FALSE(test::FileExistsIn(dir, "VARKPLAY.DAX"));
  EXPECT_FALSE(test::FileExistsIn(dir, "VARKCORP.DAX"));
}

// Names each instance after its case, for example
// Cases/Check.ReportsEachFindingOnALineAndASummary/Clean.
std::string CaseName(const ::testing::TestParamInfo<CheckCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, Check, ::testing::ValuesIn(kChecks), CaseName);

TEST(Check, APathWithControlBytesIsNamedWithVisibleEscapes) {
  TempDir dir;
  FakeClock clock;
  Database db{clock};
  // The path ends in an escape sequence with no slash after it, so the file name directly follows
  // it in the output; the player file is missing, hence the 1.
  db.DatabasePath = dir / "\x1b[2J";
  std::ostringstream out;
  EXPECT_EQ(CheckDataFiles(db, out), 1);
  // No raw escape byte may reach the output; the escape must appear spelled out as "\x1b", with
  // the file name after it.
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\\x1b[2JVARKPLAY.DAT"), std::string::npos) << out.str();
}

TEST(Check, AFileThatCannotBeReadEndsItWithItsRuntimeError) {
  TempDir dir;
  dir.Write("VARKPLAY.DAT", Bytes(CleanPlayers()));
  // A directory named like the corpse file, so opening it as a file fails while the player file
  // reads normally.
  ASSERT_EQ(mkdir((dir / "VARKCORP.DAT").c_str(), 0755), 0);
  FakeClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  std::ostringstream out;
  try {
    // The failure ends the check with an exception instead of an exit code or a finding line.
    CheckDataFiles(db, out);
    ADD_FAILURE() << "no run-time error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, AccessDenied);
  }
  // Even when the check fails part way, no .DAX file is left behind.
  EXPECT_FALSE(test::FileExistsIn(dir, "VARKCORP.DAX"));
}

}  // namespace
}  // namespace zv
