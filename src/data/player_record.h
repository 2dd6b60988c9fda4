// One player of the module as VARKPLAY.DAT stores it: 97 bytes, no gaps.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/counted_string.h"
#include "data/record_codec.h"

namespace zv {

struct PlayerRecord {
  static constexpr std::size_t Size = 97;

  CountedString<50> RealName;        // offset 0
  CountedString<20> KarnName;        // 51
  std::uint8_t KarnPlayerNumber = 0;  // 72: the player's number in the host game
  std::uint8_t VisitsToday = 0;       // 73
  std::int32_t WisdomPoints = 0;      // 74
  std::int16_t MaxHitPoints = 0;      // 78
  std::int16_t StrengthPoints = 0;    // 80
  std::int16_t DefensePoints = 0;     // 82
  std::int16_t CharmPoints = 0;       // 84
  std::int16_t GemsStolen = 0;        // 86
  std::int16_t KidsKilled = 0;        // 88
  std::int16_t HorseKills = 0;        // 90
  std::int16_t WarriorKills = 0;      // 92
  std::int16_t AttacksToday = 0;      // 94
  // A boolean byte: 0 is false, any other value true. Kept as stored, so a
  // stored 2 goes back to the file as 2.
  std::uint8_t RescuedByFairy = 0;  // 96

  // The fields in file order.
  template <class Self, class Visit>
  static constexpr void VisitFields(Self& r, Visit&& visit) {
    visit(r.RealName);
    visit(r.KarnName);
    visit(r.KarnPlayerNumber);
    visit(r.VisitsToday);
    visit(r.WisdomPoints);
    visit(r.MaxHitPoints);
    visit(r.StrengthPoints);
    visit(r.DefensePoints);
    visit(r.CharmPoints);
    visit(r.GemsStolen);
    visit(r.KidsKilled);
    visit(r.HorseKills);
    visit(r.WarriorKills);
    visit(r.AttacksToday);
    visit(r.RescuedByFairy);
  }

  bool operator==(const PlayerRecord&) const = default;
};

inline constexpr std::array PlayerFields = FieldLayout<PlayerRecord>();
static_assert(PlayerFields.back().offset + PlayerFields.back().size == PlayerRecord::Size);

using PlayerBytes = std::array<std::uint8_t, PlayerRecord::Size>;

inline PlayerBytes Encode(const PlayerRecord& record) { return EncodeRecord(record); }
inline PlayerRecord DecodePlayer(std::span<const std::uint8_t, PlayerRecord::Size> bytes) {
  return DecodeRecord<PlayerRecord>(bytes);
}

}  // namespace zv
