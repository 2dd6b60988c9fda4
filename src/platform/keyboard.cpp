#include "platform/keyboard.h"

#include "platform/cp437.h"
#include "platform/interrupts.h"

namespace zv {

std::optional<std::uint8_t> AltScan(std::uint8_t ch) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kRowStarts[] = {scan::AltQ, scan::AltA, scan::AltZ};
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
  for (std::size_t r = 0; r < 3; ++r) {
    std::size_t at = kRows[r].find(static_cast<char>(ch));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kRowStarts[r] + at);
  }
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(scan::Alt1 + (ch - '1'));
  if (ch == '0') return scan::Alt0;
  if (ch == '-') return scan::AltMinus;
  if (ch == '=') return scan::AltEquals;
  return std::nullopt;
}

Key AltFromEightBit(Key key) {
  if (key.pasted || key.scan != 0) return key;
  char32_t character = key.wide != 0 ? key.wide : key.ch >= 0x80 ? Cp437ToUnicode(key.ch) : 0;
  bool letter = (character >= 0xC1 && character <= 0xDA) || (character >= 0xE1 && character <= 0xFA);
  if (!letter) return key;
  return Key::Extended(*AltScan(static_cast<std::uint8_t>(character & 0x7Fu)));
}

std::uint8_t Keyboard::ReadChar() {
  if (scanPending_) {
    scanPending_ = false;
    return pendingScan_;
  }
  Key key = NextKey();
  while (key.wide != 0 || key.pasted) key = NextKey();
  if (key.ch == 0) {
    scanPending_ = true;
    pendingScan_ = key.scan;
    return 0;
  }
  if (key.ch == CtrlBreakChar) throw CtrlBreak{};
  return key.ch;
}

Key Keyboard::ReadKey() {
  std::uint8_t ch = ReadChar();
  if (ch != 0) return Key::Char(ch);
  return Key::Extended(ReadChar());
}

Key Keyboard::ReadTextKey() {
  if (scanPending_) return ReadKey();
  Key key = NextKey();
  if (key.wide != 0 || key.pasted) return key;
  if (key.ch == CtrlBreakChar) throw CtrlBreak{};
  return key;
}

void Keyboard::CheckBreak() {
  if (TakeBreak()) throw CtrlBreak{};
}

void ScriptedKeyboard::Type(std::string_view text) {
  for (char c : text) Push(Key::Char(static_cast<std::uint8_t>(c)));
}

void ScriptedKeyboard::Paste(std::string_view text) {
  for (char c : text) Push(Key::Pasted(Key::Char(static_cast<std::uint8_t>(c))));
}

Key ScriptedKeyboard::NextKey() {
  if (queue_.empty()) throw ScriptExhausted{};
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

bool ScriptedKeyboard::TakeBreak() {
  if (queue_.empty() || queue_.front() != Key::Char(CtrlBreakChar)) return false;
  queue_.pop_front();
  return true;
}

}  // namespace zv
