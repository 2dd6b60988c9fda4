#include "console/color_text.h"

#include <array>

#include "console/utilities.h"
#include "platform/cp437.h"

namespace zv {
namespace {

std::string Cut(std::string_view text) { return std::string(text.substr(0, ColorTextLength)); }

// The tilde code each backtick colour character stands for.
const char* BacktickReplacement(char key) {
  static constexpr std::string_view keys = "1234567890!@#$%";
  static constexpr std::array<const char*, 15> codes = {
      "~C01", "~C02", "~C03", "~C04", "~C05", "~C06", "~C07", "~C08",
      "~C09", "~C0A", "~C0B", "~C0C", "~C0D", "~C0E", "~C0F"};
  std::size_t at = keys.find(key);
  return at == std::string_view::npos ? nullptr : codes[at];
}

// How many characters the tilde code at the front of a text takes up.
std::size_t TildeCodeLength(char letter) {
  switch (UpperAscii(letter)) {
    case 'B':
    case 'F':
      return 3;
    case 'C':
    case 'X':
    case 'Y':
      return 4;
    case 'W':
    case 'Z':
      return 2;
    default:
      return 1;
  }
}

std::string Translated(bool backtickCodes, std::string_view text) {
  return backtickCodes ? TranslateBacktickCodes(text) : Cut(text);
}

std::string Translated(const Machine& m, std::string_view text) { return Translated(m.BacktickCodesEnabled, text); }

// Performs the tilde code at the front of code (whose length is already
// known to fit); a code cut short by the end of the text does nothing.
void PerformTildeCode(Machine& m, std::string_view code) {
  Screen& screen = m.screen;
  char letter = code.size() > 1 ? UpperAscii(code[1]) : '\0';
  std::size_t needed = TildeCodeLength(letter);
  if (code.size() < needed) return;
  switch (letter) {
    case 'B':
      screen.SetBackground(HexDigitValue(code[2]) % 8);
      break;
    case 'F':
      screen.SetForeground(HexDigitValue(code[2]));
      break;
    case 'C':
      SetColorPair(m, code[2], code[3]);
      break;
    case 'W':
      screen.Clear();
      break;
    case 'Z':
      screen.ClearToEndOfRow();
      break;
    case 'X':
      screen.MoveCursor(LenientInteger(code.substr(2, 2)), screen.CursorRow());
      break;
    case 'Y':
      screen.MoveCursor(screen.CursorColumn(), LenientInteger(code.substr(2, 2)));
      break;
    default:
      break;  // a lone tilde: removed, nothing else
  }
}

}  // namespace

int HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 0;
}

void SetColorPair(Machine& m, char background, char foreground) {
  int hi = HexDigitValue(background);
  int lo = HexDigitValue(foreground);
  bool blink = hi > 7;
  m.screen.SetAttribute(MakeAttribute(lo, blink ? hi - 8 : hi, blink));
}

std::string TranslateBacktickCodes(std::string_view text) {
  std::string s = Cut(text);
  // Each pass starts again at the first backtick, so "``1" pairs the second
  // backtick with the "1".
  for (std::size_t p = s.find('`'); p != std::string::npos; p = s.find('`')) {
    char key = p + 1 < s.size() ? UpperAscii(s[p + 1]) : '\0';
    if (const char* code = p + 1 < s.size() ? BacktickReplacement(key) : nullptr) {
      s.replace(p, 2, code);
      if (s.size() > ColorTextLength) s.resize(ColorTextLength);
    } else if (key == 'B') {
      s.erase(p, 2);
    } else {
      s.erase(p, 1);
    }
  }
  return s;
}

std::string StripCodes(const Machine& m, std::string_view text) { return StripCodes(text, m.BacktickCodesEnabled); }

std::string StripCodes(std::string_view text, bool backtickCodes) {
  std::string s = Translated(backtickCodes, text);
  for (std::size_t p = s.find('~'); p != std::string::npos; p = s.find('~', p)) {
    char letter = p + 1 < s.size() ? s[p + 1] : '\0';
    s.erase(p, TildeCodeLength(letter));
  }
  return s;
}

std::string EmitColorText(Machine& m, std::string_view text) {
  std::string s = Translated(m, text);
  if (s.find('~') == std::string::npos) return s;
  std::string_view rest = s;
  while (!rest.empty()) {
    if (rest[0] != '~') {
      m.screen.Write(static_cast<std::uint8_t>(rest[0]));
      rest.remove_prefix(1);
      continue;
    }
    std::size_t length = TildeCodeLength(rest.size() > 1 ? rest[1] : '\0');
    PerformTildeCode(m, rest.substr(0, length));
    rest.remove_prefix(std::min(length, rest.size()));
  }
  return {};
}

void WriteColor(Machine& m, std::string_view text) { m.screen.Write(EmitColorText(m, text)); }

void WriteColorLine(Machine& m, std::string_view text) {
  WriteColor(m, text);
  m.screen.LineEnd();
}

void WriteCentered(Machine& m, std::string_view text) {
  int length = static_cast<int>(StripCodes(m, text).size());
  MoveCursor(m, 40 - length / 2, m.screen.CursorRow());
  WriteColorLine(m, text);
}

void WriteColorAt(Machine& m, int column, int row, std::string_view text) {
  MoveCursor(m, column, row);
  WriteColor(m, text);
}

void MoveCursor(Machine& m, int column, int row) { m.screen.MoveCursor(column, row); }

void BlankLines(Machine& m, int count) {
  for (int i = 0; i < count; ++i) m.screen.LineEnd();
}

}  // namespace zv
