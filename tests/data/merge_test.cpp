// Writing back a record while game nodes change it: the fields the sysop
// edited take the new values, every other field keeps what the file holds
// now, so no change of a node is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "data/database.h"
#include "data/demo_data.h"
#include "data/record_file.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::Bytes;
using test::ReadBytes;

template <class Record>
struct MergeCase {
  const char* what;
  std::function<void(Record&)> sysop;     // the edit in memory
  std::function<void(Record&)> node;      // what a game node writes to the file meanwhile
  std::function<void(Record&)> expected;  // applied to the record as first read
};

class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    db.DatabasePath = dir.path() + "/";
    WritePlayerFile(players, DemoPlayers());
    WriteCorpseFile(corpses, DemoCorpses());
  }
  // A game node rewrites record n of the player file.
  void NodeChangesPlayer(std::uint16_t n, const std::function<void(PlayerRecord&)>& change) {
    Bytes file = ReadBytes(players);
    PlayerBytes bytes;
    std::copy_n(file.begin() + n * 97, 97, bytes.begin());
    PlayerRecord record = DecodePlayer(bytes);
    change(record);
    bytes = Encode(record);
    test::PatchBytes(players, n * 97u, Bytes(bytes.begin(), bytes.end()));
  }
  PlayerRecord PlayerInFile(std::uint16_t n) {
    Bytes file = ReadBytes(players);
    PlayerBytes bytes;
    std::copy_n(file.begin() + n * 97, 97, bytes.begin());
    return DecodePlayer(bytes);
  }

  test::TempDir dir;
  FakeClock clock;
  Database db{clock};
  DirectoryQuiet directory;
  std::string players = dir / "VARKPLAY.DAT";
  std::string corpses = dir / "VARKCORP.DAT";
};

TEST_F(Merge, PlayerFieldsEditedWinAndTheNodesOtherChangesSurvive) {
  const std::vector<MergeCase<PlayerRecord>> cases = {
      {"another field changed by the node survives",
       [](PlayerRecord& r) { r.StrengthPoints = 150; },
       [](PlayerRecord& r) { r.WisdomPoints += 1000; },
       [](PlayerRecord& r) { r.StrengthPoints = 150, r.WisdomPoints += 1000; }},
      {"the edited field wins over the node's change of it",
       [](PlayerRecord& r) { r.StrengthPoints = 150; },
       [](PlayerRecord& r) { r.StrengthPoints = -5; },
       [](PlayerRecord& r) { r.StrengthPoints = 150; }},
      {"a write without an edit keeps every change of the node",
       [](PlayerRecord&) {},
       [](PlayerRecord& r) { r.WisdomPoints = 5, r.VisitsToday = 3, r.KarnName.SetText("Node"); },
       [](PlayerRecord& r) { r.WisdomPoints = 5, r.VisitsToday = 3, r.KarnName.SetText("Node"); }},
      {"a value typed again unchanged is no edit",
       [](PlayerRecord& r) { r.StrengthPoints = DemoPlayers()[3].StrengthPoints; },
       [](PlayerRecord& r) { r.StrengthPoints = 77; },
       [](PlayerRecord& r) { r.StrengthPoints = 77; }},
      {"names merge as whole fields",
       [](PlayerRecord& r) { r.RealName.SetText("Sysop's Name"); },
       [](PlayerRecord& r) { r.RealName.SetText("Node's much longer name"), r.KarnName.SetText("NodeKarn"); },
       [](PlayerRecord& r) { r.RealName.SetText("Sysop's Name"), r.KarnName.SetText("NodeKarn"); }},
      {"several edits and several node changes",
       [](PlayerRecord& r) { r.RescuedByFairy = 0, r.GemsStolen = 1, r.HorseKills = 2; },
       [](PlayerRecord& r) { r.AttacksToday = 9, r.KidsKilled = 8, r.GemsStolen = 30; },
       [](PlayerRecord& r) { r.RescuedByFairy = 0, r.GemsStolen = 1, r.HorseKills = 2, r.AttacksToday = 9, r.KidsKilled = 8; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlayerFile(players, DemoPlayers());
    const Bytes before = ReadBytes(players);
    db.CurrentPlayerIndex = 3;
    ASSERT_TRUE(ReadCurrentPlayer(db));
    c.sysop(db.CurrentPlayer);
    NodeChangesPlayer(3, c.node);
    ASSERT_TRUE(WriteCurrentPlayer(db));

    PlayerRecord expected = DemoPlayers()[3];
    c.expected(expected);
    EXPECT_EQ(PlayerInFile(3), expected);
    EXPECT_EQ(db.CurrentPlayer, expected);  // the record shown is the record written
    const Bytes after = ReadBytes(players);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 3 * 97), Bytes(before.begin(), before.begin() + 3 * 97));
    EXPECT_EQ(Bytes(after.begin() + 4 * 97, after.end()), Bytes(before.begin() + 4 * 97, before.end()));
  }
}

TEST_F(Merge, ALaterWriteMergesAgainstTheRecordAsLastWritten) {
  db.CurrentPlayerIndex = 1;
  ASSERT_TRUE(ReadCurrentPlayer(db));
  db.CurrentPlayer.CharmPoints = 11;
  ASSERT_TRUE(WriteCurrentPlayer(db));
  NodeChangesPlayer(1, [](PlayerRecord& r) { r.VisitsToday = 4; });
  db.CurrentPlayer.DefensePoints = 22;
  ASSERT_TRUE(WriteCurrentPlayer(db));
  PlayerRecord expected = DemoPlayers()[1];
  expected.CharmPoints = 11;
  expected.VisitsToday = 4;
  expected.DefensePoints = 22;
  EXPECT_EQ(PlayerInFile(1), expected);
}

TEST_F(Merge, CorpseFieldsEditedWinAndTheNodesOtherChangesSurvive) {
  const std::vector<MergeCase<CorpseRecord>> cases = {
      {"a desecration made meanwhile is kept",
       [](CorpseRecord& r) { r.KarnName.SetText("Renamed"); },
       [](CorpseRecord& r) { ++r.Desecrations; },
       [](CorpseRecord& r) { r.KarnName.SetText("Renamed"), ++r.Desecrations; }},
      {"the reset wins over a desecration made meanwhile",
       [](CorpseRecord& r) { r.Desecrations = 0; },
       [](CorpseRecord& r) { ++r.Desecrations; },
       [](CorpseRecord& r) { r.Desecrations = 0; }},
      {"fields the editor never changes keep the file's values",
       [](CorpseRecord& r) { r.Desecrations = 5; },
       [](CorpseRecord& r) { r.CorpseRecordNumber = 99, r.RealName.SetText("Reused slot"); },
       [](CorpseRecord& r) { r.Desecrations = 5, r.CorpseRecordNumber = 99, r.RealName.SetText("Reused slot"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCorpseFile(corpses, DemoCorpses());
    db.CurrentCorpseIndex = 1;
    ASSERT_TRUE(ReadCurrentCorpse(db));
    c.sysop(db.CurrentCorpse);
    CorpseRecord node = DemoCorpses()[1];
    c.node(node);
    CorpseBytes bytes = Encode(node);
    test::PatchBytes(corpses, 74, Bytes(bytes.begin(), bytes.end()));
    ASSERT_TRUE(WriteCurrentCorpse(db));

    CorpseRecord expected = DemoCorpses()[1];
    c.expected(expected);
    db.CurrentCorpseIndex = 1;
    EXPECT_EQ(db.CurrentCorpse, expected);
    EXPECT_EQ(ReadCorpseBatch(db, 1, 1).records, std::vector<CorpseRecord>{expected});
  }
}

// The lock fails to keep a writer out (a node's test-then-create is not
// atomic, a takeover, a node's release removing our lock): it changes the
// record between this program's read and its write. Only the edited fields
// are written, so every other byte keeps the other writer's value.
TEST_F(Merge, OnlyTheEditedFieldsAreWrittenSoAWriterIgnoringTheLockKeepsItsChanges) {
  struct Case {
    const char* what;
    std::function<void(PlayerRecord&)> sysop;  // the edit in memory
    FieldSet setFields;                        // set by a command whatever the copy read held
    std::function<void(PlayerRecord&)> other;  // written by the other writer after the read
    std::function<void(PlayerRecord&)> expected;
  };
  const PlayerRecord read = DemoPlayers()[3];
  const auto everyFieldChanged = [](PlayerRecord& r) {
    r.RealName.SetText("Someone else entirely"), r.KarnName.SetText("Other"), r.KarnPlayerNumber = 99;
    r.VisitsToday = 9, r.WisdomPoints = 777, r.MaxHitPoints = 11, r.StrengthPoints = 12, r.DefensePoints = 13;
    r.CharmPoints = 14, r.GemsStolen = 15, r.KidsKilled = 16, r.HorseKills = 17, r.WarriorKills = 18;
    r.AttacksToday = 19, r.RescuedByFairy = 7;
  };
  const std::vector<Case> cases = {
      {"a field not edited keeps the other writer's value", [](PlayerRecord& r) { r.StrengthPoints = 150; }, 0,
       [](PlayerRecord& r) { r.WisdomPoints += 1000; },
       [](PlayerRecord& r) { r.StrengthPoints = 150, r.WisdomPoints += 1000; }},
      {"no byte outside the edited field is written", [](PlayerRecord& r) { r.StrengthPoints = 150; }, 0,
       everyFieldChanged, [&](PlayerRecord& r) { everyFieldChanged(r), r.StrengthPoints = 150; }},
      {"adjacent edited fields and a lone one",
       [](PlayerRecord& r) { r.VisitsToday = 1, r.WisdomPoints = 2, r.RescuedByFairy = 0; }, 0, everyFieldChanged,
       [&](PlayerRecord& r) { everyFieldChanged(r), r.VisitsToday = 1, r.WisdomPoints = 2, r.RescuedByFairy = 0; }},
      {"a field a command set is written though it equals the copy read", [](PlayerRecord&) {},
       FieldBitOf(&PlayerRecord::VisitsToday), everyFieldChanged,
       [&](PlayerRecord& r) { everyFieldChanged(r), r.VisitsToday = DemoPlayers()[3].VisitsToday; }},
      {"nothing edited writes nothing", [](PlayerRecord&) {}, 0, everyFieldChanged, everyFieldChanged},
  };
  const RecordFileFormat format{"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlayerFile(players, DemoPlayers());
    PlayerRecord memory = read;
    c.sysop(memory);
    const PlayerBytes lastKnown = Encode(read);
    const PlayerBytes edited = Encode(memory);
    PlayerBytes merged{};
    RecordEdit edit{edited, lastKnown.data(), c.setFields, 0, {}};
    ASSERT_TRUE(WriteRecordMerged({{clock}, directory}, NamesOfDataFile(players), format, 3, edit, merged,
                                  [&] { NodeChangesPlayer(3, c.other); }));
    PlayerRecord expected = read;
    c.expected(expected);
    EXPECT_EQ(PlayerInFile(3), expected);
    EXPECT_EQ(test::ListDirectory(dir.path()), (std::vector<std::string>{"VARKCORP.DAT", "VARKPLAY.DAT"}));
  }
}

TEST_F(Merge, ARecordNeverReadIsWrittenAsItStands) {
  db.CurrentPlayerIndex = 2;
  db.CurrentPlayer = DemoPlayers()[0];
  ASSERT_TRUE(WriteCurrentPlayer(db));
  EXPECT_EQ(PlayerInFile(2), DemoPlayers()[0]);
}

TEST_F(Merge, ARecordThatNoLongerExistsIsNotWritten) {
  db.CurrentPlayerIndex = 5;
  ASSERT_TRUE(ReadCurrentPlayer(db));
  ASSERT_EQ(::truncate(players.c_str(), 5 * 97 + 10), 0);  // a node shortened the file
  const Bytes before = ReadBytes(players);
  db.CurrentPlayer.GemsStolen = 7;
  const PlayerRecord inMemory = db.CurrentPlayer;
  EXPECT_FALSE(WriteCurrentPlayer(db));
  EXPECT_EQ(ReadBytes(players), before);
  EXPECT_EQ(db.CurrentPlayer, inMemory);
  EXPECT_EQ(test::ListDirectory(dir.path()), (std::vector<std::string>{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

// A DOS node under an emulator has its record written when it closes the
// file, which can come after it removed its lock. Holding its own lock, a
// write first lets such a late write land, then reads the record it merges:
// the node's count is kept, and the edit is not undone by the node's older
// copy of the field.
TEST_F(Merge, ALateWriteOfANodeLandsWhileTheWriteHoldsItsLockBeforeItReadsTheRecord) {
  struct Case {
    const char* what;
    std::function<void(PlayerRecord&)> late;  // applied to the record as read, written whole during the wait
    std::function<void(PlayerRecord&)> expected;
  };
  const std::vector<Case> cases = {
      {"the node's own count in another field: kept beside the edit", [](PlayerRecord& r) { r.KidsKilled = 7; },
       [](PlayerRecord& r) {
         r.VisitsToday = 42;
         r.KidsKilled = 7;
       }},
      {"the node counted the edited field on its old copy: the edit wins", [](PlayerRecord& r) { ++r.VisitsToday; },
       [](PlayerRecord& r) { r.VisitsToday = 42; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlayerFile(players, DemoPlayers());
    db.CurrentPlayerIndex = 3;
    ASSERT_TRUE(ReadCurrentPlayer(db));
    const PlayerRecord read = db.CurrentPlayer;
    // The node removed its lock just now; its bytes are still on their way.
    test::SetDirectoryTime(dir.path(), CoarseRealTime() + 1000000000);
    clock.sleeps = 0;
    bool lockedMeanwhile = false;
    clock.onSleep = [&](std::uint64_t) {
      lockedMeanwhile = test::EntryExists(dir / "VARKPLAY.DAX");
      NodeChangesPlayer(3, [&](PlayerRecord& r) {
        r = read;
        c.late(r);
      });
    };
    const std::uint64_t start = clock.NowMs();
    db.CurrentPlayer.VisitsToday = 42;
    ASSERT_TRUE(WriteCurrentPlayer(db));
    clock.onSleep = nullptr;
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_EQ(clock.NowMs() - start, LateWriteMs);
    EXPECT_TRUE(lockedMeanwhile) << "the wait is inside the write's own hold";
    PlayerRecord expected = read;
    c.expected(expected);
    EXPECT_EQ(PlayerInFile(3), expected);
    EXPECT_EQ(db.CurrentPlayer, expected) << "the screen shows the record as written";
    EXPECT_EQ(test::ListDirectory(dir.path()), (std::vector<std::string>{"VARKCORP.DAT", "VARKPLAY.DAT"}));
  }
}

// A DOS node's lock test and create are two steps: a node that tested just
// before the program's create takes the lock beside it, and its release
// removes the lock the program holds; its record comes late, at its close.
// The program then takes the lock again, lets that late write land and
// makes its write (again), so the edit stands and the node's count is kept.
TEST_F(Merge, AWriteBesideANodeThatTookTheLockTooIsMadeOnceTheNodesLateWriteHasLanded) {
  struct Case {
    const char* what;
    bool duringTheWait;  // or between the write's read and its writes
    int sleeps;
  };
  const std::vector<Case> cases = {
      {"the node's release during the wait", true, 2},
      {"the node's release between the read and the writes", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlayerFile(players, DemoPlayers());
    db.CurrentPlayerIndex = 3;
    ASSERT_TRUE(ReadCurrentPlayer(db));
    const PlayerRecord read = db.CurrentPlayer;
    test::SetDirectoryTime(dir.path(), CoarseRealTime() + 1000000000);
    bool released = false, landed = false;
    const auto nodeReleases = [&] {
      ASSERT_EQ(::unlink((dir / "VARKPLAY.DAX").c_str()), 0);
      test::SetDirectoryTime(dir.path(), CoarseRealTime() + 2000000000);
      released = true;
    };
    clock.sleeps = 0;
    clock.onSleep = [&](std::uint64_t) {
      if (!released && c.duringTheWait) return nodeReleases();
      if (released && !landed) {
        // The node's record as it read it before the program's write, counted on.
        NodeChangesPlayer(3, [&](PlayerRecord& r) { r = read, ++r.VisitsToday, r.KidsKilled = 5; });
        landed = true;
      }
    };
    PlayerRecord edited = read;
    edited.VisitsToday = 42;
    const PlayerBytes lastKnown = Encode(read), editedBytes = Encode(edited);
    PlayerBytes merged{};
    const RecordFileFormat format{"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields};
    ASSERT_TRUE(WriteRecordMerged({{clock}, directory}, NamesOfDataFile(players), format, 3,
                                  {editedBytes, lastKnown.data(), 0, 0, {}}, merged, [&] {
                                    if (!released && !c.duringTheWait) nodeReleases();
                                  }));
    clock.onSleep = nullptr;
    EXPECT_TRUE(landed);
    EXPECT_EQ(clock.sleeps, c.sleeps);
    PlayerRecord expected = read;
    expected.VisitsToday = 42;
    expected.KidsKilled = 5;
    EXPECT_EQ(PlayerInFile(3), expected);
    EXPECT_EQ(DecodePlayer(merged), expected);
    EXPECT_EQ(test::ListDirectory(dir.path()), (std::vector<std::string>{"VARKCORP.DAT", "VARKPLAY.DAT"}));
  }
}

// Where no other program has changed the directory for a while there is
// nothing to wait for; a write that changes nothing, and a read, never wait.
TEST_F(Merge, OnlyAWriteBesideARecentChangeOfTheDirectoryWaits) {
  struct Case {
    const char* what;
    FileTimeNs directoryChanged;  // from now
    std::function<void(Database&)> operation;
    int sleeps;
  };
  const FileTimeNs Hour = 3600 * FileTimeNs{1000000000};
  const FileTimeNs Ahead = 1000000000;  // a change just now, whatever the timing of the test
  const auto edit = [](Database& d) {
    d.CurrentPlayer.GemsStolen = 31111;
    WriteCurrentPlayer(d);
  };
  const std::vector<Case> cases = {
      {"a write in a directory quiet for an hour", -Hour, edit, 0},
      {"a write just after a change", Ahead, edit, 1},
      {"a write that changes nothing just after a change", Ahead, [](Database& d) { WriteCurrentPlayer(d); }, 0},
      {"a read just after a change", Ahead, [](Database& d) { ReadCurrentPlayer(d); }, 0},
      {"a count just after a change", Ahead, [](Database& d) { CountPlayers(d); }, 0},
      {"a batch read just after a change", Ahead, [](Database& d) { ReadPlayerBatch(d, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlayerFile(players, DemoPlayers());
    Database fresh{clock};
    fresh.DatabasePath = db.DatabasePath;
    fresh.CurrentPlayerIndex = 1;
    ASSERT_TRUE(ReadCurrentPlayer(fresh));
    test::SetDirectoryTime(dir.path(), CoarseRealTime() + c.directoryChanged);
    clock.sleeps = 0;
    c.operation(fresh);
    EXPECT_EQ(clock.sleeps, c.sleeps);
  }
}

// A run of records written in one hold waits once, at its start.
TEST_F(Merge, RecordsWrittenInOneHoldWaitOnceForTheDirectory) {
  test::SetDirectoryTime(dir.path(), CoarseRealTime() + 1000000000);
  const RecordFileFormat format{"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields};
  std::vector<PlayerBytes> edited;
  for (std::uint16_t n = 0; n < 3; ++n) {
    PlayerRecord r = DemoPlayers()[n];
    r.AttacksToday = static_cast<std::int16_t>(100 + n);
    edited.push_back(Encode(r));
  }
  WriteHold hold({{clock}, directory}, NamesOfDataFile(players));
  for (std::uint16_t n = 0; n < 3; ++n) {
    PlayerBytes merged{};
    ASSERT_TRUE(hold.WriteMerged(format, n, {edited[n], nullptr, 0, 0, {}}, merged));
  }
  hold.End();
  EXPECT_EQ(clock.sleeps, 1);
  for (std::uint16_t n = 0; n < 3; ++n) EXPECT_EQ(PlayerInFile(n).AttacksToday, 100 + n);
  EXPECT_EQ(test::ListDirectory(dir.path()), (std::vector<std::string>{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

// The merge alone, without a file: which fields are written, and from where.
TEST(MergeRecord, TakesEachFieldToWriteFromTheEditOrTheRuleAndEveryOtherFromTheFile) {
  const RecordFileFormat format{"VARKCORP.DAT", CorpseRecord::Size, CorpseFields};
  const FieldSet Number = FieldBitOf(&CorpseRecord::CorpseRecordNumber);
  const FieldSet RealName = FieldBitOf(&CorpseRecord::RealName);
  const FieldSet KarnName = FieldBitOf(&CorpseRecord::KarnName);
  const FieldSet Desecrations = FieldBitOf(&CorpseRecord::Desecrations);
  CorpseRecord known = DemoCorpses()[1];
  CorpseRecord onFile = known;
  onFile.Desecrations = 9, onFile.KarnName.SetText("Node's");  // a node's changes since the read
  const auto halve = [](std::span<std::uint8_t> record) { record[73] = static_cast<std::uint8_t>(record[73] / 2); };
  struct Case {
    const char* what;
    std::function<void(CorpseRecord&)> edit;  // to the record as known
    bool known;                               // the record as last read is known
    FieldSet setFields, ruleFields;
    FieldSet written;
    std::function<void(CorpseRecord&)> expected;  // to the record on file
  };
  const std::vector<Case> cases = {
      {"nothing edited", [](CorpseRecord&) {}, true, 0, 0, 0, [](CorpseRecord&) {}},
      {"a field changed in memory", [](CorpseRecord& r) { r.CorpseRecordNumber = 77; }, true, 0, 0, Number,
       [](CorpseRecord& r) { r.CorpseRecordNumber = 77; }},
      {"a field set by a command though unchanged", [](CorpseRecord&) {}, true, KarnName, 0, KarnName,
       [&](CorpseRecord& r) { r.KarnName = known.KarnName; }},
      {"a rule on the record as the file holds it", [](CorpseRecord&) {}, true, 0, Desecrations, Desecrations,
       [](CorpseRecord& r) { r.Desecrations = 4; }},
      {"a rule's field is the rule's, not memory's", [](CorpseRecord& r) { r.Desecrations = 20; }, true, 0,
       Desecrations, Desecrations, [](CorpseRecord& r) { r.Desecrations = 4; }},
      {"no record known: every field", [](CorpseRecord& r) { r.RealName.SetText("Other"); }, false, 0, 0,
       Number | RealName | KarnName | Desecrations,
       [&](CorpseRecord& r) {
         r = known;
         r.RealName.SetText("Other");
       }},
  };
  const CorpseBytes knownBytes = Encode(known);
  const CorpseBytes onFileBytes = Encode(onFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CorpseRecord memory = known;
    c.edit(memory);
    const CorpseBytes edited = Encode(memory);
    RecordEdit edit{edited, c.known ? knownBytes.data() : nullptr, c.setFields, c.ruleFields, halve};
    CorpseBytes result{};
    EXPECT_EQ(FieldsToWrite(format, edit), c.written);
    EXPECT_EQ(MergeRecord(format, edit, onFileBytes, result), c.written);
    CorpseRecord expected = onFile;
    c.expected(expected);
    EXPECT_EQ(DecodeCorpse(result), expected);
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Where the stop signal was handled: inside the hold or after it.
volatile std::sig_atomic_t g_stops = 0;
volatile std::sig_atomic_t g_lockStoodAtStop = 0;
const char* g_lockPath = nullptr;

void NoteStop(int) {
  struct stat info;
  g_lockStoodAtStop = ::lstat(g_lockPath, &info) == 0;
  g_stops = g_stops + 1;
}

// A process stopped while it holds the lock would lose it to a game node's
// takeover after 3 s, and then remove the node's lock as its own: a stop
// that comes inside a hold waits until the lock is released.
TEST_F(Merge, AStopInsideTheHoldTakesEffectOnceTheLockIsReleased) {
  const std::string lock = dir / "VARKPLAY.DAX";
  g_lockPath = lock.c_str();
  g_stops = 0;
  struct sigaction noting {
  }, previous{};
  noting.sa_handler = NoteStop;
  sigemptyset(&noting.sa_mask);
  ASSERT_EQ(::sigaction(SIGTSTP, &noting, &previous), 0);
  const RecordFileFormat format{"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields};
  const PlayerBytes edited = Encode(DemoPlayers()[0]);
  PlayerBytes merged{};
  int stopsInsideTheHold = -1;
  RecordEdit edit{edited, nullptr, 0, 0, {}};
  ASSERT_TRUE(WriteRecordMerged({{clock}, directory}, NamesOfDataFile(players), format, 2, edit, merged, [&] {
    ::raise(SIGTSTP);
    stopsInsideTheHold = g_stops;
  }));
  ::sigaction(SIGTSTP, &previous, nullptr);
  EXPECT_EQ(stopsInsideTheHold, 0);
  EXPECT_EQ(g_stops, 1);
  EXPECT_FALSE(g_lockStoodAtStop) << "stopped holding the lock";
  EXPECT_FALSE(test::EntryExists(lock));
}

}  // namespace
}  // namespace zv
