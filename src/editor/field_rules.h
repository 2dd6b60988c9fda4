// What a row of an editor's field table says of its field beyond the screen:
// the name the export, --check and a script's edits know it by, the kind of
// value it holds, whether the sysop may change it, and what the editor's
// reset (New Day for a player) does with it. From these and the row's dialog
// follow the values the editor stores in the field, so the dialogs, --check
// and a script's edits take them from one place.
//
// A row is any struct with the members `member` (a FieldMember), `name`,
// `kind`, `editing`, `dialog` (a FieldDialog) and `reset` (a ResetRule).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "editor/field_access.h"

namespace zv {

// How the export gives a field, and so what a value of it looks like.
enum class FieldKind {
  Name,    // text: as stored and as shown (the name with "_shown"), in UTF-8
  Number,  // a whole number as the field's type gives it
  Flag,    // a boolean byte: any byte but 0 is true; the editor stores 0 or 1
};

// Who may change a field.
enum class Editing {
  Sysop,        // the editor edits it
  DebugOnly,    // only when the program was started with /DEBUG
  DisplayOnly,  // the editor shows it and never changes it
};

// What the editor's reset does with a field it checks, in the order of
// `step`: a value below 0 becomes 0, a value above the ceiling becomes the
// ceiling, each with its advisory (none when the text is null).
struct ResetRule {
  int step = 0;  // its place among the checks, from 1; 0: the reset leaves the field alone
  std::int32_t ceiling = 0;
  const char* negativeText = nullptr;
  const char* aboveText = nullptr;
};

// The values the editor stores in a field.
struct FieldLimits {
  FieldKind kind = FieldKind::Number;
  std::size_t capacity = 0;  // a name: the characters it holds
  // A number or a flag: the lowest and highest value the editor stores (a
  // dialog's range; a flag's 0 and 1). For a field the editor never changes,
  // those of its type: it shows any value as it is.
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  bool aboveOnly = false;  // the reset brings a value above maximum down to it
};

// Why a stored value is not one the editor stores in the field, in the words
// of --check's findings ("200 is above 160", "length 60 is more than its 50
// characters"); nothing when it is.
std::optional<std::string> NameProblem(const FieldLimits& limits, std::size_t length);
std::optional<std::string> NumberProblem(const FieldLimits& limits, std::int64_t value);

// A value for a field as a script gives it (as the export writes it; names
// in UTF-8), read by the rules of the field's dialog. The refusal may quote
// what was typed: escape it before it reaches a terminal.
struct FieldValue {
  std::int32_t number = 0;  // a number, or a flag's 0 or 1
  std::string text;         // a name, in CP437
  std::string refusal;      // why the value cannot be stored; empty when it can
};
FieldValue ReadValue(const FieldLimits& limits, std::string_view typed);

// The type of the field a member pointer points to.
template <class T>
struct MemberPointee;
template <class Record, class T>
struct MemberPointee<T Record::*> {
  using type = T;
};

// What the editor stores in a row's field: a name's capacity from its type;
// a number's range from its dialog (the KARN Player #, which New Day brings
// down to the top of that range, "is above" it); a flag's 0 and 1.
template <class Row>
FieldLimits LimitsOf(const Row& row) {
  return std::visit(
      [&](auto member) {
        using T = typename MemberPointee<decltype(member)>::type;
        FieldLimits limits{.kind = row.kind};
        if constexpr (IsCountedString<T>::value) {
          limits.capacity = Capacity(T{});
        } else {
          limits.minimum = std::numeric_limits<T>::min();
          limits.maximum = std::numeric_limits<T>::max();
          if (row.kind == FieldKind::Flag) {
            limits.minimum = 0;
            limits.maximum = 1;
          } else if (row.editing != Editing::DisplayOnly && row.dialog.title) {
            limits.minimum = row.dialog.minimum;
            limits.maximum = row.dialog.maximum;
            limits.aboveOnly = row.reset.step != 0 && row.reset.ceiling == row.dialog.maximum;
          }
        }
        return limits;
      },
      row.member);
}

// The stored value of a row's field checked against what the editor stores.
template <class Record, class Row>
std::optional<std::string> StoredValueProblem(const Record& r, const Row& row) {
  const FieldLimits limits = LimitsOf(row);
  return std::visit(
      [&](auto member) {
        const auto& value = r.*member;
        if constexpr (IsCountedString<std::remove_cvref_t<decltype(value)>>::value)
          return NameProblem(limits, value.length);
        else
          return NumberProblem(limits, value);
      },
      row.member);
}

// Whether a script may set the field: the editor edits it, or edits it only
// under /DEBUG and debug is set.
template <class Row>
bool SysopMaySet(const Row& row, bool debug) {
  return row.editing == Editing::Sysop || (row.editing == Editing::DebugOnly && debug);
}

// Reads a value for a row's field; see FieldValue.
template <class Row>
FieldValue ReadFieldValue(const Row& row, std::string_view typed) {
  return ReadValue(LimitsOf(row), typed);
}

// Stores a value that ReadFieldValue accepted, as the field's dialog stores
// what it returns: a number is set even when it equals the one stored, a
// name equal to the stored text leaves the field as it is. True when the
// field was set.
template <class Record, class Row>
bool StoreFieldValue(Record& r, const Row& row, const FieldValue& value) {
  if (row.kind == FieldKind::Name) return StoreText(r, row.member, value.text);
  StoreNumber(r, row.member, value.number);
  return true;
}

// The row of a table whose field has this name; nullptr for any other name.
template <class Row, std::size_t N>
const Row* FindFieldNamed(const std::array<Row, N>& table, std::string_view name) {
  for (const Row& row : table)
    if (name == row.name) return &row;
  return nullptr;
}

// A table's rows in the order of their fields in the record.
template <class Row, std::size_t N>
std::vector<const Row*> InFileOrder(const std::array<Row, N>& table) {
  std::vector<const Row*> rows;
  for (const Row& row : table) rows.push_back(&row);
  std::ranges::sort(rows, {}, [](const Row* row) { return FieldBitOf(row->member); });
  return rows;
}

// A table's rows that the reset checks, in the order it checks them.
template <class Row, std::size_t N>
std::vector<const Row*> InResetOrder(const std::array<Row, N>& table) {
  std::vector<const Row*> rows;
  for (const Row& row : table)
    if (row.reset.step != 0) rows.push_back(&row);
  std::ranges::sort(rows, {}, [](const Row* row) { return row->reset.step; });
  return rows;
}

// The fields the reset may change.
template <class Row, std::size_t N>
FieldSet ResetFields(const std::array<Row, N>& table) {
  FieldSet fields = 0;
  for (const Row* row : InResetOrder(table)) fields |= FieldBitOf(row->member);
  return fields;
}

// Brings one field within 0 and its ceiling. The advisory that goes with
// the change (null: the change goes without a word), or nothing when the
// field needed no change.
template <class Record, class Row>
std::optional<const char*> ResetField(Record& r, const Row& row) {
  std::int32_t value = FieldNumber(r, row.member);
  if (value < 0) {
    StoreNumber(r, row.member, 0);
    return row.reset.negativeText;
  }
  if (value > row.reset.ceiling) {
    StoreNumber(r, row.member, row.reset.ceiling);
    return row.reset.aboveText;
  }
  return std::nullopt;
}

// The reset on a record, check after check in their order; advise(text) is
// called with each advisory of a change before the next check.
template <class Record, class Row, std::size_t N, class Advise>
void ResetInOrder(Record& r, const std::array<Row, N>& table, Advise&& advise) {
  for (const Row* row : InResetOrder(table))
    if (std::optional<const char*> text = ResetField(r, *row); text && *text) advise(*text);
}

}  // namespace zv
