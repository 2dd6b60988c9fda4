// The record operations on real files: where the bytes go, what is counted,
// what is left alone, and that no lock or open file outlives an operation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "data/database.h"
#include "console/utilities.h"
#include "data/demo_data.h"
#include "data/file_lock.h"
#include "data/runtime_error.h"
#include "platform/interrupts.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::Bytes;
using test::ListDirectory;
using test::ReadBytes;
using Names = std::vector<std::string>;

class RecordFiles : public ::testing::Test {
 protected:
  // The file names are appended straight to DatabasePath, so the directory needs its trailing
  // slash here.
  void SetUp() override { db.DatabasePath = dir.path() + "/"; }
  void WriteDemo() {
    WritePlayerFile(players, DemoPlayers());
    WriteCorpseFile(corpses, DemoCorpses());
  }
  // The byte positions at which two versions of a file differ.
  static std::vector<std::size_t> Differences(const Bytes& a, const Bytes& b) {
    std::vector<std::size_t> at;
    // Only the common length is compared, so callers check that the sizes match first; a size
    // change would not show up here.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) at.push_back(i);
    return at;
  }

  // Members are initialised in declaration order, so dir exists before players and corpses are
  // built from it, and clock exists before db takes it.
  test::TempDir dir;
  // The fake clock counts sleeps and moves time on without waiting; the NUL-byte test expects it
  // to read 1000000 ms when nothing has waited.
  FakeClock clock;
  Database db{clock};
  std::string players = dir / "VARKPLAY.DAT";
  std::string corpses = dir / "VARKCORP.DAT";
};

TEST_F(RecordFiles, PlayerRecordTwoIsBytes194To290) {
  WriteDemo();
  const Bytes before = ReadBytes(players);
  PlayerBytes expected = Encode(DemoPlayers()[2]);
  // Player records are 97 bytes, so record 2 starts at 2 * 97 = 194 and its last byte is 290; the
  // end iterator 291 is exclusive.
  EXPECT_EQ(Bytes(before.begin() + 194, before.begin() + 291), Bytes(expected.begin(), expected.end()));
  EXPECT_EQ(ReadPlayerBatch(db, 2, 1).records, std::vector<PlayerRecord>{DemoPlayers()[2]});

  db.CurrentPlayerIndex = 2;
  ASSERT_TRUE(ReadCurrentPlayer(db));
  db.CurrentPlayer.StrengthPoints = -8000;
  db.CurrentPlayer.WisdomPoints = 1000000;
  ASSERT_TRUE(WriteCurrentPlayer(db));
  const Bytes after = ReadBytes(players);
  ASSERT_EQ(after.size(), before.size());
  // Only bytes inside record 2 may differ, so no neighbouring record is rewritten.
  for (std::size_t at : Differences(before, after)) EXPECT_TRUE(at >= 194 && at <= 290) << at;
  // 1000000 is 0x000F4240, which is stored low byte first at offsets 74 to 77 of the record.
  EXPECT_EQ(Bytes(after.begin() + 194 + 74, after.begin() + 194 + 78), (Bytes{0x40, 0x42, 0x0F, 0x00}));
  // -8000 as a 16-bit two's complement value is 0xE0C0, which is stored low byte first at offsets
  // 80 and 81.
  EXPECT_EQ(Bytes(after.begin() + 194 + 80, after.begin() + 194 + 82), (Bytes{0xC0, 0xE0}));
}

TEST_F(RecordFiles, CorpseRecordTwoIsBytes148To221WithItsKarnNameLengthAt200) {
  WriteDemo();
  const Bytes before = ReadBytes(corpses);
  // Corpse records are 74 bytes, so record 2 spans 148 to 221, and offset 52 within it, byte 200,
  // is the KarnName length.
  db.CurrentCorpseIndex = 2;
  ASSERT_TRUE(ReadCurrentCorpse(db));
  EXPECT_EQ(db.CurrentCorpse, DemoCorpses()[2]);
  db.CurrentCorpse.KarnName.SetText("Zed");
  ASSERT_TRUE(WriteCurrentCorpse(db));
  const Bytes after = ReadBytes(corpses);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[200], 3);
  EXPECT_EQ(Bytes(after.begin() + 201, after.begin() + 204), (Bytes{'Z', 'e', 'd'}));
  // Changes stay between KarnName's length byte and the record's end; nothing before the edited
  // field is rewritten.
  for (std::size_t at : Differences(before, after)) EXPECT_TRUE(at >= 200 && at <= 221) << at;
  const std::vector<CorpseRecord> read = ReadCorpseBatch(db, 2, 1).records;
  ASSERT_EQ(read.size(), 1u);
  // The fields that were not edited come back as the demo record had them.
  EXPECT_EQ(read[0].CorpseRecordNumber, DemoCorpses()[2].CorpseRecordNumber);
  EXPECT_EQ(read[0].RealName, DemoCorpses()[2].RealName);
}

TEST_F(RecordFiles, CountsWholeRecordsOnly) {
  struct Case {
    const char* what;
    std::optional<std::size_t> fileSize;  // none: no file
    std::uint16_t players, corpses;
  };
  // Whole records only: 341 bytes hold 3 players (291 bytes) and 4 corpses (296 bytes), and the
  // remainder is ignored; 7178 bytes is exactly 74 * 97, which gives 74 players and 97 corpses.
  const std::vector<Case> cases = {
      {"no file", std::nullopt, 1, 1},
      {"empty file", 0, 0, 0},
      {"less than one record", 73, 0, 0},
      {"one corpse", 74, 0, 1},
      {"one player", 97, 1, 1},
      {"records and a partial one", 97 * 3 + 50, 3, 4},
      {"records exactly", 74 * 97, 74, 97},
  };
  for (const Case& c : cases) {
    ::unlink(players.c_str());
    ::unlink(corpses.c_str());
    if (c.fileSize) {
      test::WriteBytes(players, Bytes(*c.fileSize, 0xAB));
      test::WriteBytes(corpses, Bytes(*c.fileSize, 0xAB));
    }
    // A missing file counts as one record, not zero.
    EXPECT_EQ(CountPlayers(db), c.players) << c.what;
    EXPECT_EQ(CountCorpses(db), c.corpses) << c.what;
  }
}

TEST_F(RecordFiles, AMissingFileCountsOneWithoutWaitingForItsLock) {
  // Only a lock exists, not its data file; a count that waited for the lock would show up in
  // clock.sleeps.
  dir.Write("VARKPLAY.DAX", "");  // a stale lock would cost three seconds
  EXPECT_EQ(CountPlayers(db), 1);
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(RecordFiles, TheCountStopsAt65535InsteadOfWrapping) {
  struct Case {
    std::uint64_t records;
    std::size_t extra;
    std::uint16_t count;
  };
  // Counts of 65536 and 70000 are held at 65535 rather than wrapping to 0 or 4464.
  for (const Case& c : {Case{65534, 0, 65534}, Case{65535, 0, 65535}, Case{65536, 0, 65535}, Case{70000, 5, 65535}}) {
    dir.Write("VARKPLAY.DAT", "");
    // truncate grows the empty file to records * 97 + extra bytes, for example 70000 * 97 + 5 =
    // 6790005, without writing any records.
    ASSERT_EQ(::truncate(players.c_str(), static_cast<off_t>(c.records * 97 + c.extra)), 0);
    EXPECT_EQ(CountPlayers(db), c.count) << c.records;
  }
}

TEST_F(RecordFiles, ATrailingPartialRecordIsNeverReadNorTouched) {
  Bytes file;
  for (int i = 0; i < 3; ++i) {
    PlayerBytes b = Encode(DemoPlayers()[static_cast<std::size_t>(i)]);
    file.insert(file.end(), b.begin(), b.end());
  }
  // Forty 0xEE bytes after three whole records form a partial fourth record.
  file.insert(file.end(), 40, 0xEE);
  test::WriteBytes(players, file);

  // Index 3 would fall on the partial record, so the read brings it back to 2, the last whole
  // record.
  db.CurrentPlayerIndex = 3;  // the partial record's position
  ASSERT_TRUE(ReadCurrentPlayer(db));
  EXPECT_EQ(db.CurrentPlayerIndex, 2);
  db.CurrentPlayer.GemsStolen = 99;
  ASSERT_TRUE(WriteCurrentPlayer(db));
  const Bytes after = ReadBytes(players);
  ASSERT_EQ(after.size(), file.size());
  // The partial tail is neither read nor rewritten.
  EXPECT_EQ(Bytes(after.end() - 40, after.end()), Bytes(40, 0xEE));
  EXPECT_EQ(ReadPlayerBatch(db, 3).records.size(), 0u) << "the partial record is not a record";
}

TEST_F(RecordFiles, AnEmptyFileHasNothingToReadOrWrite) {
  dir.Write("VARKPLAY.DAT", "");
  dir.Write("VARKCORP.DAT", "");
  db.CurrentPlayer = DemoPlayers()[0];
  db.CurrentCorpse = DemoCorpses()[0];
  // A failed read leaves CurrentPlayer and CurrentCorpse as they were.
  EXPECT_FALSE(ReadCurrentPlayer(db));
  EXPECT_FALSE(ReadCurrentCorpse(db));
  EXPECT_EQ(db.CurrentPlayer, DemoPlayers()[0]);
  EXPECT_EQ(db.CurrentCorpse, DemoCorpses()[0]);
  // With no record to write over, the write reports false and the files stay empty.
  EXPECT_FALSE(WriteCurrentPlayer(db));
  EXPECT_FALSE(WriteCurrentCorpse(db));
  EXPECT_EQ(dir.Read("VARKPLAY.DAT"), "");
  EXPECT_EQ(dir.Read("VARKCORP.DAT"), "");
  // The listing shows that no lock file was left behind.
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

TEST_F(RecordFiles, AnIndexAtOrPastTheEndIsBroughtToTheLastRecord) {
  WriteDemo();
  const std::uint16_t last = static_cast<std::uint16_t>(DemoPlayers().size() - 1);
  struct Case {
    std::uint16_t index, expected;
  };
  // The cases cover the first index past the end, the largest 8-bit value and the largest 16-bit
  // index; each is brought back to the last record.
  for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{last, last}, Case{static_cast<std::uint16_t>(last + 1), last},
                        Case{255, last}, Case{65535, last}}) {
    db.CurrentPlayerIndex = c.index;
    ASSERT_TRUE(ReadCurrentPlayer(db));
    EXPECT_EQ(db.CurrentPlayerIndex, c.expected) << c.index;
    EXPECT_EQ(db.CurrentPlayer, DemoPlayers()[c.expected]) << c.index;
  }
  // Corpse indices are held to the last record in the same way.
  db.CurrentCorpseIndex = 200;
  ASSERT_TRUE(ReadCurrentCorpse(db));
  EXPECT_EQ(db.CurrentCorpseIndex, DemoCorpses().size() - 1);
}

TEST_F(RecordFiles, ARecordPastTheEndIsNotReadAndNothingChanges) {
  WriteDemo();
  db.CurrentPlayer = DemoPlayers()[4];
  // The start is 64-bit, so starts beyond 65535 can be passed as well as the first one past the
  // end.
  for (std::uint64_t n : {std::uint64_t{DemoPlayers().size()}, std::uint64_t{65535}, std::uint64_t{70000}}) {
    EXPECT_EQ(ReadPlayerBatch(db, n).records.size(), 0u) << n;
    EXPECT_EQ(ReadCorpseBatch(db, n).records.size(), 0u) << n;
  }
  EXPECT_EQ(db.CurrentPlayer, DemoPlayers()[4]);
  // The reads returned nothing, left CurrentPlayer alone and left no lock file.
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

TEST_F(RecordFiles, ALengthByteAboveCapacityShowsTheFieldAndGoesBackUnchanged) {
  WriteDemo();
  std::size_t olaf = 0;
  while (DemoPlayers()[olaf].RealName.length <= 50) ++olaf;
  const Bytes before = ReadBytes(players);
  const std::size_t at = olaf * 97;
  db.CurrentPlayerIndex = static_cast<std::uint16_t>(olaf);
  ASSERT_TRUE(ReadCurrentPlayer(db));
  // The text shown is cut to the 50 bytes the field holds.
  EXPECT_EQ(db.CurrentPlayer.RealName.Text().size(), 50u);
  ASSERT_TRUE(WriteCurrentPlayer(db));  // nothing edited
  // Writing back without edits gives identical bytes, so the over-capacity length byte is not
  // rewritten as 50.
  EXPECT_EQ(ReadBytes(players), before);

  db.CurrentPlayer.KarnName.SetText("Olafur");
  ASSERT_TRUE(WriteCurrentPlayer(db));
  // Editing another field of the record leaves this length byte as it was.
  EXPECT_EQ(ReadBytes(players)[at], before[at]);  // the name's length byte, still above 50

  db.CurrentPlayer.RealName.SetText("Olaf");
  ASSERT_TRUE(WriteCurrentPlayer(db));
  const Bytes after = ReadBytes(players);
  // The length becomes 4 while the 50 stored bytes match the old ones, so the first four already
  // held the new text and the bytes past the length are kept as read.
  EXPECT_EQ(after[at], 4);
  EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(at) + 1, after.begin() + static_cast<std::ptrdiff_t>(at) + 51),
            Bytes(before.begin() + static_cast<std::ptrdiff_t>(at) + 1, before.begin() + static_cast<std::ptrdiff_t>(at) + 51));
}

TEST_F(RecordFiles, BytesAfterAStringsLengthAreWrittenBackAsRead) {
  WriteDemo();
  std::size_t ann = 0;
  while (DemoPlayers()[ann].RealName.Text() != "Ann") ++ann;
  const Bytes before = ReadBytes(players);
  db.CurrentPlayerIndex = static_cast<std::uint16_t>(ann);
  ASSERT_TRUE(ReadCurrentPlayer(db));
  db.CurrentPlayer.VisitsToday = 9;
  ASSERT_TRUE(WriteCurrentPlayer(db));
  const Bytes after = ReadBytes(players);
  auto begin = static_cast<std::ptrdiff_t>(ann * 97);
  // The record's first 72 bytes, which include the whole 51-byte name field, are unchanged after
  // an edit elsewhere.
  EXPECT_EQ(Bytes(after.begin() + begin, after.begin() + begin + 72), Bytes(before.begin() + begin, before.begin() + begin + 72));
  // The bytes past the 3-byte length spell a longer name still stored in the field, and they
  // survive the write.
  EXPECT_EQ(std::string(after.begin() + begin + 1, after.begin() + begin + 23), "Annabelle Winterbourne");
}

TEST_F(RecordFiles, NoOperationLeavesALockFileOrAnOpenFileBehind) {
  WriteDemo();
  // The list includes batch reads past the end, which return early and must still release
  // everything.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"ReadCurrentPlayer", [&] { ReadCurrentPlayer(db); }},
      {"ReadPlayerBatch", [&] { ReadPlayerBatch(db, 1); }},
      {"WriteCurrentPlayer", [&] { WriteCurrentPlayer(db); }},
      {"CountPlayers", [&] { CountPlayers(db); }},
      {"ReadCurrentCorpse", [&] { ReadCurrentCorpse(db); }},
      {"ReadCorpseBatch", [&] { ReadCorpseBatch(db, 1); }},
      {"WriteCurrentCorpse", [&] { WriteCurrentCorpse(db); }},
      {"CountCorpses", [&] { CountCorpses(db); }},
      {"ReadPlayerBatch past the end", [&] { EXPECT_EQ(ReadPlayerBatch(db, 500).records.size(), 0u); }},
      {"ReadCorpseBatch past the end", [&] { EXPECT_EQ(ReadCorpseBatch(db, 500).records.size(), 0u); }},
  };
  // The descriptor count is taken once, so a leak from any operation shows up at that operation
  // and every later one.
  const int descriptors = test::OpenDescriptorCount();
  for (const auto& [name, run] : operations) {
    run();
    EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"})) << name;
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors) << name;
  }
  // No operation waited for a lock.
  EXPECT_EQ(clock.sleeps, 0);
}

// In capitals or small letters, the spellings a DOS emulator gives; a mixed
// case is not looked for, as that would take a directory scan each time.
TEST_F(RecordFiles, FileNamesAreFoundInCapitalsOrSmallLetters) {
  struct Case {
    Names present;
    std::string expected;
  };
  // When both spellings exist, capitals win; a mixed-case file alone, or names that only resemble
  // the data file, give the default name in capitals.
  const std::vector<Case> cases = {
      {{}, "VARKPLAY.DAT"},
      {{"VARKPLAY.DAT"}, "VARKPLAY.DAT"},
      {{"varkplay.dat"}, "varkplay.dat"},
      {{"varkplay.dat", "VARKPLAY.DAT"}, "VARKPLAY.DAT"},
      {{"varkplay.dat", "VarkPlay.Dat"}, "varkplay.dat"},
      {{"VarkPlay.Dat"}, "VARKPLAY.DAT"},
      {{"varkplay.dax", "xvarkplay.dat"}, "VARKPLAY.DAT"},
  };
  for (const Case& c : cases) {
    test::TempDir here;
    for (const std::string& name : c.present) here.Write(name, "");
    // The resolver returns the directory followed by the chosen spelling.
    EXPECT_EQ(ResolvePlayerFileName(here.path() + "/"), here / c.expected) << testing::PrintToString(c.present);
  }
  test::TempDir here;
  here.Write("varkcorp.dat", "");
  EXPECT_EQ(ResolveCorpseFileName(here.path() + "/"), here / "varkcorp.dat");
}

TEST_F(RecordFiles, AFileInSmallLettersIsUsedWithALockInSmallLetters) {
  WritePlayerFile(dir / "varkplay.dat", DemoPlayers());
  // Another node holds the lock in small letters, as a DOS program would have made it.
  test::LockHolder node(dir / "varkplay.dax");
  const std::uint64_t start = clock.NowMs();
  // The fake clock calls onSleep after each sleep; the lock is freed once exactly 700 ms have
  // passed.
  clock.onSleep = [&](std::uint64_t now) {
    if (now - start == 700) node.Release();
  };
  EXPECT_EQ(CountPlayers(db), DemoPlayers().size());
  EXPECT_EQ(clock.NowMs() - start, 700u);  // a count takes the lock as soon as it is free
  EXPECT_EQ(db.PlayerFileName, dir / "varkplay.dat");
  EXPECT_EQ(NamesOfDataFile(db.PlayerFileName).lock, dir / "VARKPLAY.DAX");
  // No lock file is left in either spelling.
  EXPECT_EQ(ListDirectory(dir.path()), Names{"varkplay.dat"});
}

TEST_F(RecordFiles, AStaleLockIsTakenOverAndCounted) {
  WriteDemo();
  dir.Write("VARKCORP.DAX", "");  // left by a node that stopped
  ASSERT_TRUE(ReadCurrentCorpse(db));
  EXPECT_EQ(db.LockTakeovers, 1);
  // The fake clock starts at 1000000 ms, so this checks that at least the lock timeout passed
  // before the takeover.
  EXPECT_GE(clock.NowMs() - 1000000, LockTimeoutMs);
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

TEST_F(RecordFiles, AnEmptyDatabasePathMeansTheCurrentDirectory) {
  WriteDemo();
  // Running inside the data directory lets relative names find the files; the previous directory
  // is restored when inside goes out of scope.
  test::ScopedChdir inside(dir.path());
  db.DatabasePath = "";
  EXPECT_EQ(CountPlayers(db), DemoPlayers().size());
  // With an empty path, the file name is used bare.
  EXPECT_EQ(db.PlayerFileName, "VARKPLAY.DAT");
  EXPECT_EQ(ReadCorpseBatch(db, 1, 1).records, std::vector<CorpseRecord>{DemoCorpses()[1]});
}

TEST_F(RecordFiles, ASignalWhileWaitingForTheLockLeavesNothingOpenOrLocked) {
  WriteDemo();
  test::LockHolder node(dir / "VARKPLAY.DAX");
  // Every sleep throws, as a signal would while the write waits for the held lock.
  clock.onSleep = [](std::uint64_t) { throw Terminated{1}; };
  const int descriptors = test::OpenDescriptorCount();
  db.CurrentPlayer = DemoPlayers()[3];
  EXPECT_THROW(WriteCurrentPlayer(db), Terminated);
  EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
  // The interrupted write leaves CurrentPlayer unchanged.
  EXPECT_EQ(db.CurrentPlayer, DemoPlayers()[3]);
  // Once the holder's lock is gone, the listing shows that the writer left no lock of its own.
  node.Release();
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

// A configured directory that holds a NUL byte is never given to the system:
// it would read the name only up to the NUL, where the data file's name and
// its lock's name become one, and the "stale lock" removed would be the data.
TEST_F(RecordFiles, ADirectoryWithANulByteNamesNoFileAndNothingIsRemoved) {
  WriteDemo();
  const Bytes before = ReadBytes(players);
  // The NUL comes after a complete file path, before a subdirectory, or as the last character.
  for (const std::string& path : {players + std::string(1, '\0'), dir.path() + "/" + std::string(1, '\0') + "x/",
                                   dir.path() + "/" + std::string(1, '\0')}) {
    SCOPED_TRACE(::testing::PrintToString(path));
    db.DatabasePath = path;
    // The resolver only appends the name and keeps the NUL; no spelling is looked up.
    EXPECT_EQ(ResolvePlayerFileName(db.DatabasePath), path + "VARKPLAY.DAT");
    EXPECT_FALSE(FileExists(ResolvePlayerFileName(db.DatabasePath)));
    // Counting treats such a path as a missing file and gives one.
    EXPECT_EQ(CountPlayers(db), 1);
    EXPECT_EQ(CountCorpses(db), 1);
    for (const std::function<void()>& operation : std::vector<std::function<void()>>{
             [&] { ReadCurrentPlayer(db); }, [&] { WriteCurrentPlayer(db); }, [&] { ReadCorpseBatch(db, 0); }}) {
      try {
        operation();
        ADD_FAILURE() << "no run-time error";
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, PathNotFound) << error.Message();
      }
    }
    // The clock has not moved, so nothing waited for a lock.
    EXPECT_EQ(clock.NowMs(), 1000000u) << "waited for a lock";
  }
  EXPECT_EQ(ReadBytes(players), before);
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKCORP.DAT", "VARKPLAY.DAT"}));
}

// A data file's final name is never followed through a link: the editor
// would write outside the data directory. Nor is a FIFO or device opened.
TEST_F(RecordFiles, ADataFileThatIsALinkFifoOrDeviceIsAccessDeniedAndNothingIsTouched) {
  test::TempDir outside;
  // The victim sits in another temporary directory, so a followed link would write outside the
  // data directory.
  const std::string victim = outside / "victim";
  WritePlayerFile(victim, DemoPlayers());
  const Bytes victimBytes = ReadBytes(victim);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a link to a file outside", [&] { ASSERT_EQ(::symlink(victim.c_str(), players.c_str()), 0); },
       "a symbolic link, which is not followed"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(players.c_str(), 0644), 0); }, "a FIFO, not a regular file"},
      {"a link to a device", [&] { ASSERT_EQ(::symlink("/dev/zero", players.c_str()), 0); },
       "a symbolic link, which is not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ASSERT inside the lambda only returns from the lambda, so the fatal failure is checked here.
    ASSERT_NO_FATAL_FAILURE(c.make());
    db.CurrentPlayer = DemoPlayers()[1];
    // The record is altered so that a write that went through would change the victim.
    db.CurrentPlayer.StrengthPoints = 1234;
    for (const std::function<void()>& operation : std::vector<std::function<void()>>{
             [&] { ReadCurrentPlayer(db); }, [&] { WriteCurrentPlayer(db); }, [&] { CountPlayers(db); }}) {
      try {
        operation();
        ADD_FAILURE() << "no run-time error";
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, AccessDenied) << error.Message();
        EXPECT_EQ(error.reason, c.reason);
      }
    }
    // Only VARKPLAY.DAT is expected, since the corpse file is never made in this test.
    EXPECT_EQ(ListDirectory(dir.path()), (Names{"VARKPLAY.DAT"})) << "a lock file was left";
    // The special entry is removed so the next case can create its own at the same name.
    ASSERT_EQ(::unlink(players.c_str()), 0);
  }
  EXPECT_EQ(ReadBytes(victim), victimBytes);
}

// A linked data directory stays allowed: only the final name is not followed.
TEST_F(RecordFiles, ALinkedDataDirectoryIsFollowed) {
  WriteDemo();
  test::TempDir elsewhere;
  const std::string link = elsewhere / "data";
  ASSERT_EQ(::symlink(dir.path().c_str(), link.c_str()), 0);
  // The data directory is reached through the link; only the final file name must not be a link.
  db.DatabasePath = link + "/";
  EXPECT_EQ(CountPlayers(db), DemoPlayers().size());
  ASSERT_TRUE(ReadCurrentPlayer(db));
  EXPECT_EQ(db.CurrentPlayer, DemoPlayers()[0]);
}

}  // namespace
}  // namespace zv
