#include "platform/locale_text.h"

#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <functional>

#include "platform/cp437.h"

namespace zv {
namespace {

// Calls visit with each character of bytes and the bytes it takes; a byte
// that starts no valid character (or a sequence cut off by the end) comes
// alone, with no character.
void ForEachCharacter(std::string_view bytes,
                      const std::function<void(std::optional<char32_t>, std::string_view)>& visit) {
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < bytes.size()) {
    wchar_t wide = 0;
    std::size_t length = std::mbrtowc(&wide, bytes.data() + at, bytes.size() - at, &state);
    if (length == 0) length = 1;  // the NUL byte itself
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      state = std::mbstate_t{};
      visit(std::nullopt, bytes.substr(at, 1));
      ++at;
      continue;
    }
    visit(static_cast<char32_t>(wide), bytes.substr(at, length));
    at += length;
  }
}

bool Printable(char32_t character) {
  return character != 0 && std::iswprint(static_cast<std::wint_t>(character)) != 0;
}

}  // namespace

std::string LocaleTextForScreen(std::string_view bytes) {
  std::string shown;
  ForEachCharacter(bytes, [&](std::optional<char32_t> character, std::string_view) {
    std::optional<std::uint8_t> cell;
    if (character && Printable(*character)) cell = UnicodeToCp437(*character);
    shown.push_back(static_cast<char>(cell.value_or(ScreenStandIn)));
  });
  return shown;
}

std::string EscapeForTerminal(std::string_view bytes) {
  std::string visible;
  ForEachCharacter(bytes, [&](std::optional<char32_t> character, std::string_view raw) {
    if (character && Printable(*character)) {
      visible.append(raw);
      return;
    }
    for (char byte : raw) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(byte));
      visible.append(escape);
    }
  });
  return visible;
}

std::optional<std::string> PrintableInLocale(char32_t character) {
  if (!Printable(character)) return std::nullopt;
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(character), &state);
  if (length == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(buffer, length);
}

std::optional<std::u32string> DecodePrintableLocaleText(std::string_view bytes) {
  std::u32string text;
  bool clean = true;
  ForEachCharacter(bytes, [&](std::optional<char32_t> character, std::string_view) {
    if (character && Printable(*character))
      text.push_back(*character);
    else
      clean = false;
  });
  if (!clean) return std::nullopt;
  return text;
}

}  // namespace zv
