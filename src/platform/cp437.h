// Code page 437, the character set of the DOS screen and of the data files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// The glyph a cell holding this byte shows: 0x01 is ☺, 0xC9 is ╔, 0x1B is ←.
// Byte 0 shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte for a typed character, when CP437 has one. Only printable
// characters map: control characters and the glyphs of bytes 0x01-0x1F and
// 0x7F do not, so typed text never holds a control byte.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// "a" to "z" as capitals; every other byte stays, the CP437 letters above 127
// too (DOS upper-cased only ASCII). For a char or a CP437 byte alike.
template <class Byte>
constexpr Byte UpperAscii(Byte c) {
  return c >= 'a' && c <= 'z' ? static_cast<Byte>(c - 'a' + 'A') : c;
}

// CP437 text in UTF-8, each byte as the glyph its cell shows, so no byte
// becomes a control character.
std::string Cp437ToUtf8(std::string_view bytes);

// The characters of UTF-8 text; nothing when it is not valid UTF-8 (a cut-off
// or overlong sequence, a surrogate, a value past U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

}  // namespace zv
