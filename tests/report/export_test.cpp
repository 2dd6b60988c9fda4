/*
 * Checks the export of the player and corpse files as JSON Lines and as CSV. Each test writes
 * records to a temporary directory through ExportCase, exports them to a string and parses the
 * result back: ordered JSON for one line per record, and a small RFC 4180 reader for CSV. Every
 * field is compared, as text and in order, against Expected, which builds the names from the CP437
 * tables and the numbers from the records. Further tests cover JSON value types, the formula guard
 * on CSV name cells, files longer than one read batch, and a file that holds only a partial
 * record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "data/demo_data.h"
#include "report/report.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;
using nlohmann::json;

// Names in CP437 with colour codes, commas, quotes, and bytes past 0x7F;
// beside each, what the export must give as stored and as shown (UTF-8).
struct Name {
  std::string cp437;
  std::string stored;
  // The UTF-8 text with every backtick colour code removed, for example "MA`@RY" gives "MARY".
  std::string shown;
};

const Name kRealNames[] = {
    {"`!Zo\x89, \"The Axe\"", "`!Zoë, \"The Axe\"", "Zoë, \"The Axe\""},
    {"Plain", "Plain", "Plain"},
    {"\x8E\x99\x9A`$ gold\x01", "ÄÖÜ`$ gold☺", "ÄÖÜ gold☺"},
};
// Covers a code in the middle of a name, commas and doubled quotes that CSV must quote, and bytes
// above 0x7F.
const Name kKarnNames[] = {
    {"MA`@RY", "MA`@RY", "MARY"},
    {"a,b\"\"c", "a,b\"\"c", "a,b\"\"c"},
    {"\xC9\xCD\xBB", "╔═╗", "╔═╗"},
};

// Record i takes name pair i, so Expected can find the names by record index. The numbers are
// extremes: the lowest int32 wisdom, strength -8000, a fairy flag of 2 that exports as true, and
// player number 255.
std::vector<PlayerRecord> Players() {
  std::vector<PlayerRecord> players = DemoPlayers();
  players.resize(3);
  for (std::size_t i = 0; i < players.size(); ++i) {
    players[i].RealName.SetText(kRealNames[i].cp437);
    players[i].KarnName.SetText(kKarnNames[i].cp437);
  }
  players[0].WisdomPoints = -2147483647 - 1;
  players[0].StrengthPoints = -8000;
  players[1].RescuedByFairy = 1;
  players[2].RescuedByFairy = 2;  // stored true as the game may write it
  players[2].KarnPlayerNumber = 255;
  return players;
}

std::vector<CorpseRecord> Corpses() {
  std::vector<CorpseRecord> corpses = DemoCorpses();
  corpses.resize(3);
  for (std::size_t i = 0; i < corpses.size(); ++i) {
    corpses[i].RealName.SetText(kRealNames[i].cp437);
    corpses[i].KarnName.SetText(kKarnNames[i].cp437);
    // Corpse numbers 200, 201 and 202, with one corpse at 255 desecrations, so byte-sized values
    // export at full width.
    corpses[i].CorpseRecordNumber = static_cast<std::uint8_t>(200 + i);
  }
  corpses[1].Desecrations = 255;
  return corpses;
}

// A record's fields as an export of it must read, numbers as text.
std::vector<std::pair<std::string, std::string>> Expected(std::size_t i, const PlayerRecord& r) {
  // std::to_string takes a std::uint8_t through its int overload, so 255 gives "255" rather than a
  // character.
  auto n = [](auto v) { return std::to_string(v); };
  return {{"record", n(i + 1)},
          {"real_name", kRealNames[i].stored},
          {"real_name_shown", kRealNames[i].shown},
          {"karn_name", kKarnNames[i].stored},
          {"karn_name_shown", kKarnNames[i].shown},
          {"karn_player_number", n(r.KarnPlayerNumber)},
          {"visits_today", n(r.VisitsToday)},
          {"wisdom_points", n(r.WisdomPoints)},
          {"max_hit_points", n(r.MaxHitPoints)},
          {"strength_points", n(r.StrengthPoints)},
          {"defense_points", n(r.DefensePoints)},
          {"charm_points", n(r.CharmPoints)},
          {"gems_stolen", n(r.GemsStolen)},
          {"kids_killed", n(r.KidsKilled)},
          {"horse_kills", n(r.HorseKills)},
          {"warrior_kills", n(r.WarriorKills)},
          {"attacks_today", n(r.AttacksToday)},
          {"rescued_by_fairy", r.RescuedByFairy != 0 ? "true" : "false"}};
}

std::vector<std::pair<std::string, std::string>> Expected(std::size_t i, const CorpseRecord& r) {
  auto n = [](auto v) { return std::to_string(v); };
  return {{"record", n(i + 1)},
          {"corpse_record_number", n(r.CorpseRecordNumber)},
          {"real_name", kRealNames[i].stored},
          {"real_name_shown", kRealNames[i].shown},
          {"karn_name", kKarnNames[i].stored},
          {"karn_name_shown", kKarnNames[i].shown},
          {"desecrations", n(r.Desecrations)}};
}

// The fields of one JSON line in their order, each value as text (a string
// as itself, anything else as JSON writes it).
std::vector<std::pair<std::string, std::string>> FieldsOf(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> fields;
  nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
  EXPECT_TRUE(object.is_object()) << line;
  for (auto& [key, value] : object.items())
    fields.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
  return fields;
}

// RFC 4180 rows: fields split at commas outside quotes, "" inside quotes
// for one quote; every row must end in CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes, "" adds one quote and a single quote closes the field, so "a,b""""c" reads
      // as a,b""c. A CR or LF inside quotes stays as data.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      // A quote may only open a field, never appear after some of its text.
      EXPECT_TRUE(field.empty()) << "a quote inside an unquoted field";
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::exchange(field, {}));
    } else if (c == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "CR without LF";
      ++i;
      row.push_back(std::exchange(field, {}));
      rows.push_back(std::exchange(row, {}));
    } else {
      EXPECT_NE(c, '\n') << "LF without CR";
      field += c;
    }
  }
  EXPECT_FALSE(quoted);
  // The text must end right after a CR LF; empty text gives no rows.
  EXPECT_TRUE(field.empty() && row.empty()) << "the last row does not end in CR LF";
  return rows;
}

template <class Record>
struct ExportCase {
  // Declared before db and clock, because members are built in declaration order: db binds to
  // clock, and the constructor sets db's path from dir.
  TempDir dir;
  FakeClock clock;
  Database db{clock};
  std::vector<Record> records;

  ExportCase(const char* file, std::vector<Record> r) : records(std::move(r)) {
    db.DatabasePath = dir.path() + "/";
    // if constexpr compiles only the writer that matches this instance's record type.
    if constexpr (std::is_same_v<Record, PlayerRecord>)
      WritePlayerFile(dir / file, records);
    else
      WriteCorpseFile(dir / file, records);
  }

  std::string Export(ExportFile file, ExportFormat format) {
    std::ostringstream out;
    ExportRecords(db, file, format, out);
    // Each export must leave no .DAX file in the directory.
    EXPECT_FALSE(test::FileExistsIn(dir, "VARKPLAY.DAX"));
    EXPECT_FALSE(test::FileExistsIn(dir, "VARKCORP.DAX"));
    return out.str();
  }

  void ExpectJsonRoundTrip(ExportFile file) {
    std::istringstream lines(Export(file, ExportFormat::JsonLines));
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
      // Stops before records[i] would go past the end when the export has extra lines.
      ASSERT_LT(i, records.size()) << line;
      EXPECT_EQ(FieldsOf(line), Expected(i, records[i])) << line;
    }
    EXPECT_EQ(i, records.size());
  }

  void ExpectCsvRoundTrip(ExportFile file) {
    std::vector<std::vector<std::string>> rows = ParseCsv(Export(file, ExportFormat::Csv));
    // One header row and then one row per record; the header is compared on every pass against the
    // names from Expected.
    ASSERT_EQ(rows.size(), records.size() + 1);
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::vector<std::string> names, values;
      for (const auto& [name, value] : Expected(i, records[i])) {
        names.push_back(name);
        values.push_back(value);
      }
      EXPECT_EQ(rows[0], names) << "the header";
      EXPECT_EQ(rows[i + 1], values) << "record " << i + 1;
    }
  }
};

// Each file in each format reads back as the records it holds.
struct RoundTrip {
  const char* name;
  ExportFile file;
  ExportFormat format;
};

const RoundTrip kRoundTrips[] = {
    {"PlayersAsJsonLines", ExportFile::Players, ExportFormat::JsonLines},
    {"PlayersAsCsv", ExportFile::Players, ExportFormat::Csv},
    {"CorpsesAsJsonLines", ExportFile::Corpses, ExportFormat::JsonLines},
    {"CorpsesAsCsv", ExportFile::Corpses, ExportFormat::Csv},
};

// Lets googletest print a case by its name.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class ExportRoundTrip : public ::testing::TestWithParam<RoundTrip> {
 protected:
  template <class Record>
  static void Expect(ExportCase<Record>&& c, const RoundTrip& trip) {
    if (trip.format == ExportFormat::JsonLines)
      c.ExpectJsonRoundTrip(trip.file);
    else
      c.ExpectCsvRoundTrip(trip.file);
  }
};

TEST_P(ExportRoundTrip, ReadsBackAsTheRecords) {
  const RoundTrip& trip = GetParam();
  if (trip.file == ExportFile::Players)
    Expect(ExportCase<PlayerRecord>("VARKPLAY.DAT", Players()), trip);
  else
    Expect(ExportCase<CorpseRecord>("VARKCORP.DAT", Corpses()), trip);
}

INSTANTIATE_TEST_SUITE_P(Files, ExportRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& each) { return std::string(each.param.name); });

// Record 1's values must be JSON types, not strings: wisdom as the number -2147483648 and the
// fairy flag as a boolean.
TEST(Export, NumbersAreJsonNumbersAndTheFairyFlagABoolean) {
  ExportCase<PlayerRecord> c("VARKPLAY.DAT", Players());
  std::istringstream lines(c.Export(ExportFile::Players, ExportFormat::JsonLines));
  std::string first;
  std::getline(lines, first);
  json object = json::parse(first);
  EXPECT_TRUE(object["record"].is_number_integer());
  EXPECT_EQ(object["wisdom_points"].get<std::int64_t>(), -2147483648);
  EXPECT_EQ(object["strength_points"].get<int>(), -8000);
  EXPECT_TRUE(object["rescued_by_fairy"].is_boolean());
}

// Names come from players. A CSV text cell that a spreadsheet would take for
// a formula gets an apostrophe before it; numbers keep their minus sign, and
// JSON gives every name as it is.
TEST(Export, CsvNameCellsThatASpreadsheetWouldTakeForAFormulaBeginWithAnApostrophe) {
  struct Case {
    const char* cp437;
    const char* stored;  // the CSV cells of real_name and real_name_shown
    const char* shown;
  };
  // Cells starting with =, +, - or @ get an apostrophe. "`!=1+1" is guarded only in its shown
  // form, where the code is gone. A leading space, an "=" inside the text, an existing apostrophe
  // and an empty name all stay as they are.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
      {"+1+1", "'+1+1", "'+1+1"},
      {"-2+3", "'-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
      {"`!=1+1", "`!=1+1", "'=1+1"},  // shown without its colour code, it begins with "="
      {" =1", " =1", " =1"},
      {"a=b-c", "a=b-c", "a=b-c"},
      {"'=1", "'=1", "'=1"},
      {"", "", ""},
  };
  std::vector<PlayerRecord> players;
  for (const Case& c : cases) {
    PlayerRecord r;
    r.RealName.SetText(c.cp437);
    // Every record has -8000, so the strength column shows that a number starting with a minus
    // sign gets no apostrophe.
    r.StrengthPoints = -8000;
    players.push_back(r);
  }
  ExportCase<PlayerRecord> e("VARKPLAY.DAT", players);

  std::vector<std::vector<std::string>> rows = ParseCsv(e.Export(ExportFile::Players, ExportFormat::Csv));
  ASSERT_EQ(rows.size(), std::size(cases) + 1);
  // Column positions are confirmed first, so indexes 1, 2 and 9 below read the intended cells.
  ASSERT_EQ(rows[0][1], "real_name");
  ASSERT_EQ(rows[0][2], "real_name_shown");
  ASSERT_EQ(rows[0][9], "strength_points");
  // A second export of the same file as JSON, read one line per case alongside the CSV rows.
  std::istringstream lines(e.Export(ExportFile::Players, ExportFormat::JsonLines));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rows[i + 1][1], cases[i].stored) << cases[i].cp437;
    EXPECT_EQ(rows[i + 1][2], cases[i].shown) << cases[i].cp437;
    EXPECT_EQ(rows[i + 1][9], "-8000");
    std::string line;
    std::getline(lines, line);
    // These names are all ASCII, so the CP437 input equals the exported UTF-8 text.
    EXPECT_EQ(json::parse(line)["real_name"], cases[i].cp437) << "JSON gives the name as it is";
  }
}

TEST(Export, EveryRecordOfAFileLargerThanABatchInFileOrder) {
  // Two full batches and three more records, so the export crosses batch boundaries and ends on a
  // partial batch. Wisdom i*7, with record 5 holding 28, shows any skipped, repeated or reordered
  // record.
  std::vector<PlayerRecord> players(RecordBatchSize * 2 + 3);
  for (std::size_t i = 0; i < players.size(); ++i) players[i].WisdomPoints = static_cast<std::int32_t>(i * 7);
  ExportCase<PlayerRecord> c("VARKPLAY.DAT", players);
  std::istringstream lines(c.Export(ExportFile::Players, ExportFormat::JsonLines));
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    json object = json::parse(line);
    EXPECT_EQ(object["record"].get<std::size_t>(), i + 1);
    EXPECT_EQ(object["wisdom_points"].get<std::size_t>(), i * 7);
  }
  EXPECT_EQ(i, players.size());
}

TEST(Export, AFileWithoutRecordsGivesNothingOrOnlyTheCsvHeader) {
  ExportCase<CorpseRecord> c("VARKCORP.DAT", {});
  // Replaces the empty file with 30 bytes, which is less than one record, so there is nothing to
  // export: JSON gives empty text and CSV gives only the header with its CR LF.
  c.dir.Write("VARKCORP.DAT", std::string(30, 'x'));  // a partial record only
  EXPECT_EQ(c.Export(ExportFile::Corpses, ExportFormat::JsonLines), "");
  EXPECT_EQ(c.Export(ExportFile::Corpses, ExportFormat::Csv),
            "record,corpse_record_number,real_name,real_name_shown,karn_name,karn_name_shown,desecrations\r\n");
}

}  // namespace
}  // namespace zv
