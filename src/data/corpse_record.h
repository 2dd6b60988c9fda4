// One desecrated corpse as VARKCORP.DAT stores it: 74 bytes, no gaps.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/counted_string.h"
#include "data/record_codec.h"

namespace zv {

struct CorpseRecord {
  static constexpr std::size_t Size = 74;

  // Stored in the record; it is not the record's position in the file.
  std::uint8_t CorpseRecordNumber = 0;  // offset 0
  CountedString<50> RealName;           // 1
  CountedString<20> KarnName;           // 52
  std::uint8_t Desecrations = 0;        // 73: desecrations today

  // The fields in file order.
  template <class Self, class Visit>
  static constexpr void VisitFields(Self& r, Visit&& visit) {
    visit(r.CorpseRecordNumber);
    visit(r.RealName);
    visit(r.KarnName);
    visit(r.Desecrations);
  }

  bool operator==(const CorpseRecord&) const = default;
};

inline constexpr std::array CorpseFields = FieldLayout<CorpseRecord>();
static_assert(CorpseFields.back().offset + CorpseFields.back().size == CorpseRecord::Size);

using CorpseBytes = std::array<std::uint8_t, CorpseRecord::Size>;

inline CorpseBytes Encode(const CorpseRecord& record) { return EncodeRecord(record); }
inline CorpseRecord DecodeCorpse(std::span<const std::uint8_t, CorpseRecord::Size> bytes) {
  return DecodeRecord<CorpseRecord>(bytes);
}

}  // namespace zv
