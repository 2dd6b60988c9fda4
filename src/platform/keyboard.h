// The key stream of the DOS console: a key with a character delivers that
// character; a key without one (cursor, function and Alt keys) delivers a zero
// and then, at the next read, its scan code. Whoever reads next gets the scan
// code, which is how PgDn (scan code 81, "Q") can quit a menu.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

namespace zv {

struct Key {
  std::uint8_t ch = 0;    // the character, or 0 for a key without one
  std::uint8_t scan = 0;  // the scan code when ch is 0
  // A typed character CP437 has no byte for (ch and scan are 0). It is no
  // part of the DOS key stream; only a field that takes text in the
  // system's own encoding reads it (ReadTextKey).
  char32_t wide = 0;
  bool operator==(const Key&) const = default;

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
  static constexpr Key Wide(char32_t character) { return Key{0, 0, character}; }
};

// Scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t ShiftTab = 15;
constexpr std::uint8_t AltY = 21, AltO = 24, AltC = 46, AltN = 49;
constexpr std::uint8_t F1 = 59, F10 = 68, F11 = 133, F12 = 134;
constexpr std::uint8_t ShiftF1 = 84, ShiftF10 = 93;
constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77;
constexpr std::uint8_t End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
constexpr std::uint8_t AltUp = 152, AltDown = 160;
}  // namespace scan

// Ctrl+C at a key read is the DOS Ctrl-Break: the program ends with exit code 255.
constexpr std::uint8_t CtrlBreakChar = 3;

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // One character of the key stream, waiting if none is pending.
  // Throws CtrlBreak for Ctrl+C.
  std::uint8_t ReadChar();

  // A whole key: both characters of a key without a character of its own.
  // A scan code left pending by an earlier ReadChar comes back as a plain character.
  Key ReadKey();

  // ReadKey, and typed characters CP437 lacks as Key::Wide, which the two
  // above pass over.
  Key ReadTextKey();

  // For long work between two key reads (a search over a large file):
  // throws CtrlBreak when Ctrl+C has been typed and not yet read, without
  // waiting for a key. Other keys typed meanwhile stay for later reads.
  void CheckBreak();

 protected:
  // The next key press; waits for one.
  virtual Key NextKey() = 0;
  // Takes a Ctrl+C typed and not yet read out of the keys waiting, if there
  // is one; never waits. A keyboard that cannot look ahead has none.
  virtual bool TakeBreak() { return false; }

 private:
  bool scanPending_ = false;
  std::uint8_t pendingScan_ = 0;
};

// Keys queued in advance, for tests and scripted runs.
class ScriptedKeyboard : public Keyboard {
 public:
  void Push(Key key) { queue_.push_back(key); }
  void Type(std::string_view text);  // each byte as a key with that character
  void PressExtended(std::uint8_t scanCode) { Push(Key::Extended(scanCode)); }
  bool Empty() const { return queue_.empty(); }
  std::size_t Remaining() const { return queue_.size(); }

 protected:
  Key NextKey() override;  // throws ScriptExhausted when the queue is empty
  // The queue holds keys typed later as well: only a Ctrl+C at its front
  // has been typed already.
  bool TakeBreak() override;

 private:
  std::deque<Key> queue_;
};

// Thrown by a ScriptedKeyboard that is asked for a key it does not have.
struct ScriptExhausted {};

}  // namespace zv
