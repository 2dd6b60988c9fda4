// A command's rule for many records in one lock hold (New Day for every
// player): which records it reaches, which bytes it writes, and what it says
// it wrote when a write fails part-way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdexcept>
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
using test::Bytes;

// Visits Today to 0; the rule's only field.
void NoVisits(PlayerRecord& r) { r.VisitsToday = 0; }
constexpr FieldSet VisitsField = FieldBit(3);

// Records with visits at every third, each with a name to tell it by.
std::vector<PlayerRecord> Visitors(std::size_t count) {
  std::vector<PlayerRecord> players(count);
  for (std::size_t i = 0; i < count; ++i) {
    players[i].RealName.SetText("Player " + std::to_string(i));
    players[i].VisitsToday = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 1 + i % 7);
    // Outside the rule's field: never written.
    players[i].KidsKilled = static_cast<std::int16_t>(i);
  }
  return players;
}

struct RuleRunCase {
  const char* name;
  std::size_t records;  // whole records in the file
  std::size_t partial;  // bytes of a trailing partial record
  std::uint64_t first;
  std::size_t most;
  std::size_t expected;  // records worked on, from `first` on
};

const RuleRunCase kRuleRuns[] = {
    {"AllOfASmallFile", 5, 0, 0, 256, 5},    {"AFullRun", 600, 0, 0, 256, 256},
    {"TheMiddleRun", 600, 0, 256, 256, 256}, {"TheLastRunIsShort", 600, 0, 512, 256, 88},
    {"AtTheEnd", 600, 0, 600, 256, 0},       {"APartialRecordIsNotTouched", 3, 50, 0, 256, 3},
    {"AnEmptyFile", 0, 0, 0, 256, 0},
};

class BatchRule : public ::testing::TestWithParam<RuleRunCase> {};

TEST_P(BatchRule, ChangesTheRecordsOfTheRunAndOnlyTheBytesOfTheRulesFields) {
  const RuleRunCase& c = GetParam();
  test::TempDir dir;
  const std::vector<PlayerRecord> players = Visitors(c.records);
  WritePlayerFile(dir / "VARKPLAY.DAT", players);
  Bytes expected = test::ReadBytes(dir / "VARKPLAY.DAT");
  if (c.partial > 0) {
    expected.resize(expected.size() + c.partial, 0x41);
    test::WriteBytes(dir / "VARKPLAY.DAT", expected);
  }
  for (std::size_t i = c.first; i < c.first + c.expected; ++i) expected[i * 97 + 73] = 0;
  FakeClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  const int descriptors = test::OpenDescriptorCount();

  RuledBatch<PlayerRecord> batch;
  RulePlayerBatch(db, c.first, c.most, VisitsField, NoVisits, batch);

  EXPECT_EQ(test::ReadBytes(dir / "VARKPLAY.DAT"), expected);
  ASSERT_EQ(batch.before.size(), c.expected);
  ASSERT_EQ(batch.after.size(), c.expected);
  for (std::size_t i = 0; i < c.expected; ++i) {
    EXPECT_EQ(batch.before[i], players[c.first + i]) << "record " << c.first + i;
    PlayerRecord reset = players[c.first + i];
    reset.VisitsToday = 0;
    EXPECT_EQ(batch.after[i], reset) << "record " << c.first + i;
  }
  EXPECT_EQ(test::ListDirectory(dir.path()), Names{"VARKPLAY.DAT"}) << "no lock file left";
  EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}

std::string RuleRunName(const ::testing::TestParamInfo<RuleRunCase>& c) { return c.param.name; }
INSTANTIATE_TEST_SUITE_P(Cases, BatchRule, ::testing::ValuesIn(kRuleRuns), RuleRunName);

// A write that fails part-way through a run leaves the records before it
// written whole, says which they were, and writes nothing of the rest. (The
// file-size limit refuses a write before any of its bytes goes out.)
TEST(BatchRuleFailure, TellsTheRecordsWrittenBeforeTheFailure) {
  test::TempDir dir;
  const std::vector<PlayerRecord> players = Visitors(9);
  WritePlayerFile(dir / "VARKPLAY.DAT", players);
  const Bytes before = test::ReadBytes(dir / "VARKPLAY.DAT");
  FakeClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  // Record 4 (bytes 388 to 484) needs its visits (byte 461) written: the
  // limit lets records 0 to 3 be written, not it.
  test::ChildOutcome outcome = test::RunInChild([&] {
    rlimit limit{97 * 4 + 50, 97 * 4 + 50};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
    RuledBatch<PlayerRecord> batch;
    try {
      RulePlayerBatch(db, 0, 256, VisitsField, NoVisits, batch);
    } catch (const RuntimeError&) {
      if (batch.before.size() != 4 || batch.after.size() != 4 || batch.after[3].VisitsToday != 0)
        throw std::runtime_error("said " + std::to_string(batch.before.size()) + " records were written");
      throw;
    }
  });
  ASSERT_TRUE(outcome.threwRuntimeError) << outcome.other;
  EXPECT_EQ(outcome.code, DiskWriteError);
  Bytes expected = before;
  for (std::size_t i = 0; i < 4; ++i) expected[i * 97 + 73] = 0;
  EXPECT_EQ(test::ReadBytes(dir / "VARKPLAY.DAT"), expected);
  EXPECT_EQ(test::ListDirectory(dir.path()), Names{"VARKPLAY.DAT"});
}

}  // namespace
}  // namespace zv
