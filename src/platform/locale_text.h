// Text in the system's own encoding, the one the locale names (UTF-8 on most
// systems): how file-system paths are kept. Paths reach the CP437 screen and
// stderr only through these, so no byte of a path ever reaches the terminal
// as a control sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Shown on the screen for a character of a path that cannot be shown there:
// a control character, a byte that starts no valid character, a character
// CP437 lacks.
constexpr std::uint8_t ScreenStandIn = '?';

// The CP437 bytes that show bytes in the locale's encoding on the screen, one
// cell per character.
std::string LocaleTextForScreen(std::string_view bytes);

// The bytes as they may reach a terminal: printable characters as they are,
// every control character and every byte of an invalid or cut-off sequence
// as a visible escape "\xHH" (ESC becomes "\x1b").
std::string EscapeForTerminal(std::string_view bytes);

// The typed character in the locale's encoding; nothing when the locale has
// no form for it or it is not printable.
std::optional<std::string> PrintableInLocale(char32_t character);

// The printable characters of locale-encoded bytes, in order; nothing when
// the bytes hold anything else (an invalid sequence, a control character).
std::optional<std::u32string> DecodePrintableLocaleText(std::string_view bytes);

}  // namespace zv
