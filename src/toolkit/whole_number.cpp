#include "toolkit/whole_number.h"

#include <algorithm>
#include <string>

namespace zv::toolkit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond this the exponent only makes a number "too large" or "not whole".
constexpr std::int64_t ExponentLimit = 1000000;
// Whole numbers with more integer digits than this are too large.
constexpr std::int64_t MaxDigits = 10;

}  // namespace

WholeNumber ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;

  // The mantissa's digits without the point, and how many stand before it.
  std::string digits;
  std::int64_t point = -1;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] != '.')
      digits += text[i];
    else if (point >= 0)
      return {};
    else
      point = static_cast<std::int64_t>(digits.size());
  }
  if (digits.empty()) return {};
  if (point < 0) point = static_cast<std::int64_t>(digits.size());

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = i < text.size() && text[i] == '-';
    if (exponentNegative) ++i;
    if (i == text.size()) return {};
    std::int64_t exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), ExponentLimit);
    point += exponentNegative ? -exponent : exponent;
  }
  if (i != text.size()) return {};

  // Only the significant digits matter: from the first non-zero one to the last.
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {WholeNumber::Whole, 0};
  digits.erase(digits.find_last_not_of('0') + 1);
  digits.erase(0, first);
  point -= static_cast<std::int64_t>(first);
  if (point < static_cast<std::int64_t>(digits.size())) return {};  // a fraction is left
  if (point > MaxDigits) return {WholeNumber::TooLarge, 0};

  std::int64_t value = 0;
  for (char d : digits) value = value * 10 + (d - '0');
  for (auto zeros = point - static_cast<std::int64_t>(digits.size()); zeros > 0; --zeros) value *= 10;
  return {WholeNumber::Whole, negative ? -value : value};
}

}  // namespace zv::toolkit
