// Turning a record into the bytes of its file and back. A record lists its
// fields once, in file order (VisitFields); the byte offsets, the encoding and
// the decoding all follow from that list, so they cannot disagree.
// Integers are little-endian; a CountedString(N) takes N + 1 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "data/counted_string.h"

namespace zv {

// Where one field lies in a record.
struct FieldSpan {
  std::size_t offset;
  std::size_t size;
  bool operator==(const FieldSpan&) const = default;
};

// A set of a record's fields, bit i for field i in file order.
using FieldSet = std::uint32_t;
constexpr FieldSet FieldBit(std::size_t index) { return FieldSet{1} << index; }

namespace codec {

template <std::size_t N>
constexpr std::size_t FieldSize(const CountedString<N>&) {
  return N + 1;
}
template <class Int, class = std::enable_if_t<std::is_integral_v<Int>>>
constexpr std::size_t FieldSize(const Int&) {
  return sizeof(Int);
}

template <std::size_t N>
void Put(std::uint8_t* at, const CountedString<N>& field) {
  at[0] = field.length;
  for (std::size_t i = 0; i < N; ++i) at[1 + i] = field.chars[i];
}
template <class Int, class = std::enable_if_t<std::is_integral_v<Int>>>
void Put(std::uint8_t* at, const Int& field) {
  auto bits = static_cast<std::make_unsigned_t<Int>>(field);
  for (std::size_t i = 0; i < sizeof(Int); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <std::size_t N>
void Get(const std::uint8_t* at, CountedString<N>& field) {
  field.length = at[0];
  for (std::size_t i = 0; i < N; ++i) field.chars[i] = at[1 + i];
}
template <class Int, class = std::enable_if_t<std::is_integral_v<Int>>>
void Get(const std::uint8_t* at, Int& field) {
  std::make_unsigned_t<Int> bits = 0;
  for (std::size_t i = 0; i < sizeof(Int); ++i)
    bits = static_cast<std::make_unsigned_t<Int>>(bits | static_cast<std::make_unsigned_t<Int>>(at[i]) << (8 * i));
  field = static_cast<Int>(bits);
}

}  // namespace codec

// How many fields a record lists.
template <class Record>
constexpr std::size_t FieldCount() {
  std::size_t count = 0;
  Record record{};
  Record::VisitFields(record, [&](const auto&) { ++count; });
  return count;
}

// The spans of a record's fields, from its field list.
template <class Record, std::size_t Count = FieldCount<Record>()>
constexpr std::array<FieldSpan, Count> FieldLayout() {
  std::array<FieldSpan, Count> spans{};
  std::size_t index = 0;
  std::size_t offset = 0;
  Record record{};
  Record::VisitFields(record, [&](const auto& field) {
    std::size_t size = codec::FieldSize(field);
    spans[index++] = FieldSpan{offset, size};
    offset += size;
  });
  return spans;
}

// The bit of a record's field, found by where the member lies in a record.
template <class Record, class Field>
FieldSet FieldBitOf(Field Record::*member) {
  Record record{};
  const void* wanted = &(record.*member);
  std::size_t index = 0;
  FieldSet bit = 0;
  Record::VisitFields(record, [&](const auto& field) {
    if (static_cast<const void*>(&field) == wanted) bit = FieldBit(index);
    ++index;
  });
  return bit;
}

template <class Record>
std::array<std::uint8_t, Record::Size> EncodeRecord(const Record& record) {
  std::array<std::uint8_t, Record::Size> bytes{};
  std::size_t offset = 0;
  Record::VisitFields(record, [&](const auto& field) {
    codec::Put(bytes.data() + offset, field);
    offset += codec::FieldSize(field);
  });
  return bytes;
}

template <class Record>
Record DecodeRecord(std::span<const std::uint8_t, Record::Size> bytes) {
  Record record{};
  std::size_t offset = 0;
  Record::VisitFields(record, [&](auto& field) {
    codec::Get(bytes.data() + offset, field);
    offset += codec::FieldSize(field);
  });
  return record;
}

}  // namespace zv
