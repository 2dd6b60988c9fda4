#include "console/utilities.h"

#include <sys/stat.h>

#include <cstdlib>

#include "console/color_text.h"
#include "platform/cp437.h"

namespace zv {

std::string RepeatChar(std::size_t count, char ch) { return std::string(count, ch); }

std::string IntegerText(std::int32_t value) { return std::to_string(value); }

std::string FormatThousands(std::int32_t value) {
  std::string digits = IntegerText(value);
  std::string sign;
  if (digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    std::size_t after = digits.size() - i - 1;
    if (after > 0 && after % 3 == 0) out += ',';
  }
  return sign + out;
}

std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

namespace {

// -1 for a character that is no digit of the base.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  // Past the decimal digits only "a" to "f" and "A" to "F" have a value, and it is above 0.
  int value = HexDigitValue(c);
  return hex && value > 0 ? value : -1;
}

// Reads the whole text as one integer, as the Pascal run time's Val does.
// Returns the 1-based position of the first character that does not fit, or
// 0 when the whole text is a number.
std::size_t ReadWhole(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  std::size_t firstDigit = i;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], hex);
    if (d < 0) return i + 1;
    magnitude = magnitude * (hex ? 16 : 10) + d;
    if (magnitude > (std::int64_t{1} << 32)) return i + 1;  // past any 32-bit value
  }
  if (i == firstDigit) return i + 1;  // no digit at all
  value = negative ? -magnitude : magnitude;
  if (hex && !negative && magnitude <= 0xFFFFFFFF) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  if (value < INT32_MIN || value > INT32_MAX) return text.size();
  return 0;
}

}  // namespace

std::int32_t LenientInteger(std::string_view text) {
  std::int64_t value = 0;
  std::size_t failedAt = ReadWhole(text, value);
  if (failedAt == 0) return static_cast<std::int32_t>(value);
  std::string_view cut = text.substr(0, failedAt - 1);
  if (cut.empty()) return 0;
  value = 0;
  if (ReadWhole(cut, value) == 0) return static_cast<std::int32_t>(value);
  return 0;
}

bool FileExists(const std::string& name) {
  struct stat info;
  // A NUL byte would cut the name short and name another file: no such name exists.
  return !name.empty() && name.find('\0') == std::string::npos && ::lstat(name.c_str(), &info) == 0;
}

}  // namespace zv
