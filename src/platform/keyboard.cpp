#include "platform/keyboard.h"

#include "platform/interrupts.h"

namespace zv {

std::uint8_t Keyboard::ReadChar() {
  if (scanPending_) {
    scanPending_ = false;
    return pendingScan_;
  }
  Key key = NextKey();
  while (key.wide != 0) key = NextKey();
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
  if (key.wide != 0) return key;
  if (key.ch == CtrlBreakChar) throw CtrlBreak{};
  return key;
}

void Keyboard::CheckBreak() {
  if (TakeBreak()) throw CtrlBreak{};
}

void ScriptedKeyboard::Type(std::string_view text) {
  for (char c : text) Push(Key::Char(static_cast<std::uint8_t>(c)));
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
