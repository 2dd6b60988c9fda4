// --set and --new-day of the real program, run from a shell again and again
// while game_node processes count on the same records. The nodes add 1 to a
// player's WarriorKills (a field New Day clears) and a corpse's Desecrations;
// the program's runs set Strength Points (a field no node touches) and give
// node records New Day, one by one and all at once.
//
// Each line the program prints names a field's value as the file held it at
// the write. So a node record's WarriorKills must end as it began, plus
// every increment its nodes report, less every count a New Day line says it
// cleared: a node's increment lost, or one cleared without a line, shows.
// Every other field must end as the program's runs left it, taken in their
// order, and each line's old value must be the one those runs left before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/corpse_record.h"
#include "data/demo_data.h"
#include "data/player_record.h"
#include "node_process.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;
using Steady = std::chrono::steady_clock;

constexpr int ShellNodeCount = 4;
constexpr std::uint16_t ShellPlayersAtStart = 40;
constexpr std::uint16_t ShellCorpsesAtStart = 10;
constexpr std::chrono::milliseconds RunTime{3000};

std::vector<PlayerRecord> Players() {
  std::vector<PlayerRecord> players(ShellPlayersAtStart);
  for (int i = 0; i < ShellPlayersAtStart; ++i) {
    PlayerRecord& r = players[static_cast<std::size_t>(i)];
    r.RealName.SetText("Player " + std::to_string(i));
    r.KarnName.SetText("P" + std::to_string(i));
    r.KarnPlayerNumber = static_cast<std::uint8_t>(i % 4 == 0 ? 200 : i);
    r.VisitsToday = static_cast<std::uint8_t>(1 + i % 5);
    r.WisdomPoints = 100 * i - 700;
    r.MaxHitPoints = static_cast<std::int16_t>(50 + i);
    r.StrengthPoints = static_cast<std::int16_t>(i - 20);
    r.DefensePoints = static_cast<std::int16_t>(i);
    r.CharmPoints = static_cast<std::int16_t>(-i);
    r.GemsStolen = 1;
    r.KidsKilled = static_cast<std::int16_t>(i % 3);
    r.HorseKills = 2;
    r.WarriorKills = static_cast<std::int16_t>(10 + i);
    r.AttacksToday = 3;
    r.RescuedByFairy = static_cast<std::uint8_t>(i % 2);
  }
  return players;
}

std::vector<CorpseRecord> Corpses() {
  std::vector<CorpseRecord> corpses(ShellCorpsesAtStart);
  for (int i = 0; i < ShellCorpsesAtStart; ++i) {
    CorpseRecord& r = corpses[static_cast<std::size_t>(i)];
    r.CorpseRecordNumber = static_cast<std::uint8_t>(i);
    r.RealName.SetText("Corpse " + std::to_string(i));
    r.KarnName.SetText("C" + std::to_string(i));
  }
  return corpses;
}

std::int64_t Value(const PlayerRecord& r, const std::string& field) {
  if (field == "karn_player_number") return r.KarnPlayerNumber;
  if (field == "visits_today") return r.VisitsToday;
  if (field == "wisdom_points") return r.WisdomPoints;
  if (field == "max_hit_points") return r.MaxHitPoints;
  if (field == "strength_points") return r.StrengthPoints;
  if (field == "defense_points") return r.DefensePoints;
  if (field == "charm_points") return r.CharmPoints;
  if (field == "gems_stolen") return r.GemsStolen;
  if (field == "kids_killed") return r.KidsKilled;
  if (field == "horse_kills") return r.HorseKills;
  if (field == "warrior_kills") return r.WarriorKills;
  if (field == "attacks_today") return r.AttacksToday;
  if (field == "rescued_by_fairy") return r.RescuedByFairy != 0;
  ADD_FAILURE() << "a line names the field " << field;
  return 0;
}

// The start of a player's day: every count and point value 0, the fairy
// flag cleared, the KARN Player # at most 160.
PlayerRecord NewDayOf(PlayerRecord r) {
  if (r.KarnPlayerNumber > 160) r.KarnPlayerNumber = 160;
  r.VisitsToday = 0;
  r.WisdomPoints = 0;
  r.MaxHitPoints = r.StrengthPoints = r.DefensePoints = r.CharmPoints = r.GemsStolen = 0;
  r.KidsKilled = r.HorseKills = r.WarriorKills = r.AttacksToday = 0;
  r.RescuedByFairy = 0;
  return r;
}

const char* const NewDayFields[] = {"karn_player_number", "visits_today", "max_hit_points", "strength_points",
                                    "defense_points",     "charm_points", "gems_stolen",    "wisdom_points",
                                    "kids_killed",        "horse_kills",  "attacks_today",  "rescued_by_fairy"};

// One change a line reports: record (from 1), field, old and new value.
struct Line {
  std::uint64_t record;
  std::string field, from, to;
};

// One run of the program and what it printed.
struct ProgramRun {
  enum Kind { Set, NewDay } kind;
  std::vector<Line> lines;
};

struct Shell {
  std::string directory;
  std::vector<std::string> errors;

  // Runs the program in the directory without a terminal or environment.
  std::optional<ProgramRun> Start(ProgramRun::Kind kind, const std::string& arguments) {
    const std::string command = "cd '" + directory + "' && env -i " + ZEROVIRO_BINARY + " " + arguments + " </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
      errors.push_back("cannot start " + command);
      return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      errors.push_back(arguments + " ended with status " + std::to_string(status));
      return std::nullopt;
    }
    ProgramRun run{kind, {}};
    static const std::regex form(R"(VARKPLAY\.DAT record (\d+) (\w+): (\S+) -> (\S+))");
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
      std::smatch m;
      if (!std::regex_match(text, m, form)) {
        errors.push_back(arguments + " printed: " + text);
        continue;
      }
      run.lines.push_back({std::stoull(m[1]), m[2], m[3], m[4]});
    }
    return run;
  }
};

std::string DescribeNewDayFields(const PlayerRecord& r) {
  std::string text = "[" + r.RealName.Text();
  for (const char* field : NewDayFields) text += std::string(" ") + field + "=" + std::to_string(Value(r, field));
  return text + " warrior_kills=" + std::to_string(r.WarriorKills) + "]";
}

TEST(ShellEditsBesideGameNodes, NodeIncrementsAreKeptAndNewDayClearsWhatItSays) {
  TempDir dir;
  const std::vector<PlayerRecord> players = Players();
  WritePlayerFile(dir / "VARKPLAY.DAT", players);
  WriteCorpseFile(dir / "VARKCORP.DAT", Corpses());
  dir.Write("ZEROVIRO.CFG", dir.path() + "/\n");

  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::cout << "node seed " << seed << "\n";
  std::vector<std::unique_ptr<NodeProcess>> nodes;
  for (int n = 1; n <= ShellNodeCount; ++n)
    nodes.push_back(std::make_unique<NodeProcess>(dir.path(), n, seed + static_cast<unsigned>(n), ShellPlayersAtStart,
                                                  ShellCorpsesAtStart));
  for (auto& node : nodes) ASSERT_TRUE(node->WaitReady(std::chrono::seconds(10))) << "a node did not start";

  // The runs, in the order they were made; each ends before the next starts.
  Shell shell{dir.path(), {}};
  std::vector<ProgramRun> runs;
  std::mt19937 random(seed);
  // Record numbers from 1 of records the nodes count on: even positions from 0.
  auto nodeRecord = [&] { return 1 + 2 * std::uniform_int_distribution<int>(0, ShellPlayersAtStart / 2 - 1)(random); };
  const auto start = Steady::now();
  int rounds = 0;
  while ((Steady::now() - start < RunTime || rounds < 4) && shell.errors.empty()) {
    const int strength = std::uniform_int_distribution<int>(-8000, 32000)(random);
    const std::string set =
        "--set players " + std::to_string(nodeRecord()) + " strength_points=" + std::to_string(strength);
    for (auto run : {shell.Start(ProgramRun::Set, set),
                     shell.Start(ProgramRun::NewDay, "--new-day " + std::to_string(nodeRecord()))})
      if (run) runs.push_back(*run);
    if (rounds % 4 == 3)
      if (auto run = shell.Start(ProgramRun::NewDay, "--new-day all")) runs.push_back(*run);
    ++rounds;
  }

  dir.Write("STOP", "");
  std::vector<NodeReport> reports;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    std::string problem;
    std::optional<NodeReport> report = nodes[n]->Finish(std::chrono::seconds(10), problem);
    ASSERT_TRUE(report) << "node " << n + 1 << " " << problem;
    reports.push_back(*report);
  }
  for (const std::string& error : shell.errors) ADD_FAILURE() << error;

  // Where each record came from, and what the nodes added to its WarriorKills.
  const std::string bytes = dir.Read("VARKPLAY.DAT");
  ASSERT_EQ(bytes.size() % PlayerRecord::Size, 0u) << "a partial record";
  const std::size_t count = bytes.size() / PlayerRecord::Size;
  std::vector<std::optional<PlayerRecord>> origin(count);
  std::copy(players.begin(), players.end(), origin.begin());
  std::map<std::size_t, std::int64_t> increments;
  std::int64_t totalIncrements = 0;
  for (const NodeReport& report : reports) {
    EXPECT_GT(report.Increments(), 0) << "a node did nothing";
    for (const auto& [key, appended] : report.appends) {
      const auto index = static_cast<std::size_t>(key.second);
      if (key.first != "VARKPLAY.DAT") continue;
      ASSERT_TRUE(index < count && !origin[index] && appended.size() == PlayerRecord::Size) << "append " << index;
      origin[index] =
          DecodePlayer(std::span<const std::uint8_t, PlayerRecord::Size>(appended.data(), PlayerRecord::Size));
    }
    for (const auto& [key, times] : report.increments) {
      if (key.first != "VARKPLAY.DAT") continue;
      increments[static_cast<std::size_t>(key.second)] += times;
      totalIncrements += times;
    }
  }
  for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(origin[i]) << "record " << i << " was appended by nobody";

  // The runs taken in their order, on all but the nodes' counter.
  std::vector<PlayerRecord> expected;
  for (const auto& r : origin) expected.push_back(*r);
  std::vector<std::int64_t> cleared(count, 0);
  int newDays = 0;
  for (const ProgramRun& run : runs) {
    std::map<std::uint64_t, std::vector<Line>> byRecord;
    for (const Line& line : run.lines) byRecord[line.record].push_back(line);
    for (const auto& [record, lines] : byRecord) {
      ASSERT_TRUE(record >= 1 && record <= count) << "a line names record " << record;
      PlayerRecord& r = expected[record - 1];
      if (run.kind == ProgramRun::Set) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].field, "strength_points");
        EXPECT_EQ(lines[0].from, std::to_string(r.StrengthPoints)) << "record " << record << ": old value";
        r.StrengthPoints = static_cast<std::int16_t>(std::stoi(lines[0].to));
        continue;
      }
      ++newDays;
      const PlayerRecord after = NewDayOf(r);
      std::map<std::string, const Line*> said;
      for (const Line& line : lines) said[line.field] = &line;
      if (said.count("warrior_kills")) {
        EXPECT_EQ(said["warrior_kills"]->to, "0");
        cleared[record - 1] += std::stoll(said["warrior_kills"]->from);
        said.erase("warrior_kills");
      }
      for (const char* field : NewDayFields) {
        auto text = [&](const PlayerRecord& of) {
          const std::int64_t v = Value(of, field);
          return std::string(field) == "rescued_by_fairy" ? (v ? "true" : "false") : std::to_string(v);
        };
        const bool changes = text(r) != text(after);
        const auto line = said.find(field);
        if (!changes) {
          EXPECT_TRUE(line == said.end())
              << "record " << record << ": a line for " << field << ", which was " << text(r) << " already";
          continue;
        }
        if (line == said.end()) {
          ADD_FAILURE() << "record " << record << ": no line for " << field << ", which was " << text(r);
          continue;
        }
        EXPECT_EQ(line->second->from, text(r)) << "record " << record << " " << field << ": old value";
        EXPECT_EQ(line->second->to, text(after)) << "record " << record << " " << field;
      }
      r = after;
    }
  }

  std::int64_t lost = 0;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * PlayerRecord::Size;
    const PlayerRecord actual = DecodePlayer(std::span<const std::uint8_t, PlayerRecord::Size>(at, PlayerRecord::Size));
    PlayerRecord want = expected[i];
    want.WarriorKills = static_cast<std::int16_t>(origin[i]->WarriorKills + increments[i] - cleared[i]);
    lost += want.WarriorKills - actual.WarriorKills;
    if (!(actual == want)) {
      ++wrong;
      ADD_FAILURE() << "record " << i + 1 << "\n  is   " << DescribeNewDayFields(actual) << "\n  want "
                    << DescribeNewDayFields(want) << "\n  (node increments " << increments[i] << ", cleared by New Day "
                    << cleared[i] << ")";
    }
  }
  EXPECT_EQ(lost, 0) << "node increments lost";
  EXPECT_FALSE(test::FileExistsIn(dir, "VARKPLAY.DAX"));
  EXPECT_FALSE(test::FileExistsIn(dir, "VARKCORP.DAX"));
  std::cout << runs.size() << " runs (" << newDays << " New Days of a record), " << totalIncrements
            << " node increments of VARKPLAY.DAT, " << count - ShellPlayersAtStart << " records appended; "
            << count - wrong << " of " << count << " records as expected\n";
}

}  // namespace
}  // namespace zv
