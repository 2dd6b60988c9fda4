// Real failures of the data files end the program with the DOS error
// numbers, and leave neither a lock file nor a changed or torn record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/database.h"
#include "data/demo_data.h"
#include "data/record_file.h"
#include "data/runtime_error.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::Bytes;
using test::ListDirectory;
using test::ReadBytes;
using Names = std::vector<std::string>;

using Operation = std::pair<const char*, std::function<void(Database&)>>;

const std::vector<Operation>& RecordOperations() {
  static const std::vector<Operation> operations = {
      {"ReadCurrentPlayer", [](Database& db) { ReadCurrentPlayer(db); }},
      {"ReadPlayerBatch", [](Database& db) { ReadPlayerBatch(db, 0); }},
      {"WriteCurrentPlayer", [](Database& db) { WriteCurrentPlayer(db); }},
      {"ReadCurrentCorpse", [](Database& db) { ReadCurrentCorpse(db); }},
      {"ReadCorpseBatch", [](Database& db) { ReadCorpseBatch(db, 0); }},
      {"WriteCurrentCorpse", [](Database& db) { WriteCurrentCorpse(db); }},
  };
  return operations;
}

// Runs op and returns the run-time error it ended with.
std::optional<RuntimeError> ErrorOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const RuntimeError& error) {
    return error;
  }
  return std::nullopt;
}

class Failures : public ::testing::Test {
 protected:
  void SetUp() override { db.DatabasePath = dir.path() + "/"; }
  test::TempDir dir;
  FakeClock clock;
  Database db{clock};
  std::string players = dir / "VARKPLAY.DAT";
  std::string corpses = dir / "VARKCORP.DAT";
};

TEST_F(Failures, AMissingFileIsFileNotFound) {
  for (const auto& [name, op] : RecordOperations()) {
    std::optional<RuntimeError> error = ErrorOf([&] { op(db); });
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->code, FileNotFound) << name;
    EXPECT_EQ(error->operation, "open") << name;
    EXPECT_TRUE(error->fileName == players || error->fileName == corpses) << error->fileName;
    EXPECT_EQ(ListDirectory(dir.path()), Names{}) << name;  // nothing created, no lock left
  }
}

TEST_F(Failures, AMissingDirectoryIsPathNotFound) {
  db.DatabasePath = dir / "gone/";
  for (const auto& [name, op] : RecordOperations()) {
    std::optional<RuntimeError> error = ErrorOf([&] { op(db); });
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->code, PathNotFound) << name;
  }
  EXPECT_EQ(CountPlayers(db), 1);
  EXPECT_EQ(CountCorpses(db), 1);
  EXPECT_FALSE(test::EntryExists(dir / "gone"));
}

TEST_F(Failures, ADirectoryWhereTheFileShouldBeIsAccessDenied) {
  ASSERT_EQ(::mkdir(players.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(corpses.c_str(), 0777), 0);
  std::vector<Operation> operations = RecordOperations();
  operations.push_back({"CountPlayers", [](Database& d) { CountPlayers(d); }});
  operations.push_back({"CountCorpses", [](Database& d) { CountCorpses(d); }});
  for (const auto& [name, op] : operations) {
    std::optional<RuntimeError> error = ErrorOf([&] { op(db); });
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->code, AccessDenied) << name;
    EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"})) << name;
  }
}

// Permissions do not hold for root, so these run in a child process that
// becomes an ordinary user first.
TEST_F(Failures, AReadOnlyFileIsAccessDeniedForReadsAndWritesAndStaysUnchanged) {
  WritePlayerFile(players, DemoPlayers());
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(players.c_str(), 0444), 0);
  const Bytes before = ReadBytes(players);
  const std::vector<Operation> operations = {
      {"ReadCurrentPlayer", [](Database& d) { ReadCurrentPlayer(d); }},
      {"ReadPlayerBatch", [](Database& d) { ReadPlayerBatch(d, 1); }},
      {"CountPlayers", [](Database& d) { CountPlayers(d); }},
      {"WriteCurrentPlayer",
       [](Database& d) {
         d.CurrentPlayer = DemoPlayers()[5];
         WriteCurrentPlayer(d);
       }},
  };
  for (const auto& [name, op] : operations) {
    test::ChildOutcome outcome = test::RunInChild([&] {
      test::BecomeOrdinaryUser();
      op(db);
    });
    ASSERT_TRUE(outcome.threwRuntimeError) << name << ": " << outcome.other;
    EXPECT_EQ(outcome.code, AccessDenied) << name;
    EXPECT_EQ(outcome.operation, "open") << name;  // not the lock: that was taken
    EXPECT_EQ(outcome.fileName, players) << name;
    EXPECT_EQ(ReadBytes(players), before) << name;
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAT"}) << name;
  }
}

// What a mode that only reads needs: an account that may read the file but
// not write it reads it, under the lock, and leaves nothing behind.
TEST_F(Failures, ReadOnlyAccessReadsAFileTheUserMayOnlyRead) {
  WritePlayerFile(players, DemoPlayers());
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(players.c_str(), 0444), 0);
  const Bytes before = ReadBytes(players);
  db.Access = FileAccess::ReadOnly;
  struct Case {
    const char* name;
    std::function<void(Database&)> op;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {"ReadCurrentPlayer", [](Database& d) { ReadCurrentPlayer(d); }, "returned"},
      {"CountPlayers", [](Database& d) { CountPlayers(d); }, "returned"},
      {"ReadPlayerBatch", [](Database& d) { ReadPlayerBatch(d, 0); }, "returned"},
      // Not what these modes do, but it must not slip through either.
      {"WriteCurrentPlayer",
       [](Database& d) {
         ReadCurrentPlayer(d);
         d.CurrentPlayer.WisdomPoints += 1;
         WriteCurrentPlayer(d);
       },
       ""},
  };
  for (const Case& c : cases) {
    test::ChildOutcome outcome = test::RunInChild([&] {
      test::BecomeOrdinaryUser();
      c.op(db);
    });
    if (*c.outcome) {
      EXPECT_EQ(outcome.other, c.outcome) << c.name;
    } else {
      EXPECT_TRUE(outcome.threwRuntimeError) << c.name << ": " << outcome.other;
    }
    EXPECT_EQ(ReadBytes(players), before) << c.name;
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAT"}) << c.name;
  }
}

// On a read-only file system no lock file can be made, and none is tried.
TEST_F(Failures, ReadingWithoutTheLockMakesNoLockFile) {
  WritePlayerFile(players, DemoPlayers());
  db.Access = FileAccess::ReadOnlyWithoutLock;
  test::LockHolder node(dir / "VARKPLAY.DAX");  // would be waited for 3 s, then taken over
  RecordBatch<PlayerRecord> batch = ReadPlayerBatch(db, 0);
  EXPECT_EQ(batch.records.size(), DemoPlayers().size());
  EXPECT_EQ(clock.sleeps, 0) << "no wait for a lock";
  EXPECT_EQ(db.LockTakeovers, 0);
  EXPECT_TRUE(test::EntryExists(dir / "VARKPLAY.DAX")) << "the node's lock stays";
}

TEST_F(Failures, ADirectoryWhereNoLockCanBeMadeIsAccessDenied) {
  WritePlayerFile(players, DemoPlayers());
  ASSERT_EQ(::chmod(players.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  test::ChildOutcome outcome = test::RunInChild([&] {
    test::BecomeOrdinaryUser();
    ReadCurrentPlayer(db);
  });
  ::chmod(dir.path().c_str(), 0700);  // so the directory can be cleaned up
  ASSERT_TRUE(outcome.threwRuntimeError) << outcome.other;
  EXPECT_EQ(outcome.code, AccessDenied);
  EXPECT_EQ(outcome.operation, "create");
  EXPECT_EQ(outcome.fileName, dir / "VARKPLAY.DAX");
}

TEST_F(Failures, AWriteBeyondTheFileSizeLimitIsADiskWriteErrorAndWritesNothing) {
  struct Case {
    const char* what;
    rlim_t limit;
    bool fails;
  };
  // Record 2 lies at bytes 194 to 290; the edited fields are its first
  // (194 to 244), and its last two (288 to 290), written in two runs.
  const std::vector<Case> cases = {
      {"limit inside the record", 194 + 10, true},
      {"limit between the two runs: the first would fit", 194 + 51, true},
      {"limit one byte short of the record's end", 290, true},
      {"limit before the record", 100, true},
      {"limit at the record's end", 291, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePlayerFile(players, DemoPlayers());
    const Bytes before = ReadBytes(players);
    test::ChildOutcome outcome = test::RunInChild([&] {
      db.CurrentPlayerIndex = 2;
      ReadCurrentPlayer(db);
      db.CurrentPlayer.RealName.SetText("A name that would be torn in two");
      db.CurrentPlayer.AttacksToday = 31999;
      db.CurrentPlayer.RescuedByFairy = 9;
      rlimit limit{c.limit, c.limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
      WriteCurrentPlayer(db);
    });
    if (c.fails) {
      ASSERT_TRUE(outcome.threwRuntimeError) << outcome.other;
      EXPECT_EQ(outcome.code, DiskWriteError);
      EXPECT_EQ(outcome.operation, "write");
      EXPECT_EQ(ReadBytes(players), before);
    } else {
      EXPECT_EQ(outcome.other, "returned");
      EXPECT_NE(ReadBytes(players), before);
    }
    EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAT"});
  }
}

// A write that stops part-way puts back the runs it wrote before it reports
// the failure, so the record is never left torn. Between the write's read
// and its writes (the moment a writer that ignores the lock can slip in) the
// data file's descriptor is made to lead to a file that cannot grow and ends
// inside the record: the first run fits, the second would grow the file and
// is refused whole.
TEST_F(Failures, AWriteThatStopsPartWayPutsBackTheRunsItWroteAndReportsTheFailure) {
  WritePlayerFile(players, DemoPlayers());
  const Bytes before = ReadBytes(players);
  // Record 2 lies at bytes 194 to 290: its Real Name (194 to 244) is the
  // first run, Attacks Today and the fairy flag (288 to 290) the second.
  constexpr std::size_t Ends = 194 + 60;
  PlayerRecord edited = DemoPlayers()[2];
  edited.RealName.SetText("A name that would stand without the rest");
  edited.AttacksToday = 31999;
  edited.RescuedByFairy = 9;
  const PlayerBytes known = Encode(DemoPlayers()[2]), editedBytes = Encode(edited);
  int sealed = -1;
  const auto swapFile = [&] {
    sealed = ::memfd_create("cannot grow", MFD_ALLOW_SEALING);
    ASSERT_GE(sealed, 0);
    ASSERT_EQ(::write(sealed, before.data(), Ends), static_cast<ssize_t>(Ends));
    ASSERT_EQ(::fcntl(sealed, F_ADD_SEALS, F_SEAL_GROW), 0);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::read_symlink(entry.path(), error) == players) {
        ASSERT_GE(::dup2(sealed, std::stoi(entry.path().filename().string())), 0);
        return;
      }
    }
    FAIL() << "the data file is not open";
  };
  PlayerBytes merged{};
  DirectoryQuiet directory;
  try {
    WriteRecordMerged({{clock}, directory}, NamesOfDataFile(players),
                      {"VARKPLAY.DAT", PlayerRecord::Size, PlayerFields}, 2, {editedBytes, known.data(), 0, 0, {}},
                      merged, swapFile);
    ADD_FAILURE() << "the write did not fail";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, AccessDenied) << error.Message();
    EXPECT_EQ(error.operation, "write");
  }
  ASSERT_GE(sealed, 0);
  Bytes written(Ends);
  ASSERT_EQ(::pread(sealed, written.data(), Ends, 0), static_cast<ssize_t>(Ends));
  ::close(sealed);
  EXPECT_EQ(written, Bytes(before.begin(), before.begin() + Ends)) << "the first run was not put back";
  EXPECT_EQ(ReadBytes(players), before);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"VARKPLAY.DAT"});
}

}  // namespace
}  // namespace zv
