// Small text, number and file helpers shared by the screens, searches and data files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// The longest text the program keeps; longer results are cut here.
constexpr std::size_t MaxTextLength = 255;

std::string RepeatChar(std::size_t count, char ch);
std::string IntegerText(std::int32_t value);
// Decimal with "," between groups of three digits: -8000 gives "-8,000".
std::string FormatThousands(std::int32_t value);
// Only "a" to "z" change; bytes above 127 stay as they are.
std::string UpperCaseText(std::string_view text);
// The value of the longest leading part of text that reads as an integer
// (blanks, a sign, decimal digits or "$" and hex digits); 0 when none does.
std::int32_t LenientInteger(std::string_view text);
// Whether a directory entry of that name exists: a directory, a dangling link
// or an unreadable file counts. Nothing is opened. A name holding a NUL byte
// never exists.
bool FileExists(const std::string& name);

}  // namespace zv
