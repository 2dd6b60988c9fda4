// The editor working on VARKPLAY.DAT and VARKCORP.DAT while game nodes use
// them. Several game_node processes (tools/game_node.cpp) follow the lock
// protocol on their own: each adds 1 to a counter of random records under
// one lock hold and now and then appends a record. Meanwhile this process
// runs the editors' own commands on the same files, through RunPlayerEditor
// and RunCorpseEditor with scripted keys and a real clock: field edits, the
// fairy toggle, New Day, the corpse reset, display-only notices, stepping,
// searches with and without a hit, counts.
// One more node plays as a DOS program under an emulator does (game_node
// --dos): its lock test and create are not atomic, it removes its lock
// before its bytes reach the file, and it counts on a player's KidsKilled.
// So the lock does not always exclude it, and its write can land between
// the editor's read and write of the same record.
//
// How the check is made exact: the records are of two kinds.
// - Node records: every record present at the start at an even position, and
//   every record appended since. The nodes count on them (a player's
//   WarriorKills, a corpse's Desecrations, and the DOS-style node's
//   KidsKilled), and the editor edits other fields of them only (Strength
//   Points, KARN Name, the fairy flag; a corpse's KARN Name). So a counter
//   must end as it began plus every increment the nodes report (the
//   DOS-style node's within that: see CheckFile), and every other field as
//   the editor last wrote it.
//   New Day and the corpse reset also run on node records: they set the
//   counters to 0 on what the file holds at the write, which the record as
//   written must show at once (with New Day's other rules), and a counter
//   then ends as no more than the increments the nodes report.
// - Editor records: those present at the start at odd positions. The nodes
//   never touch them, so New Day, the corpse reset and the Desecrations edit,
//   which set the counter fields on purpose, run on these only; each must end
//   exactly as the editor last wrote it.
// A record the editor has not written must hold what it held at the start,
// or, when appended, exactly what its node reports to have appended. Names
// differ by record, so a record written over the wrong one or in pieces
// shows. The file must hold whole records, and no lock file may be left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "corpse/corpse_editor.h"
#include "data/demo_data.h"
#include "data/file_lock.h"
#include "data/runtime_error.h"
#include "editor/program.h"
#include "node_process.h"
#include "player/player_editor.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;
using Steady = std::chrono::steady_clock;

constexpr int NodeCount = 4;  // and one DOS-style node
constexpr std::uint16_t PlayersAtStart = 24;
constexpr std::uint16_t CorpsesAtStart = 40;
// How long the editor keeps working while the nodes run.
constexpr std::chrono::milliseconds EditorTime{3000};


bool IsNodeRecord(std::uint16_t index, std::uint16_t atStart) { return index >= atStart || index % 2 == 0; }

std::string Numbered(const char* pattern, int n) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, n);
  return text;
}

std::vector<PlayerRecord> PlayersForTheRun() {
  std::vector<PlayerRecord> players(PlayersAtStart);
  for (int i = 0; i < PlayersAtStart; ++i) {
    PlayerRecord& r = players[static_cast<std::size_t>(i)];
    r.RealName.SetText(Numbered("Player %03d of the test", i));
    r.KarnName.SetText(Numbered("P%03d", i));
    // Values New Day has something to say about: a number above 160,
    // negative points, counts above their ceilings.
    r.KarnPlayerNumber = static_cast<std::uint8_t>(i % 3 == 0 ? 170 + i : i + 1);
    r.VisitsToday = static_cast<std::uint8_t>(i % 4);
    r.WisdomPoints = 1000 * i - 5000;
    r.MaxHitPoints = static_cast<std::int16_t>(100 + i);
    r.StrengthPoints = static_cast<std::int16_t>(20 - i);
    r.DefensePoints = static_cast<std::int16_t>(i % 2 ? -10 : 10);
    r.CharmPoints = static_cast<std::int16_t>(i);
    r.GemsStolen = static_cast<std::int16_t>(i % 5);
    r.KidsKilled = 1;
    r.HorseKills = static_cast<std::int16_t>(-i);
    r.WarriorKills = static_cast<std::int16_t>(100 + i);
    r.AttacksToday = 2;
    r.RescuedByFairy = static_cast<std::uint8_t>(i % 2);
  }
  return players;
}

std::vector<CorpseRecord> CorpsesForTheRun() {
  std::vector<CorpseRecord> corpses(CorpsesAtStart);
  for (int i = 0; i < CorpsesAtStart; ++i) {
    CorpseRecord& r = corpses[static_cast<std::size_t>(i)];
    r.CorpseRecordNumber = static_cast<std::uint8_t>(i);
    r.RealName.SetText(Numbered("Corpse %03d of the test", i));
    r.KarnName.SetText(Numbered("C%03d", i));
    r.Desecrations = static_cast<std::uint8_t>(i % 10);
  }
  return corpses;
}

// --------------------------------------------------------------- the editor

constexpr Key Enter = Key::Char(13);
constexpr Key Backspace = Key::Char(8);

struct Keys {
  ScriptedKeyboard keyboard;
  Keys& Type(const std::string& text) {
    keyboard.Type(text);
    return *this;
  }
  Keys& Press(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) keyboard.Push(key);
    return *this;
  }
};

// The editor's side: the program state the editors work on, the records as
// the editor last wrote them, and what it did.
struct EditorSide {
  SteadyClock clock;
  Screen screen;
  Database db{clock};
  std::mt19937 random{20071031};
  std::map<std::uint16_t, PlayerRecord> playersWritten;
  std::map<std::uint16_t, CorpseRecord> corpsesWritten;
  std::set<std::uint16_t> playersReset, corpsesReset;  // node records whose counter the editor reset
  std::map<std::string, int> done;  // operation -> times
  std::vector<std::string> errors;
  int edits = 0;

  explicit EditorSide(const std::string& directory) { db.DatabasePath = directory + "/"; }

  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

  // One visit of an editor: the keys of one command, then "Q". The keys
  // must be used up exactly: one too few ends the run with ScriptExhausted,
  // one too many would be left over.
  bool Session(const std::string& operation, void (*editor)(Program&), Keys& keys) {
    keys.Type("Q");
    Machine machine{screen, keys.keyboard, clock, true};
    Program program{machine, db, false, "/"};
    try {
      editor(program);
    } catch (const ScriptExhausted&) {
      errors.push_back(operation + ": the editor asked for more keys than the command takes");
      return false;
    } catch (const RuntimeError& error) {
      errors.push_back(operation + ": " + error.Message());
      return false;
    }
    if (!keys.keyboard.Empty()) {
      errors.push_back(operation + ": the editor quit before the command's keys were used");
      return false;
    }
    ++done[operation];
    return true;
  }

  // As the menu enters an editor: the current record is read first.
  bool AtPlayer(std::uint16_t index) {
    db.CurrentPlayerIndex = index;
    if (ReadCurrentPlayer(db) && db.CurrentPlayerIndex == index) return true;
    errors.push_back("player " + std::to_string(index) + " could not be read");
    return false;
  }
  bool AtCorpse(std::uint16_t index) {
    db.CurrentCorpseIndex = index;
    if (ReadCurrentCorpse(db) && db.CurrentCorpseIndex == index) return true;
    errors.push_back("corpse " + std::to_string(index) + " could not be read");
    return false;
  }

  void PlayerWritten() { playersWritten[db.CurrentPlayerIndex] = db.CurrentPlayer; }
  void CorpseWritten() { corpsesWritten[db.CurrentCorpseIndex] = db.CurrentCorpse; }

  std::uint16_t AnyOf(std::uint16_t count) { return static_cast<std::uint16_t>(Pick(0, count - 1)); }
  std::uint16_t EditorRecord(std::uint16_t atStart) { return static_cast<std::uint16_t>(2 * Pick(0, atStart / 2 - 1) + 1); }
  std::uint16_t NodeRecord(std::uint16_t count, std::uint16_t atStart) {
    std::uint16_t index = AnyOf(count);
    return IsNodeRecord(index, atStart) ? index : static_cast<std::uint16_t>(index - 1);
  }

  // What New Day leaves in the file at its write, whatever the nodes did
  // meanwhile: the record as written is the record as the file holds it.
  void CheckNewDayWrote(const PlayerRecord& r) {
    const bool start = r.VisitsToday == 0 && r.WisdomPoints == 0 && r.MaxHitPoints == 0 && r.StrengthPoints == 0 &&
                       r.DefensePoints == 0 && r.CharmPoints == 0 && r.GemsStolen == 0 && r.KidsKilled == 0 &&
                       r.HorseKills == 0 && r.WarriorKills == 0 && r.AttacksToday == 0 && r.RescuedByFairy == 0 &&
                       r.KarnPlayerNumber <= 160;
    if (!start) errors.push_back("New Day left a record not at the start of the day: " + r.RealName.Text());
  }

  void PlayerRound() {
    const std::uint16_t count = CountPlayers(db);
    ++done["count players"];
    if (count < PlayersAtStart) errors.push_back("VARKPLAY.DAT counted " + std::to_string(count) + " records");

    if (AtPlayer(AnyOf(count))) {
      int strength = Pick(-8000, 32000);
      Keys keys;
      keys.Type("7").Press(Backspace, 12).Type(std::to_string(strength)).Press(Enter);
      if (Session("edit Strength Points", RunPlayerEditor, keys)) {
        if (db.CurrentPlayer.StrengthPoints != strength) errors.push_back("Strength Points not as typed");
        PlayerWritten();
      }
    }
    if (AtPlayer(AnyOf(count))) {
      Keys keys;
      keys.Type("2").Press(Backspace, 20).Type("Sysop edit " + std::to_string(++edits)).Press(Enter);
      if (Session("edit KARN Name", RunPlayerEditor, keys)) PlayerWritten();
    }
    if (AtPlayer(AnyOf(count))) {
      Keys keys;
      keys.Type("E");
      if (Session("toggle Rescued by Fairy", RunPlayerEditor, keys)) PlayerWritten();
    }
    if (AtPlayer(EditorRecord(PlayersAtStart))) {
      // An advisory for each value New Day corrects; Enters beyond them
      // reach the command loop, which drops them.
      Keys keys;
      keys.Type("*").Press(Enter, 13);
      if (Session("New Day", RunPlayerEditor, keys)) {
        CheckNewDayWrote(db.CurrentPlayer);
        PlayerWritten();
      }
    }
    if (AtPlayer(NodeRecord(count, PlayersAtStart))) {
      // The nodes may count on it between the editor's read and its write.
      Keys keys;
      keys.Type("*").Press(Enter, 13);
      if (Session("New Day on a node record", RunPlayerEditor, keys)) {
        CheckNewDayWrote(db.CurrentPlayer);
        playersReset.insert(db.CurrentPlayerIndex);
        PlayerWritten();
      }
    }
    {
      Keys keys;
      keys.Type(std::string(static_cast<std::size_t>(Pick(1, 4)), ']') + std::string(static_cast<std::size_t>(Pick(0, 2)), '['));
      Session("step", RunPlayerEditor, keys);
    }
    {
      int wanted = Pick(0, PlayersAtStart - 1);
      Keys keys;
      keys.Type("X").Type(Numbered("player %03d of", wanted)).Press(Enter).Press(Enter);
      if (Session("search with a hit", RunPlayerEditor, keys) && db.CurrentPlayerIndex != wanted)
        errors.push_back("the player search did not come to record " + std::to_string(wanted));
    }
    {
      Keys keys;
      keys.Type("X").Type("nobody of this name").Press(Enter).Press(Enter);
      Session("search without a hit", RunPlayerEditor, keys);
    }
  }

  void CorpseRound() {
    const std::uint16_t count = CountCorpses(db);
    ++done["count corpses"];
    if (count < CorpsesAtStart) errors.push_back("VARKCORP.DAT counted " + std::to_string(count) + " records");

    if (AtCorpse(AnyOf(count))) {
      Keys keys;
      keys.Type("M").Press(Backspace, 20).Type("Sysop edit " + std::to_string(++edits)).Press(Enter);
      if (Session("edit corpse KARN Name", RunCorpseEditor, keys)) CorpseWritten();
    }
    if (AtCorpse(EditorRecord(CorpsesAtStart))) {
      int desecrations = Pick(0, 25);
      Keys keys;
      keys.Type("N").Press(Backspace, 4).Type(std::to_string(desecrations)).Press(Enter);
      if (Session("edit Desecrations", RunCorpseEditor, keys)) {
        if (db.CurrentCorpse.Desecrations != desecrations) errors.push_back("Desecrations not as typed");
        CorpseWritten();
      }
    }
    if (AtCorpse(EditorRecord(CorpsesAtStart))) {
      Keys keys;
      keys.Type("*").Press(Enter);  // the advisory, when there is something to reset
      if (Session("Reset Corpse Values", RunCorpseEditor, keys)) CorpseWritten();
    }
    if (AtCorpse(NodeRecord(count, CorpsesAtStart))) {
      Keys keys;
      keys.Type("*").Press(Enter);
      if (Session("Reset Corpse Values on a node record", RunCorpseEditor, keys)) {
        if (db.CurrentCorpse.Desecrations != 0) errors.push_back("the reset left a count of desecrations");
        corpsesReset.insert(db.CurrentCorpseIndex);
        CorpseWritten();
      }
    }
    {
      Keys keys;
      keys.Type(Pick(0, 1) ? "K" : "L");
      Session("display-only notice", RunCorpseEditor, keys);
    }
    {
      Keys keys;
      keys.Type(std::string(static_cast<std::size_t>(Pick(1, 4)), ']') + std::string(static_cast<std::size_t>(Pick(0, 2)), '['));
      Session("step corpses", RunCorpseEditor, keys);
    }
    {
      int wanted = Pick(0, CorpsesAtStart - 1);
      Keys keys;
      keys.Type("X").Type(Numbered("corpse %03d of", wanted)).Press(Enter).Press(Enter);
      if (Session("search corpses with a hit", RunCorpseEditor, keys) && db.CurrentCorpseIndex != wanted)
        errors.push_back("the corpse search did not come to record " + std::to_string(wanted));
    }
    {
      Keys keys;
      keys.Type("X").Type("nobody of this name").Press(Enter).Press(Enter);
      Session("search corpses without a hit", RunCorpseEditor, keys);
    }
  }
};

// ------------------------------------------------------------ the checking

std::int32_t CounterOf(const PlayerRecord& r) { return r.WarriorKills; }
std::int32_t CounterOf(const CorpseRecord& r) { return r.Desecrations; }
void SetCounter(PlayerRecord& r, std::int32_t v) { r.WarriorKills = static_cast<std::int16_t>(v); }
void SetCounter(CorpseRecord& r, std::int32_t v) { r.Desecrations = static_cast<std::uint8_t>(v); }
// The DOS-style node's counter; it has none in a corpse.
std::int32_t DosCounterOf(const PlayerRecord& r) { return r.KidsKilled; }
std::int32_t DosCounterOf(const CorpseRecord&) { return 0; }
void SetDosCounter(PlayerRecord& r, std::int32_t v) { r.KidsKilled = static_cast<std::int16_t>(v); }
void SetDosCounter(CorpseRecord&, std::int32_t) {}

std::string Describe(const PlayerRecord& r) {
  return "[" + r.RealName.Text() + " / " + r.KarnName.Text() + " / Warrior Kills " + std::to_string(r.WarriorKills) +
         " / Kids Killed " + std::to_string(r.KidsKilled) + " / Strength " + std::to_string(r.StrengthPoints) + "]";
}
std::string Describe(const CorpseRecord& r) {
  return "[" + std::to_string(r.CorpseRecordNumber) + " / " + r.RealName.Text() + " / " + r.KarnName.Text() +
         " / Desecrations " + std::to_string(r.Desecrations) + "]";
}

// Checks one file against what everyone says they did; a line for the log.
template <class Record>
std::string CheckFile(const TempDir& dir, const std::string& fileName, const std::vector<Record>& atStart,
                      const std::vector<NodeReport>& reports, const std::map<std::uint16_t, Record>& editorWrote,
                      const std::set<std::uint16_t>& editorReset) {
  const std::string bytes = dir.Read(fileName);
  EXPECT_EQ(bytes.size() % Record::Size, 0u) << fileName << " holds a partial record: " << bytes.size() << " bytes";
  const std::size_t count = bytes.size() / Record::Size;

  // Where each record came from, and what the nodes added to it.
  std::vector<std::optional<Record>> origin(count);
  for (std::size_t i = 0; i < atStart.size() && i < count; ++i) origin[i] = atStart[i];
  std::map<std::size_t, std::int64_t> increments, dosIncrements;
  std::size_t appended = 0;
  std::int64_t totalIncrements = 0;
  for (const NodeReport& report : reports) {
    for (const auto& [key, bytesAppended] : report.appends) {
      if (key.first != fileName) continue;
      const auto index = static_cast<std::size_t>(key.second);
      ++appended;
      if (index < atStart.size() || index >= count || origin[index] || bytesAppended.size() != Record::Size) {
        ADD_FAILURE() << fileName << ": a node reports appending record " << index << ", which cannot be";
        continue;
      }
      origin[index] = DecodeRecord<Record>(std::span<const std::uint8_t, Record::Size>(bytesAppended.data(), Record::Size));
    }
    for (const auto& [key, times] : report.increments) {
      if (key.first != fileName) continue;
      EXPECT_TRUE(IsNodeRecord(static_cast<std::uint16_t>(key.second), static_cast<std::uint16_t>(atStart.size())))
          << fileName << ": a node counted on editor record " << key.second;
      (report.dos ? dosIncrements : increments)[static_cast<std::size_t>(key.second)] += times;
      totalIncrements += times;
    }
  }

  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * Record::Size;
    const Record actual = DecodeRecord<Record>(std::span<const std::uint8_t, Record::Size>(at, Record::Size));
    if (!origin[i]) {
      ADD_FAILURE() << fileName << " record " << i << " was appended by nobody: " << Describe(actual);
      ++wrong;
      continue;
    }
    auto written = editorWrote.find(static_cast<std::uint16_t>(i));
    Record expected = written != editorWrote.end() ? written->second : *origin[i];
    const std::int32_t dosNow = DosCounterOf(actual);
    if (editorReset.count(static_cast<std::uint16_t>(i))) {
      // Reset to 0 at some moment: what it holds now, the nodes counted since.
      const std::int32_t counter = CounterOf(actual);
      EXPECT_TRUE(counter >= 0 && counter <= increments[i])
          << fileName << " record " << i << " counts " << counter << " after a reset, with " << increments[i]
          << " node increments in all";
      EXPECT_TRUE(dosNow >= 0 && dosNow <= dosIncrements[i])
          << fileName << " record " << i << ": the DOS-style node's counter is " << dosNow << " after a reset, with "
          << dosIncrements[i] << " increments in all";
      SetCounter(expected, counter);
      SetDosCounter(expected, dosNow);
    } else if (IsNodeRecord(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(atStart.size()))) {
      // Otherwise the editor never sets a node record's counters: they are the nodes' alone.
      SetCounter(expected, CounterOf(*origin[i]) + static_cast<std::int32_t>(increments[i]));
      // The DOS-style node's write lands after its lock is gone, where another
      // node's whole-record write can put back the count it read before: of
      // its increments some may be lost, but never by more than it made, and
      // never the editor's doing (it does not write that field of a node
      // record). So its counter is checked for its range only.
      const std::int32_t dosAtStart = DosCounterOf(*origin[i]);
      EXPECT_TRUE(dosNow >= dosAtStart && dosNow <= dosAtStart + dosIncrements[i])
          << fileName << " record " << i << ": the DOS-style node's counter went from " << dosAtStart << " to "
          << dosNow << " with " << dosIncrements[i] << " increments";
      SetDosCounter(expected, dosNow);
    }
    if (!(actual == expected)) {
      ++wrong;
      ADD_FAILURE() << fileName << " record " << i << "\n  is   " << Describe(actual) << "\n  want "
                    << Describe(expected) << "\n  (counter at start " << CounterOf(*origin[i]) << ", node increments "
                    << increments[i] << ", DOS-style node increments " << dosIncrements[i]
                    << (written != editorWrote.end() ? ", written by the editor)" : ")");
    }
  }
  EXPECT_EQ(wrong, 0u);
  return fileName + ": " + std::to_string(atStart.size()) + " records at start, " + std::to_string(count) +
         " at the end (" + std::to_string(appended) + " appended by the nodes); " + std::to_string(totalIncrements) +
         " node increments, " + std::to_string(editorWrote.size()) + " records written by the editor; " +
         std::to_string(count - wrong) + " of " + std::to_string(count) + " records exactly as expected";
}

TEST(GameNodesAlongside, NoUpdateIsLostAndNoRecordTorn) {
  TempDir dir;
  const std::vector<PlayerRecord> players = PlayersForTheRun();
  const std::vector<CorpseRecord> corpses = CorpsesForTheRun();
  WritePlayerFile(dir / "VARKPLAY.DAT", players);
  WriteCorpseFile(dir / "VARKCORP.DAT", corpses);

  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::cout << "node seed " << seed << "\n";
  std::vector<std::unique_ptr<NodeProcess>> nodes;
  for (int n = 1; n <= NodeCount; ++n) {
    nodes.push_back(
        std::make_unique<NodeProcess>(dir.path(), n, seed + static_cast<unsigned>(n), PlayersAtStart, CorpsesAtStart));
  }
  nodes.push_back(std::make_unique<NodeProcess>(dir.path(), NodeCount + 1, seed + static_cast<unsigned>(NodeCount + 1),
                                                PlayersAtStart, CorpsesAtStart, true));
  for (auto& node : nodes) ASSERT_TRUE(node->WaitReady(std::chrono::seconds(10))) << "a node did not start";

  EditorSide editor(dir.path());
  const auto start = Steady::now();
  int rounds = 0;
  while ((Steady::now() - start < EditorTime || rounds < 2) && editor.errors.empty()) {
    editor.PlayerRound();
    editor.CorpseRound();
    ++rounds;
  }
  const auto editorTime = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start);

  dir.Write("STOP", "");
  std::vector<NodeReport> reports;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    std::string problem;
    std::optional<NodeReport> report = nodes[n]->Finish(std::chrono::seconds(10), problem);
    ASSERT_TRUE(report) << "node " << n + 1 << " " << problem;
    reports.push_back(*report);
  }

  std::cout << "editor: " << rounds << " rounds in " << editorTime.count() << " ms, lock takeovers "
            << editor.db.LockTakeovers << "\n";
  for (const auto& [operation, times] : editor.done) std::cout << "  " << operation << ": " << times << "\n";
  int nodeTakeovers = 0;
  for (std::size_t n = 0; n < reports.size(); ++n) {
    const NodeReport& r = reports[n];
    std::cout << "node " << n + 1 << (r.dos ? " (DOS-style)" : "") << ": " << r.operations << " operations, "
              << r.Increments() << " increments, "
              << r.appends.size() << " appends, " << r.saturated << " counters left at 255, lock takeovers "
              << r.takeovers << "\n";
    nodeTakeovers += r.takeovers;
    EXPECT_GT(r.Increments(), 0) << "node " << n + 1 << " did nothing";
    EXPECT_EQ(r.anomalies, 0) << "node " << n + 1 << " met partial files or records of unknown names";
  }
  for (const std::string& error : editor.errors) ADD_FAILURE() << "editor: " << error;

  std::cout << CheckFile(dir, "VARKPLAY.DAT", players, reports, editor.playersWritten, editor.playersReset) << "\n";
  std::cout << CheckFile(dir, "VARKCORP.DAT", corpses, reports, editor.corpsesWritten, editor.corpsesReset) << "\n";

  EXPECT_FALSE(FindLockFile(NamesOfDataFile(dir / "VARKPLAY.DAT"))) << "a lock file of VARKPLAY.DAT was left";
  EXPECT_FALSE(FindLockFile(NamesOfDataFile(dir / "VARKCORP.DAT"))) << "a lock file of VARKCORP.DAT was left";
  // Every lock here is held for a moment only: a takeover means someone
  // waited the full 3 seconds and may have broken into a live hold.
  EXPECT_EQ(editor.db.LockTakeovers, 0);
  EXPECT_EQ(nodeTakeovers, 0);
}

}  // namespace
}  // namespace zv
