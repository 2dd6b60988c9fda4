#include "editor/field_rules.h"

#include <cstdio>

#include "platform/cp437.h"
#include "toolkit/whole_number.h"

namespace zv {
namespace {

std::string LengthProblem(std::size_t length, std::size_t capacity) {
  return "length " + std::to_string(length) + " is more than its " + std::to_string(capacity) + " characters";
}

// What the value is, in the words of a range: either "is above" the highest
// value the reset brings it down to, or "is outside" the range.
std::string RangeProblem(const FieldLimits& limits, const std::string& value, bool above) {
  if (limits.aboveOnly && above) return value + " is above " + std::to_string(limits.maximum);
  return value + " is outside " + std::to_string(limits.minimum) + " to " + std::to_string(limits.maximum);
}

std::string Quoted(std::string_view typed) { return "\"" + std::string(typed) + "\""; }

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

FieldValue ReadName(const FieldLimits& limits, std::string_view typed) {
  FieldValue value;
  std::optional<std::u32string> characters = DecodeUtf8(typed);
  if (!characters) {
    value.refusal = "the text is not UTF-8";
    return value;
  }
  // The characters the name dialog takes: those code page 437 has, and no
  // control character.
  for (char32_t c : *characters) {
    std::optional<std::uint8_t> byte = UnicodeToCp437(c);
    if (!byte) {
      value.refusal = CodePoint(c) + " is not a character the name can hold";
      return value;
    }
    value.text += static_cast<char>(*byte);
  }
  if (value.text.size() > limits.capacity) value.refusal = LengthProblem(value.text.size(), limits.capacity);
  return value;
}

FieldValue ReadFlag(std::string_view typed) {
  FieldValue value;
  if (typed == "true" || typed == "1")
    value.number = 1;
  else if (typed != "false" && typed != "0")
    value.refusal = Quoted(typed) + " is neither true nor false";
  return value;
}

FieldValue ReadNumber(const FieldLimits& limits, std::string_view typed) {
  FieldValue value;
  const toolkit::WholeNumber number = toolkit::ReadWholeNumber(typed);
  if (number.kind == toolkit::WholeNumber::NotWhole) {
    value.refusal = Quoted(typed) + " is not a whole number";
  } else if (number.kind == toolkit::WholeNumber::TooLarge) {
    value.refusal = RangeProblem(limits, std::string(typed), typed.front() != '-');
  } else if (std::optional<std::string> problem = NumberProblem(limits, number.value)) {
    value.refusal = *problem;
  } else {
    value.number = static_cast<std::int32_t>(number.value);
  }
  return value;
}

}  // namespace

std::optional<std::string> NameProblem(const FieldLimits& limits, std::size_t length) {
  if (length > limits.capacity) return LengthProblem(length, limits.capacity);
  return std::nullopt;
}

std::optional<std::string> NumberProblem(const FieldLimits& limits, std::int64_t value) {
  if (value >= limits.minimum && value <= limits.maximum) return std::nullopt;
  if (limits.kind == FieldKind::Flag) return std::to_string(value) + " is neither 0 nor 1";
  return RangeProblem(limits, std::to_string(value), value > limits.maximum);
}

FieldValue ReadValue(const FieldLimits& limits, std::string_view typed) {
  switch (limits.kind) {
    case FieldKind::Name:
      return ReadName(limits, typed);
    case FieldKind::Flag:
      return ReadFlag(typed);
    case FieldKind::Number:
      break;
  }
  return ReadNumber(limits, typed);
}

}  // namespace zv
