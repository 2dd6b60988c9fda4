// The two record formats to the byte, and the counted strings inside them.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "data/corpse_record.h"
#include "data/player_record.h"
#include "data_test_support.h"

namespace zv {
namespace {

using test::Bytes;

// A field set alone in a zero record: its bytes at its offset, every other
// byte zero, and the record decoded back as it was.
template <class Record>
struct FieldCase {
  // Streamed into every failure message, so a mismatch names the field case it came from.
  const char* field;
  // Sets exactly one field on a default-constructed record; the expected buffer is all zeros apart
  // from this field, so a default record must encode as zero bytes.
  std::function<void(Record&)> set;
  // Byte index where the field's bytes begin; offset plus the size of expected must stay within
  // Record::Size, because the copy below writes into a buffer of exactly that size.
  std::size_t offset;
  // Only the field's own bytes; the helper pads them with zeros to the whole record.
  Bytes expected;
};

// Each case is checked both ways: the encoded bytes are compared with a zero record carrying the
// expected bytes at the offset, and decoding those bytes must give back the record that was set.
template <class Record>
void ExpectEachFieldAtItsOffset(const std::vector<FieldCase<Record>>& cases) {
  for (const FieldCase<Record>& c : cases) {
    Record record;
    c.set(record);
    const auto bytes = Encode(record);
    Bytes expected(Record::Size, 0);
    // The cast is needed because iterator arithmetic takes a signed distance; for KarnName at 51
    // with {2, 'K', 'z'}, bytes 51 to 53 are filled.
    std::copy(c.expected.begin(), c.expected.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected) << c.field;
    EXPECT_EQ(DecodeRecord<Record>(bytes), record) << c.field;
  }
}

// Integers are little-endian, and negative ones are two's complement: 1000000 is 0x000F4240,
// stored as 40 42 0F 00, and -8000 as an int16 is 0xE0C0, stored as C0 E0.
TEST(PlayerRecordFormat, EachFieldLiesAtItsOffsetLittleEndian) {
  ExpectEachFieldAtItsOffset<PlayerRecord>({
      {"RealName", [](PlayerRecord& r) { r.RealName.SetText("Bob"); }, 0, {3, 'B', 'o', 'b'}},
      {"KarnName", [](PlayerRecord& r) { r.KarnName.SetText("Kz"); }, 51, {2, 'K', 'z'}},
      {"KarnPlayerNumber", [](PlayerRecord& r) { r.KarnPlayerNumber = 200; }, 72, {0xC8}},
      {"VisitsToday", [](PlayerRecord& r) { r.VisitsToday = 10; }, 73, {0x0A}},
      {"WisdomPoints", [](PlayerRecord& r) { r.WisdomPoints = 1000000; }, 74, {0x40, 0x42, 0x0F, 0x00}},
      {"WisdomPoints negative", [](PlayerRecord& r) { r.WisdomPoints = -2; }, 74, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"MaxHitPoints", [](PlayerRecord& r) { r.MaxHitPoints = 32000; }, 78, {0x00, 0x7D}},
      {"StrengthPoints", [](PlayerRecord& r) { r.StrengthPoints = -8000; }, 80, {0xC0, 0xE0}},
      {"DefensePoints", [](PlayerRecord& r) { r.DefensePoints = -1; }, 82, {0xFF, 0xFF}},
      {"CharmPoints", [](PlayerRecord& r) { r.CharmPoints = 0x1234; }, 84, {0x34, 0x12}},
      {"GemsStolen", [](PlayerRecord& r) { r.GemsStolen = 1; }, 86, {0x01, 0x00}},
      {"KidsKilled", [](PlayerRecord& r) { r.KidsKilled = 256; }, 88, {0x00, 0x01}},
      {"HorseKills", [](PlayerRecord& r) { r.HorseKills = -32768; }, 90, {0x00, 0x80}},
      {"WarriorKills", [](PlayerRecord& r) { r.WarriorKills = 32767; }, 92, {0xFF, 0x7F}},
      {"AttacksToday", [](PlayerRecord& r) { r.AttacksToday = 2; }, 94, {0x02, 0x00}},
      {"RescuedByFairy", [](PlayerRecord& r) { r.RescuedByFairy = 2; }, 96, {0x02}},
  });
}

// The corpse record starts with a one-byte record number, so both names lie one byte later than in
// the player record (RealName at 1, KarnName at 52).
TEST(CorpseRecordFormat, EachFieldLiesAtItsOffset) {
  ExpectEachFieldAtItsOffset<CorpseRecord>({
      {"CorpseRecordNumber", [](CorpseRecord& r) { r.CorpseRecordNumber = 7; }, 0, {7}},
      {"RealName", [](CorpseRecord& r) { r.RealName.SetText("Ann"); }, 1, {3, 'A', 'n', 'n'}},
      {"KarnName", [](CorpseRecord& r) { r.KarnName.SetText("Wyn"); }, 52, {3, 'W', 'y', 'n'}},
      {"Desecrations", [](CorpseRecord& r) { r.Desecrations = 30; }, 73, {30}},
  });
}

TEST(RecordFormats, FieldSpansCoverTheRecordWithoutGaps) {
  // Each span must start where the previous one ended, and the last must end at the record size,
  // so there are neither gaps nor overlaps.
  auto check = [](std::span<const FieldSpan> fields, std::size_t size) {
    std::size_t next = 0;
    for (const FieldSpan& f : fields) {
      EXPECT_EQ(f.offset, next);
      next += f.size;
    }
    EXPECT_EQ(next, size);
  };
  check(PlayerFields, 97);
  check(CorpseFields, 74);
  // Pins single entries, since the walk alone would also pass if two neighbouring sizes were
  // swapped.
  EXPECT_EQ(PlayerFields[4], (FieldSpan{74, 4}));   // WisdomPoints
  // Spans bytes 52 through 72 and ends where Desecrations starts at 73.
  EXPECT_EQ(CorpseFields[2], (FieldSpan{52, 21}));  // KarnName
}

TEST(RecordFormats, AnyBytesDecodeAndEncodeToThemselves) {
  // A fixed seed gives every run the same 50 rounds, so a failure repeats.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 50; ++round) {
    PlayerBytes player;
    CorpseBytes corpse;
    for (auto& b : player) b = static_cast<std::uint8_t>(byte(random));
    for (auto& b : corpse) b = static_cast<std::uint8_t>(byte(random));
    // Each corpse value equals its field's whole span (51 and 21 bytes), which is more than the
    // characters after the length byte can number.
    if (round == 0) {  // length bytes far above the capacities
      player[0] = 255;
      player[51] = 255;
      corpse[1] = 51;
      corpse[52] = 21;
    }
    // Encoding a decoded record must reproduce every byte, including out-of-range lengths and
    // characters beyond the length.
    EXPECT_EQ(Encode(DecodePlayer(player)), player);
    EXPECT_EQ(Encode(DecodeCorpse(corpse)), corpse);
  }
}

// Text returns the first min(length, capacity) characters: a length of 6 or 255 on five characters
// yields all five.
TEST(CountedString, TextStopsAtLengthOrCapacity) {
  struct Case {
    std::uint8_t length;
    std::string expected;
  };
  CountedString<5> s;
  // Fills the characters directly, without SetText, so that length can be set on its own below.
  for (std::size_t i = 0; i < 5; ++i) s.chars[i] = static_cast<std::uint8_t>('a' + i);
  for (const Case& c : {Case{0, ""}, Case{3, "abc"}, Case{5, "abcde"}, Case{6, "abcde"}, Case{255, "abcde"}}) {
    s.length = c.length;
    // Cast to int so the failure message prints a number rather than a character.
    EXPECT_EQ(s.Text(), c.expected) << int{c.length};
  }
}

// SetText overwrites only as many characters as the new text has: "Winterbo" followed by "Wyn"
// leaves "Wynterbo" with length 3.
TEST(CountedString, SetTextCutsAtCapacityAndKeepsTheBytesAfterIt) {
  CountedString<8> s;
  s.SetText("Winterbo");
  s.SetText("Wyn");
  EXPECT_EQ(s.length, 3);
  EXPECT_EQ(s.Text(), "Wyn");
  EXPECT_EQ(std::string(s.chars.begin(), s.chars.end()), "Wynterbo");
  // Nineteen characters are cut to the capacity of 8: length 8, text "far too ".
  s.SetText("far too long a text");
  EXPECT_EQ(s.length, 8);
  EXPECT_EQ(s.Text(), "far too ");
}

TEST(CountedString, CP437BytesPassUnchanged) {
  CountedString<20> s;
  // The literal is split after \x82 because the hex escape would otherwise take the following "e"
  // as a digit.
  s.SetText("Ren\x82" "e \x9A");
  EXPECT_EQ(s.chars[3], 0x82);
  EXPECT_EQ(s.chars[6], 0x9A);
  EXPECT_EQ(s.Text(), "Ren\x82" "e \x9A");
}

}  // namespace
}  // namespace zv
