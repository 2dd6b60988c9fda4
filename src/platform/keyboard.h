// The key stream of the DOS console: a key with a character delivers that
// character; a key without one (cursor, function and Alt keys) delivers a zero
// and then, at the next read, its scan code. Whoever reads next gets the scan
// code, which is how PgDn (scan code 81, "Q") can quit a menu.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace zv {

struct Key {
  std::uint8_t ch = 0;    // the character, or 0 for a key without one
  std::uint8_t scan = 0;  // the scan code when ch is 0
  // A typed character CP437 has no byte for (ch and scan are 0). It is no
  // part of the DOS key stream; only a text field reads it (ReadTextKey).
  char32_t wide = 0;
  // Part of text pasted into the terminal, not typed: never a control
  // character, never a command; only a text field takes it.
  bool pasted = false;
  bool operator==(const Key&) const = default;

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
  static constexpr Key Wide(char32_t character) { return Key{0, 0, character}; }
  static constexpr Key Pasted(Key key) {
    key.pasted = true;
    return key;
  }
};

// The characters of the keys the dialogs and fields know by name.
namespace key {
constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Escape = 27;
}  // namespace key

// Scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t ShiftTab = 15;
constexpr std::uint8_t AltQ = 16, AltY = 21, AltO = 24, AltP = 25;  // the top letter row runs Q to P
constexpr std::uint8_t AltA = 30, AltL = 38;                        // the middle row, A to L
constexpr std::uint8_t AltZ = 44, AltC = 46, AltN = 49, AltM = 50;  // the bottom row, Z to M
constexpr std::uint8_t Alt1 = 120, Alt0 = 129, AltMinus = 130, AltEquals = 131;
constexpr std::uint8_t F1 = 59, F10 = 68, F11 = 133, F12 = 134;
constexpr std::uint8_t ShiftF1 = 84, ShiftF10 = 93, CtrlF1 = 94, AltF1 = 104;
constexpr std::uint8_t ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138, AltF11 = 139, AltF12 = 140;
constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77;
constexpr std::uint8_t End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119;
constexpr std::uint8_t CtrlPgUp = 132, CtrlUp = 141, CtrlDown = 145, CtrlIns = 146, CtrlDel = 147;
constexpr std::uint8_t AltHome = 151, AltUp = 152, AltPgUp = 153, AltLeft = 155, AltRight = 157;
constexpr std::uint8_t AltEnd = 159, AltDown = 160, AltPgDn = 161, AltIns = 162, AltDel = 163;
}  // namespace scan

// The scan code of a letter (either case), digit, "-" or "=" pressed with Alt.
std::optional<std::uint8_t> AltScan(std::uint8_t ch);

// Terminals that mark Alt by the eighth bit send Alt+O as the byte 0xEF, which
// reaches the program as the letter "ï" (in UTF-8 or Latin-1 alike). Where no
// text is being typed such a letter can only mean that Alt key: this gives
// the Alt key for U+00C1-U+00DA and U+00E1-U+00FA (a letter with the eighth
// bit set), whether it came as a CP437 byte or as a wide key, and every other
// key as it is.
Key AltFromEightBit(Key key);

// Ctrl+C at a key read is the DOS Ctrl-Break: the program ends with exit code 255.
constexpr std::uint8_t CtrlBreakChar = 3;

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // One character of the key stream, waiting if none is pending.
  // Throws CtrlBreak for Ctrl+C. Pasted text and wide keys are passed over.
  std::uint8_t ReadChar();

  // A whole key: both characters of a key without a character of its own.
  // A scan code left pending by an earlier ReadChar comes back as a plain character.
  Key ReadKey();

  // ReadKey for a text field: also typed characters CP437 lacks (Key::Wide)
  // and pasted text, which the two above pass over.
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
  void Type(std::string_view text);   // each byte as a key with that character
  void Paste(std::string_view text);  // each byte as a pasted character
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
