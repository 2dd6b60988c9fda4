// Whatever bytes a data file holds, a record read and written back unchanged
// must give the same bytes (the game nodes own every byte we do not edit), a
// name's text never reaches past its capacity, and setting one name touches
// no byte outside that name's field.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/corpse_record.h"
#include "data/player_record.h"
#include "targets/targets.h"

namespace zv::fuzz {
namespace {

template <class Field>
concept Text = requires(Field& field, std::string_view text) {
  field.Text();
  field.SetText(text);
};

template <std::size_t N>
void CheckText(const CountedString<N>& field, const std::string& where) {
  std::string text = field.Text();
  if (text.size() > N) Fail(where + ": Text() longer than the field's capacity");
  if (std::memcmp(text.data(), field.chars.data(), text.size()) != 0)
    Fail(where + ": Text() is not the field's leading characters");
}

template <std::size_t N>
std::size_t Capacity(const CountedString<N>&) {
  return N;
}

// The record with its field number `which` (a name) set to text.
template <class Record>
Record WithText(Record record, std::size_t which, std::string_view text) {
  std::size_t index = 0;
  Record::VisitFields(record, [&](auto& field) {
    if constexpr (Text<std::remove_cvref_t<decltype(field)>>) {
      if (index == which) field.SetText(text);
    }
    ++index;
  });
  return record;
}

template <class Record, std::size_t Count, class Decode>
void Check(const char* name, const std::array<FieldSpan, Count>& fields, Decode decode, const std::uint8_t* data,
           std::size_t size) {
  std::array<std::uint8_t, Record::Size> bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
  std::string_view text = size > Record::Size
                              ? std::string_view(reinterpret_cast<const char*>(data + Record::Size), size - Record::Size)
                              : std::string_view(reinterpret_cast<const char*>(data), size);

  const Record record = decode(bytes);
  if (Encode(record) != bytes) Fail(std::string(name) + ": decode then encode changed the bytes");
  if (decode(Encode(record)) != record) Fail(std::string(name) + ": encode then decode changed the record");

  std::size_t index = 0;
  Record::VisitFields(record, [&](const auto& field) {
    if constexpr (Text<std::remove_cvref_t<decltype(field)>>) {
      const std::string where = std::string(name) + " field " + std::to_string(index);
      CheckText(field, where);

      const Record changed = WithText(record, index, text);
      const auto after = Encode(changed);
      const FieldSpan span = fields[index];
      for (std::size_t at = 0; at < bytes.size(); ++at) {
        bool inside = at >= span.offset && at < span.offset + span.size;
        if (!inside && after[at] != bytes[at]) Fail(where + ": setting the name changed a byte outside it");
      }
      const std::size_t kept = std::min(text.size(), Capacity(field));
      if (after[span.offset] != kept) Fail(where + ": the length byte is not the stored text's length");
      if (std::memcmp(after.data() + span.offset + 1, text.data(), kept) != 0)
        Fail(where + ": the stored characters are not the text's");
      if (!std::equal(after.begin() + static_cast<std::ptrdiff_t>(span.offset + 1 + kept),
                      after.begin() + static_cast<std::ptrdiff_t>(span.offset + span.size),
                      bytes.begin() + static_cast<std::ptrdiff_t>(span.offset + 1 + kept)))
        Fail(where + ": the bytes after the stored text did not keep what they held");
      if (decode(after) != changed) Fail(where + ": a record with a name set does not read back as written");
    }
    ++index;
  });
}

}  // namespace

int FuzzRecords(const std::uint8_t* data, std::size_t size) {
  Check<PlayerRecord>("player", PlayerFields, [](const PlayerBytes& b) { return DecodePlayer(b); }, data, size);
  Check<CorpseRecord>("corpse", CorpseFields, [](const CorpseBytes& b) { return DecodeCorpse(b); }, data, size);
  return 0;
}

}  // namespace zv::fuzz
