// One field of a record reached through a member pointer, whatever its type:
// its value as text or as a number, storing a new value in the field's own
// width, and the dialog that edits it. Both editors describe their fields
// with these, so a field's type decides how it is shown, widened and stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "console/utilities.h"
#include "data/counted_string.h"
#include "data/record_codec.h"
#include "platform/machine.h"
#include "toolkit/dialogs.h"

namespace zv {

template <class Record>
using FieldMember = std::variant<CountedString<50> Record::*, CountedString<20> Record::*, std::uint8_t Record::*,
                                 std::int16_t Record::*, std::int32_t Record::*>;

template <class T>
struct IsCountedString : std::false_type {};
template <std::size_t N>
struct IsCountedString<CountedString<N>> : std::true_type {};

template <std::size_t N>
constexpr std::size_t Capacity(const CountedString<N>&) {
  return N;
}

// A name as stored, or a number in plain decimal.
template <class Record>
std::string FieldText(const Record& r, const FieldMember<Record>& field) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = r.*member;
        if constexpr (IsCountedString<std::remove_cvref_t<decltype(value)>>::value)
          return value.Text();
        else
          return IntegerText(static_cast<std::int32_t>(value));
      },
      field);
}

// A number field widened to 32 bits: an 8-bit field without sign, a 16-bit
// field with it. 0 for a text field.
template <class Record>
std::int32_t FieldNumber(const Record& r, const FieldMember<Record>& field) {
  return std::visit(
      [&](auto member) -> std::int32_t {
        const auto& value = r.*member;
        if constexpr (IsCountedString<std::remove_cvref_t<decltype(value)>>::value)
          return 0;
        else
          return static_cast<std::int32_t>(value);
      },
      field);
}

// Keeps the low bits that fit the field (its dialog's range always fits).
template <class Record>
void StoreNumber(Record& r, const FieldMember<Record>& field, std::int32_t number) {
  std::visit(
      [&](auto member) {
        auto& value = r.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (!IsCountedString<T>::value) value = static_cast<T>(number);
      },
      field);
}

// Cuts the text to the field's length. A text equal to the one shown leaves
// the field as stored: a cancelled dialog then changes nothing, not even a
// length byte above the field's capacity, and the merged write keeps
// whatever a game node has put there meanwhile. True when the text was set.
template <class Record>
bool StoreText(Record& r, const FieldMember<Record>& field, std::string_view text) {
  return std::visit(
      [&](auto member) {
        auto& value = r.*member;
        if constexpr (IsCountedString<std::remove_cvref_t<decltype(value)>>::value) {
          if (text == value.Text()) return false;
          value.SetText(text);
          return true;
        }
        return false;
      },
      field);
}

// The field's bit in its record's field set.
template <class Record>
FieldSet FieldBitOf(const FieldMember<Record>& field) {
  return std::visit([](auto member) { return zv::FieldBitOf(member); }, field);
}

// The centred dialog that edits one field.
struct FieldDialog {
  const char* title = nullptr;  // nullptr: the field has no dialog
  const char* prompt = nullptr;
  std::int32_t minimum = 0;  // number fields; a text field takes as many
  std::int32_t maximum = 0;  // characters as it holds
};

// Opens the field's dialog with its current value and stores the result; a
// cancelled dialog hands the current value back, which is stored unchanged.
// True when the operator set the field: a number confirmed with Enter or OK,
// even the one shown (a game node may have changed the field since it was
// read, and the operator means the value typed), or a text other than the
// one shown. Escape, Cancel and a text handed back as shown set nothing.
template <class Record>
bool EditField(Machine& m, Record& r, const FieldMember<Record>& field, const FieldDialog& dialog) {
  return std::visit(
      [&](auto member) {
        auto& value = r.*member;
        if constexpr (IsCountedString<std::remove_cvref_t<decltype(value)>>::value) {
          int length = static_cast<int>(Capacity(value));
          return StoreText(r, field,
                           InputStringDialog(m, 0, 0, length, dialog.prompt, dialog.title, value.Text(), false));
        } else {
          bool accepted = false;
          StoreNumber(r, field,
                      InputNumberDialog(m, 0, 0, dialog.prompt, dialog.title, static_cast<std::int32_t>(value),
                                        dialog.minimum, dialog.maximum, true, &accepted));
          return accepted;
        }
      },
      field);
}

}  // namespace zv
