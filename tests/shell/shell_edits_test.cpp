// --set and --new-day as a script meets them: what each command line prints,
// its exit code, its messages, and the bytes the data files hold afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/corpse_record.h"
#include "data/demo_data.h"
#include "data/player_record.h"
#include "shell/shell.h"
#include "shell_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ScopedChdir;
using test::TempDir;
using Arguments = std::vector<std::string>;

using test::Installation;  // its data directory holds the players and corpses below

// Three player records with known values. The "before" side of every expected line in the cases
// comes from these values.
std::vector<PlayerRecord> ThreePlayers() {
  std::vector<PlayerRecord> players(3);
  for (int i = 0; i < 3; ++i) {
    PlayerRecord& r = players[static_cast<std::size_t>(i)];
    // Record 2 has the real name "`!Renee Dubois", with a colour code in front, and the KARN name
    // "Renee". The others are "Player N" and "PN".
    r.RealName.SetText(i == 1 ? "`!Renee Dubois" : "Player " + std::to_string(i + 1));
    r.KarnName.SetText(i == 1 ? "Renee" : "P" + std::to_string(i + 1));
    // KARN player numbers 10, 11 and 12, so record 1 prints "10 -> ...".
    r.KarnPlayerNumber = static_cast<std::uint8_t>(10 + i);
    r.VisitsToday = 3;
    r.WisdomPoints = 1000;
    r.MaxHitPoints = 50;
    // A negative value, so the signed 16-bit fields print and write negatives.
    r.StrengthPoints = -20;
    r.DefensePoints = 0;
    r.CharmPoints = 4;
    r.GemsStolen = 0;
    r.KidsKilled = 0;
    r.HorseKills = 0;
    r.WarriorKills = 5;
    r.AttacksToday = 0;
    // 1 is printed as true, and New Day turns it into false.
    r.RescuedByFairy = 1;
  }
  return players;
}

// Two corpse records numbered 40 and 41, both with the KARN name Ghoul and 7 desecrations.
std::vector<CorpseRecord> TwoCorpses() {
  std::vector<CorpseRecord> corpses(2);
  for (int i = 0; i < 2; ++i) {
    CorpseRecord& r = corpses[static_cast<std::size_t>(i)];
    r.CorpseRecordNumber = static_cast<std::uint8_t>(40 + i);
    r.RealName.SetText("Corpse " + std::to_string(i + 1));
    r.KarnName.SetText("Ghoul");
    r.Desecrations = 7;
  }
  return corpses;
}

// Bytes the file must hold from a given offset on after the run.
struct Patch {
  // at is a byte offset into the whole file, and bytes are written over the same number of bytes
  // there. Names are a length byte then the text. For example, karn_name=Zoë becomes 03, 'Z', 'o'
  // and the single CP437 byte for ë, so four UTF-8 bytes give a length of 3.
  std::size_t at;
  std::string bytes;
};

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string B(const char (&bytes)[N]) {
  // N - 1 drops the literal's closing NUL. A string built from the pointer alone would stop at the
  // first embedded NUL, cutting "\x88\x13\0\0" to two bytes.
  return std::string(bytes, N - 1);
}

std::string Patched(std::string file, const std::vector<Patch>& patches) {
  // The replaced count equals the replacement's size, so the file keeps its length. An empty patch
  // list returns the file unchanged, which is how refused runs and dry runs show that nothing was
  // written.
  for (const Patch& p : patches) file.replace(p.at, p.bytes.size(), p.bytes);
  return file;
}

// Numbers are stored low byte first at record start plus field offset. wisdom_points=5000 on
// record 2 is 0x1388, written 88 13 00 00 at 97 + 74. strength_points=-8000 is 0xE0C0 in 16-bit
// two's complement, written C0 E0 at 97 + 80. 500000000 is 0x1DCD6500, written 00 65 CD 1D.
struct ShellEditCase {
  const char* what;
  Arguments arguments;
  int code;
  std::string out, err;
  // Both default to empty, so a case that changes nothing, or only one file, leaves them out.
  std::vector<Patch> players{}, corpses{};
};

// Record 2 of VARKPLAY.DAT starts at byte 97, record 1 of VARKCORP.DAT at 0.
// clang-format off
const std::vector<ShellEditCase> kShellEdits = {
    // Each kind of field, and the bounds of the dialogs' ranges.
    {"a 32-bit number", {"--set", "players", "2", "wisdom_points=5000"}, 0,
     "VARKPLAY.DAT record 2 wisdom_points: 1000 -> 5000\n", "", {{97 + 74, B("\x88\x13\0\0")}}},
    {"zero Wisdom Points", {"--set", "players", "2", "wisdom_points=0"}, 0,
     "VARKPLAY.DAT record 2 wisdom_points: 1000 -> 0\n", "", {{97 + 74, std::string(4, '\0')}}},
    {"the top of a range", {"--set", "players", "2", "wisdom_points=500000000"}, 0,
     "VARKPLAY.DAT record 2 wisdom_points: 1000 -> 500000000\n", "", {{97 + 74, B("\x00\x65\xCD\x1D")}}},
    {"the bottom of a negative range", {"--set", "players", "2", "strength_points=-8000"}, 0,
     "VARKPLAY.DAT record 2 strength_points: -20 -> -8000\n", "", {{97 + 80, B("\xC0\xE0")}}},
    {"a 16-bit number", {"--set", "players", "3", "max_hit_points=32000"}, 0,
     "VARKPLAY.DAT record 3 max_hit_points: 50 -> 32000\n", "", {{194 + 78, B("\x00\x7D")}}},
    {"an 8-bit number", {"--set", "players", "1", "visits_today=10"}, 0,
     "VARKPLAY.DAT record 1 visits_today: 3 -> 10\n", "", {{73, B("\x0A")}}},
    {"the value the record holds", {"--set", "players", "1", "visits_today=3"}, 0,
     "VARKPLAY.DAT record 1 visits_today: 3 -> 3\n", ""},
    {"a flag by word", {"--set", "players", "2", "rescued_by_fairy=false"}, 0,
     "VARKPLAY.DAT record 2 rescued_by_fairy: true -> false\n", "", {{97 + 96, std::string(1, '\0')}}},
    {"a flag by digit", {"--set", "players", "2", "rescued_by_fairy=1"}, 0,
     "VARKPLAY.DAT record 2 rescued_by_fairy: true -> true\n", ""},
    {"a name in UTF-8, stored in CP437", {"--set", "players", "2", "karn_name=Zo\xC3\xAB"}, 0,
     "VARKPLAY.DAT record 2 karn_name: \"Renee\" -> \"Zo\xC3\xAB\"\n", "", {{97 + 51, B("\x03Zo\x89")}}},
    {"a name as the export gives it: quoted, its colour codes kept",
     {"--set", "players", "2", "real_name=Sir \"X\" `$Gold"}, 0,
     "VARKPLAY.DAT record 2 real_name: \"`!Renee Dubois\" -> \"Sir \\\"X\\\" `$Gold\"\n", "",
     {{97, B("\x0ESir \"X\" `$Gold")}}},
    {"an empty name", {"--set", "players", "1", "karn_name="}, 0, "VARKPLAY.DAT record 1 karn_name: \"P1\" -> \"\"\n",
     "", {{51, std::string(1, '\0')}}},
    {"a name of the field's full length", {"--set", "players", "1", "karn_name=12345678901234567890"}, 0,
     "VARKPLAY.DAT record 1 karn_name: \"P1\" -> \"12345678901234567890\"\n", "",
     {{51, B("\x14" "12345678901234567890")}}},
    {"several fields, in the order given",
     {"--set", "players", "3", "gems_stolen=7", "karn_name=Kim", "visits_today=0"}, 0,
     "VARKPLAY.DAT record 3 gems_stolen: 0 -> 7\nVARKPLAY.DAT record 3 karn_name: \"P3\" -> \"Kim\"\n"
     "VARKPLAY.DAT record 3 visits_today: 3 -> 0\n",
     "", {{194 + 86, B("\x07\x00")}, {194 + 51, B("\x03Kim")}, {194 + 73, std::string(1, '\0')}}},
    {"the KARN Player # with --debug", {"--set", "players", "1", "karn_player_number=160", "--debug"}, 0,
     "VARKPLAY.DAT record 1 karn_player_number: 10 -> 160\n", "", {{72, B("\xA0")}}},
    {"options in any place", {"--debug", "--set", "players", "1", "karn_player_number=0"}, 0,
     "VARKPLAY.DAT record 1 karn_player_number: 10 -> 0\n", "", {{72, std::string(1, '\0')}}},
    {"a corpse's KARN name", {"--set", "corpses", "2", "karn_name=Wraith"}, 0,
     "VARKCORP.DAT record 2 karn_name: \"Ghoul\" -> \"Wraith\"\n", "", {}, {{74 + 52, B("\x06Wraith")}}},
    {"a corpse's desecrations", {"--set", "corpses", "1", "desecrations=25"}, 0,
     "VARKCORP.DAT record 1 desecrations: 7 -> 25\n", "", {}, {{73, B("\x19")}}},

    // Refused: nothing is written, each problem is named, exit 65.
    {"above an 8-bit range", {"--set", "players", "1", "visits_today=11"}, 65, "",
     "zeroviro: visits_today: 11 is outside 0 to 10\n"},
    {"below a range", {"--set", "players", "1", "wisdom_points=-1"}, 65, "",
     "zeroviro: wisdom_points: -1 is outside 0 to 500000000\n"},
    {"below a negative range", {"--set", "players", "1", "charm_points=-8001"}, 65, "",
     "zeroviro: charm_points: -8001 is outside -8000 to 32000\n"},
    {"above a 16-bit range", {"--set", "players", "1", "attacks_today=32001"}, 65, "",
     "zeroviro: attacks_today: 32001 is outside 0 to 32000\n"},
    {"the KARN Player # above 160", {"--set", "players", "1", "karn_player_number=161", "--debug"}, 65, "",
     "zeroviro: karn_player_number: 161 is above 160\n"},
    {"not a number", {"--set", "players", "1", "gems_stolen=lots"}, 65, "",
     "zeroviro: gems_stolen: \"lots\" is not a whole number\n"},
    {"no number", {"--set", "players", "1", "gems_stolen="}, 65, "",
     "zeroviro: gems_stolen: \"\" is not a whole number\n"},
    {"a flag by another word", {"--set", "players", "1", "rescued_by_fairy=yes"}, 65, "",
     "zeroviro: rescued_by_fairy: \"yes\" is neither true nor false\n"},
    {"a name too long", {"--set", "players", "1", "karn_name=123456789012345678901"}, 65, "",
     "zeroviro: karn_name: length 21 is more than its 20 characters\n"},
    {"a character CP437 lacks", {"--set", "players", "1", "real_name=Euro \xE2\x82\xAC"}, 65, "",
     "zeroviro: real_name: U+20AC is not a character the name can hold\n"},
    {"a control character", {"--set", "players", "1", "real_name=\x1b[2J"}, 65, "",
     "zeroviro: real_name: U+001B is not a character the name can hold\n"},
    {"not UTF-8", {"--set", "players", "1", "real_name=Cut \xC3"}, 65, "",
     "zeroviro: real_name: the text is not UTF-8\n"},
    {"an unknown field, escaped", {"--set", "players", "1", "wisdom\x1b=5"}, 65, "",
     "zeroviro: VARKPLAY.DAT has no field \"wisdom\\x1b\"\n"},
    {"a column of the export that is no field", {"--set", "players", "1", "real_name_shown=Bob"}, 65, "",
     "zeroviro: VARKPLAY.DAT has no field \"real_name_shown\"\n"},
    {"the KARN Player # without --debug", {"--set", "players", "1", "karn_player_number=5"}, 65, "",
     "zeroviro: karn_player_number is set only with --debug, as the editor edits it only with /DEBUG\n"},
    {"a corpse's record number", {"--set", "corpses", "1", "corpse_record_number=3"}, 65, "",
     "zeroviro: corpse_record_number is display-only: the editor never changes it\n"},
    {"a corpse's real name", {"--set", "corpses", "1", "real_name=X", "--debug"}, 65, "",
     "zeroviro: real_name is display-only: the editor never changes it\n"},
    {"a player field in a corpse", {"--set", "corpses", "1", "wisdom_points=3"}, 65, "",
     "zeroviro: VARKCORP.DAT has no field \"wisdom_points\"\n"},
    {"a corpse's desecrations above 25", {"--set", "corpses", "1", "desecrations=26"}, 65, "",
     "zeroviro: desecrations: 26 is outside 0 to 25\n"},
    {"a field given twice", {"--set", "players", "1", "visits_today=1", "visits_today=2"}, 65, "",
     "zeroviro: visits_today is given twice\n"},
    {"good values beside a refused one: all of it is refused",
     {"--set", "players", "2", "wisdom_points=0", "visits_today=99", "karn_name=Ok", "strength_points=x"}, 65, "",
     "zeroviro: visits_today: 99 is outside 0 to 10\nzeroviro: strength_points: \"x\" is not a whole number\n"},
    {"a record past the end", {"--set", "players", "4", "visits_today=1"}, 65, "",
     "zeroviro: VARKPLAY.DAT record 4 is not there: the file holds 3 records\n"},
    {"a corpse past the end", {"--set", "corpses", "3", "desecrations=1"}, 65, "",
     "zeroviro: VARKCORP.DAT record 3 is not there: the file holds 2 records\n"},
    {"a record no file can reach", {"--set", "players", "65536", "visits_today=1"}, 65, "",
     "zeroviro: VARKPLAY.DAT record 65536 lies past record 65535, which zeroviro cannot reach\n"},

    // A dry run says the same and writes nothing.
    {"a dry run", {"--set", "players", "2", "wisdom_points=5000", "karn_name=Zed", "--dry-run"}, 0,
     "VARKPLAY.DAT record 2 wisdom_points: 1000 -> 5000\nVARKPLAY.DAT record 2 karn_name: \"Renee\" -> \"Zed\"\n", ""},
    {"a dry run on a corpse", {"--dry-run", "--set", "corpses", "1", "desecrations=0"}, 0,
     "VARKCORP.DAT record 1 desecrations: 7 -> 0\n", ""},
    {"a dry run refused", {"--set", "players", "9", "wisdom_points=5000", "--dry-run"}, 65, "",
     "zeroviro: VARKPLAY.DAT record 9 is not there: the file holds 3 records\n"},

    // New Day: one line per field changed, in the order of the editor's advisories.
    {"New Day for one player", {"--new-day", "2"}, 0,
     "VARKPLAY.DAT record 2 visits_today: 3 -> 0\nVARKPLAY.DAT record 2 max_hit_points: 50 -> 0\n"
     "VARKPLAY.DAT record 2 strength_points: -20 -> 0\nVARKPLAY.DAT record 2 charm_points: 4 -> 0\n"
     "VARKPLAY.DAT record 2 wisdom_points: 1000 -> 0\nVARKPLAY.DAT record 2 warrior_kills: 5 -> 0\n"
     "VARKPLAY.DAT record 2 rescued_by_fairy: true -> false\n",
     "", {{97 + 73, std::string(24, '\0')}}},
    {"New Day dry run", {"--new-day", "1", "--dry-run"}, 0,
     "VARKPLAY.DAT record 1 visits_today: 3 -> 0\nVARKPLAY.DAT record 1 max_hit_points: 50 -> 0\n"
     "VARKPLAY.DAT record 1 strength_points: -20 -> 0\nVARKPLAY.DAT record 1 charm_points: 4 -> 0\n"
     "VARKPLAY.DAT record 1 wisdom_points: 1000 -> 0\nVARKPLAY.DAT record 1 warrior_kills: 5 -> 0\n"
     "VARKPLAY.DAT record 1 rescued_by_fairy: true -> false\n",
     ""},
    {"New Day past the end", {"--new-day", "4"}, 65, "",
     "zeroviro: VARKPLAY.DAT record 4 is not there: the file holds 3 records\n"},
};
// clang-format on

void PrintTo(const ShellEditCase& c, std::ostream* out) { *out << c.what; }

// Each entry of kShellEdits runs as its own test through INSTANTIATE_TEST_SUITE_P below.
class ShellEdits : public ::testing::TestWithParam<ShellEditCase> {};

TEST_P(ShellEdits, PrintWhatChangedAndWriteOnlyThoseBytes) {
  const ShellEditCase& c = GetParam();
  // Each case starts from a fresh installation holding the three players and two corpses.
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", ThreePlayers());
  WriteCorpseFile(install.data + "/VARKCORP.DAT", TwoCorpses());
  // These are the before-images of both files, read back after writing; each case's patches are
  // applied to them.
  const std::string players = install.Players(), corpses = install.Corpses();

  FakeClock clock;
  std::ostringstream out, err;
  EXPECT_EQ(RunShellMode(c.arguments, "/opt/zeroviro/", clock, out, err), c.code);
  EXPECT_EQ(out.str(), c.out);
  EXPECT_EQ(err.str(), c.err);
  // Every byte outside the patches must be unchanged, so a write at a wrong offset or to a wrong
  // record fails here. New Day's patch is 24 zero bytes from 97 + 73, covering offsets 73 through
  // 96, from visits_today to rescued_by_fairy.
  EXPECT_EQ(install.Players(), Patched(players, c.players));
  EXPECT_EQ(install.Corpses(), Patched(corpses, c.corpses));
  // No VARKPLAY.DAX or VARKCORP.DAX may remain after any case, whether it was written, refused or
  // a dry run.
  EXPECT_FALSE(test::FileExistsIn(install.dir, "data/VARKPLAY.DAX"));
  EXPECT_FALSE(test::FileExistsIn(install.dir, "data/VARKCORP.DAX"));
}

// Instances are named by index, because the what strings hold spaces and quotes that a test name
// cannot.
std::string CaseName(const ::testing::TestParamInfo<ShellEditCase>& info) { return std::to_string(info.index); }
INSTANTIATE_TEST_SUITE_P(Cases, ShellEdits, ::testing::ValuesIn(kShellEdits), CaseName);

// The game writes VARKCORP.DAT at the first desecration: before it there is
// no corpse to set, and the file is not made.
TEST(ShellEditsOfCorpses, BeforeTheFirstDesecrationThereIsNoCorpseToSet) {
  // Only the player file exists.
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", ThreePlayers());
  // The same refusal comes with and without --dry-run.
  for (const Arguments& arguments : {Arguments{"--set", "corpses", "1", "desecrations=0"},
                                     Arguments{"--set", "corpses", "1", "desecrations=0", "--dry-run"}}) {
    FakeClock clock;
    std::ostringstream out, err;
    EXPECT_EQ(RunShellMode(arguments, "/opt/zeroviro/", clock, out, err), 65);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "zeroviro: VARKCORP.DAT record 1 is not there: VARKCORP.DAT does not exist yet\n");
    // The refused --set must not create VARKCORP.DAT.
    EXPECT_FALSE(test::FileExistsIn(install.dir, "data/VARKCORP.DAT"));
  }
}

// Every record in runs held together; the lines come in file order, and a
// dry run gives the same lines without writing.
TEST(ShellNewDay, AllRecordsGetNewDayAcrossSeveralHolds) {
  Installation install;
  // 2500 records, enough for the run to span several of the held runs that the test's name refers
  // to.
  std::vector<PlayerRecord> players(2500);
  for (std::size_t i = 0; i < players.size(); ++i) {
    players[i].RealName.SetText("Player " + std::to_string(i + 1));
    // Some records are at the start of the day already.
    players[i].VisitsToday = static_cast<std::uint8_t>(i % 3);
    // Record 300 holds 200, above the cap of 160, so New Day brings it to 160. The others hold 1.
    players[i].KarnPlayerNumber = static_cast<std::uint8_t>(i == 299 ? 200 : 1);
  }
  WritePlayerFile(install.data + "/VARKPLAY.DAT", players);
  const std::string before = install.Players();
  std::string expected;
  // The expected stdout is built in file order. Record 300 prints its karn_player_number line
  // before its visits_today line. Records with i % 3 == 0 already have 0 visits and print nothing.
  // For example, i = 4 is record 5 and prints "visits_today: 1 -> 0".
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::string record = "VARKPLAY.DAT record " + std::to_string(i + 1);
    if (i == 299) expected += record + " karn_player_number: 200 -> 160\n";
    if (i % 3 != 0) expected += record + " visits_today: " + std::to_string(i % 3) + " -> 0\n";
  }

  // The dry run comes first. The written run after it must print the same lines, which it can only
  // do if the dry run left the file's values as they were.
  for (bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "written");
    FakeClock clock;
    std::ostringstream out, err;
    Arguments arguments{"--new-day", "all"};
    if (dryRun) arguments.push_back("--dry-run");
    EXPECT_EQ(RunShellMode(arguments, "/opt/zeroviro/", clock, out, err), 0);
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(err.str(), "");
  }
  // The expected after-image: byte 73 of each 97-byte record is zeroed, and record 300's byte 72
  // is set to 0xA0, which is 160.
  std::string after = before;
  for (std::size_t i = 0; i < players.size(); ++i) {
    after[i * 97 + 73] = '\0';
    if (i == 299) after[i * 97 + 72] = '\xA0';
  }
  EXPECT_EQ(install.Players(), after);

  FakeClock clock;
  std::ostringstream out, err;
  // A second New Day over the written file finds nothing to change and prints nothing.
  EXPECT_EQ(RunShellMode({"--new-day", "all"}, "/opt/zeroviro/", clock, out, err), 0);
  EXPECT_EQ(out.str(), "") << "nothing left to change";
}

TEST(ShellNewDay, AMissingPlayerFileIsRuntimeError2AndAnEmptyOneHasNothingToDo) {
  Installation install;
  FakeClock clock;
  std::ostringstream out, err;
  // With no player file, New Day exits 2 and names the path it could not open.
  EXPECT_EQ(RunShellMode({"--new-day", "all"}, "/opt/zeroviro/", clock, out, err), 2);
  EXPECT_TRUE(err.str().starts_with("zeroviro: Runtime error 2: open of " + install.data + "/VARKPLAY.DAT"))
      << err.str();
  // An empty player file holds zero records, so New Day for all finishes with exit 0 and says
  // nothing on either stream.
  install.dir.Write("data/VARKPLAY.DAT", "");
  std::ostringstream out2, err2;
  EXPECT_EQ(RunShellMode({"--new-day", "all"}, "/opt/zeroviro/", clock, out2, err2), 0);
  EXPECT_EQ(out2.str() + err2.str(), "");
}

// What was written before the output failed is said as far as it could be,
// and the run stops there with the disk write error.
TEST(ShellNewDay, OutputThatCannotBeWrittenStopsTheRun) {
  Installation install;
  // 5000 records with one visit each, so every record has a line to print and a byte to write.
  std::vector<PlayerRecord> players(5000);
  for (PlayerRecord& r : players) r.VisitsToday = 1;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", players);
  FakeClock clock;
  // A stream on a null buffer fails from the first line printed.
  std::ostream full(nullptr);
  std::ostringstream err;
  // The failed output ends the run with run-time error 101, not exit 0.
  EXPECT_EQ(RunShellMode({"--new-day", "all"}, "/opt/zeroviro/", clock, full, err), 101);
  EXPECT_EQ(err.str(), "zeroviro: Runtime error 101: write of standard output: the output could not be written\n");
  // One run of records held together, then the stop.
  const std::string after = install.Players();
  // Counts the leading records whose visits byte is now zero; they are the run written before the
  // output failed.
  std::size_t reset = 0;
  while (reset < players.size() && after[reset * 97 + 73] == '\0') ++reset;
  // At least one record was written, and not all of them, so the run stopped after the output
  // failed.
  EXPECT_GT(reset, 0u);
  EXPECT_LT(reset, players.size());
  // Every record after that run still holds its 1 visit.
  for (std::size_t i = reset; i < players.size(); ++i) ASSERT_EQ(after[i * 97 + 73], '\1') << "record " << i + 1;
}

}  // namespace
}  // namespace zv
