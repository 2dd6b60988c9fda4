// The demo data: written exactly as encoded, the same every time, and
// holding the odd values the editors and the tests rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/demo_data.h"
#include "data_test_support.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::Bytes;

// This builds the expected file image by encoding each record and joining the results in order.
template <class Record>
Bytes Concatenated(const std::vector<Record>& records) {
  Bytes bytes;
  for (const Record& r : records) {
    auto encoded = Encode(r);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

TEST(DemoData, FilesHoldTheEncodedRecordsAndAreTheSameEveryTime) {
  test::TempDir dir;
  WritePlayerFile(dir / "VARKPLAY.DAT", DemoPlayers());
  WriteCorpseFile(dir / "VARKCORP.DAT", DemoCorpses());
  EXPECT_EQ(test::ReadBytes(dir / "VARKPLAY.DAT"), Concatenated(DemoPlayers()));
  EXPECT_EQ(test::ReadBytes(dir / "VARKCORP.DAT"), Concatenated(DemoCorpses()));
  // Encoding the same demo data twice gives the same bytes.
  EXPECT_EQ(Concatenated(DemoPlayers()), Concatenated(DemoPlayers()));
  // Writing one record replaces the file, so it shrinks to a single 97-byte record.
  WritePlayerFile(dir / "VARKPLAY.DAT", {DemoPlayers()[0]});  // rewritten, not appended
  EXPECT_EQ(test::ReadBytes(dir / "VARKPLAY.DAT").size(), 97u);
}

TEST(DemoData, PlayersShowEveryKindOfValue) {
  const std::vector<PlayerRecord> players = DemoPlayers();
  EXPECT_GE(players.size(), 10u);
  // This is true when at least one demo player meets the predicate.
  auto any = [&](auto predicate) { return std::any_of(players.begin(), players.end(), predicate); };
  auto contains = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
  // Names carry the backtick codes and high bytes that display code handles.
  EXPECT_TRUE(any([&](const PlayerRecord& p) { return contains(p.RealName.Text(), "`!"); }));
  EXPECT_TRUE(any([&](const PlayerRecord& p) { return contains(p.RealName.Text(), "`$"); }));
  EXPECT_TRUE(any([&](const PlayerRecord& p) { return contains(p.RealName.Text(), "\x82"); }));
  EXPECT_TRUE(any([&](const PlayerRecord& p) { return contains(p.RealName.Text(), "\x9A"); }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.KarnPlayerNumber == 200; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.RescuedByFairy == 2; }));
  // There are lengths above the 50-byte capacity, exactly at it, and a KarnName filled to 20.
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.RealName.length > 50; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.RealName.length == 50; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.KarnName.length == 20; }));
  // There are extreme values: -8000 strength, the largest 32-bit wisdom, negative wisdom, and an
  // all-zero player.
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.StrengthPoints == -8000; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.WisdomPoints == 2147483647; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.WisdomPoints < 0; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.VisitsToday == 0 && p.WisdomPoints == 0 && p.MaxHitPoints == 0; }));
}

TEST(DemoData, CorpsesShowEveryKindOfValue) {
  const std::vector<CorpseRecord> corpses = DemoCorpses();
  EXPECT_GE(corpses.size(), 4u);
  auto any = [&](auto predicate) { return std::any_of(corpses.begin(), corpses.end(), predicate); };
  EXPECT_TRUE(any([](const CorpseRecord& c) { return c.Desecrations == 30; }));
  EXPECT_TRUE(any([](const CorpseRecord& c) { return c.Desecrations == 0; }));
  EXPECT_TRUE(any([](const CorpseRecord& c) { return c.RealName.length == 50; }));
  bool numberDiffers = false;
  // At least one corpse's CorpseRecordNumber differs from its position, so code cannot take the
  // index for the number.
  for (std::size_t i = 0; i < corpses.size(); ++i) numberDiffers |= corpses[i].CorpseRecordNumber != i;
  EXPECT_TRUE(numberDiffers);
}

}  // namespace
}  // namespace zv
