// Reads of many records in one lock hold: which records come, what the
// count says, and that nothing of the hold outlives it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/database.h"
#include "data/demo_data.h"
#include "data/runtime_error.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using Names = std::vector<std::string>;

std::vector<PlayerRecord> Numbered(std::size_t count) {
  std::vector<PlayerRecord> players(count);
  for (std::size_t i = 0; i < count; ++i) {
    players[i].KarnName.SetText("P" + std::to_string(i));
    players[i].WisdomPoints = static_cast<std::int32_t>(i);
  }
  return players;
}

struct BatchCase {
  const char* name;
  std::size_t records;   // whole records in the file
  std::size_t partial;   // bytes of a trailing partial record
  std::uint64_t first;
  std::size_t most;
  std::size_t expected;  // records read, from `first` on
};

const BatchCase kBatches[] = {
    {"AllOfASmallFile", 5, 0, 0, 256, 5},
    {"AFullBatch", 600, 0, 0, 256, 256},
    {"TheMiddleBatch", 600, 0, 256, 256, 256},
    {"TheLastBatchIsShort", 600, 0, 512, 256, 88},
    {"AtTheEnd", 600, 0, 600, 256, 0},
    {"PastTheEnd", 600, 0, 9000, 256, 0},
    {"APartialRecordIsNotRead", 3, 50, 0, 256, 3},
    {"AFileOfOnlyAPartialRecord", 0, 96, 0, 256, 0},
    {"AnEmptyFile", 0, 0, 0, 256, 0},
    {"OneAtATime", 10, 0, 4, 1, 1},
};

class BatchRead : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchRead, GivesTheRecordsFromTheFirstOnAndTheFileSize) {
  const BatchCase& c = GetParam();
  test::TempDir dir;
  std::vector<PlayerRecord> players = Numbered(c.records);
  WritePlayerFile(dir / "VARKPLAY.DAT", players);
  if (c.partial > 0) {
    test::Bytes bytes = test::ReadBytes(dir / "VARKPLAY.DAT");
    bytes.resize(bytes.size() + c.partial, 0x41);
    test::WriteBytes(dir / "VARKPLAY.DAT", bytes);
  }
  FakeClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  const int descriptors = test::OpenDescriptorCount();

  RecordBatch<PlayerRecord> batch = ReadPlayerBatch(db, c.first, c.most);

  EXPECT_EQ(batch.fileSize, c.records * PlayerRecord::Size + c.partial);
  EXPECT_EQ(batch.Count(), c.records);
  ASSERT_EQ(batch.records.size(), c.expected);
  for (std::size_t i = 0; i < c.expected; ++i)
    EXPECT_EQ(batch.records[i], players[c.first + i]) << "record " << c.first + i;
  EXPECT_EQ(test::ListDirectory(dir.path()), Names{"VARKPLAY.DAT"}) << "no lock file left";
  EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}

std::string CaseName(const ::testing::TestParamInfo<BatchCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, BatchRead, ::testing::ValuesIn(kBatches), CaseName);

TEST(BatchReadOfCorpses, ReachesRecordsPastThe65535thWhileTheCountStopsThere) {
  test::TempDir dir;
  test::Bytes bytes(std::size_t{65537} * CorpseRecord::Size, 0);
  bytes[std::size_t{65536} * CorpseRecord::Size] = 77;  // the last record's CorpseRecordNumber
  test::WriteBytes(dir / "VARKCORP.DAT", bytes);
  FakeClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";

  RecordBatch<CorpseRecord> batch = ReadCorpseBatch(db, 65535);
  EXPECT_EQ(batch.WholeRecords(), 65537u);
  EXPECT_EQ(batch.Count(), 65535);
  ASSERT_EQ(batch.records.size(), 2u);
  EXPECT_EQ(batch.records[1].CorpseRecordNumber, 77);
}

TEST(BatchReadOfCorpses, AMissingFileIsARuntimeErrorAndLeavesNoLock) {
  test::TempDir dir;
  FakeClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  try {
    ReadCorpseBatch(db, 0);
    ADD_FAILURE() << "no run-time error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, FileNotFound);
  }
  EXPECT_TRUE(test::ListDirectory(dir.path()).empty());
}

}  // namespace
}  // namespace zv
