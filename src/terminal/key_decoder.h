// Turns the bytes a terminal sends for key presses into the DOS key stream:
// characters as CP437 bytes, keys without a character as their BIOS scan
// codes. Pure state machine: bytes and their arrival times go in, keys come
// out; the caller does the reading and the waiting.
//
// Escape is both a key and the first byte of every function-key sequence. A
// sequence is complete as soon as its last byte arrives; a lone ESC counts as
// the Escape key once the escape time passes with no further byte (Deadline()
// says when), and ESC directly followed by a key is that key with Alt.
//
// Mouse reports (of every protocol) are consumed whole and give no key.
// Text between the bracketed-paste markers comes out as pasted keys, its
// control characters dropped; a paste whose end marker never comes ends once
// PasteCutOffMs pass without a byte.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace zv {

// How the terminal encodes typed characters.
class InputCharset {
 public:
  // UTF-8; a byte that starts no UTF-8 character but is a letter or digit
  // with the eighth bit set is that key with Alt (8-bit meta).
  static InputCharset Utf8() { return InputCharset(Kind::Utf8); }
  // One byte a character: high[b - 0x80] is the character of byte b, or 0
  // when it has none (such a byte is 8-bit meta as above).
  static InputCharset SingleByte(const std::array<char32_t, 128>& high);
  // Another multibyte encoding, read with the C library in the current locale.
  static InputCharset LocaleMultibyte() { return InputCharset(Kind::Multibyte); }
  // The encoding of the current locale (LC_CTYPE). UTF-8 and the ASCII of
  // the C locale both read UTF-8, which is what terminals send there.
  static InputCharset FromLocale();

  enum class Kind { Utf8, SingleByte, Multibyte };
  Kind kind() const { return kind_; }
  char32_t High(std::uint8_t byte) const { return high_[byte - 0x80u]; }

 private:
  explicit InputCharset(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::array<char32_t, 128> high_{};
};

class KeyDecoder {
 public:
  // Long enough for a key's bytes split over a slow serial or telnet link,
  // short enough that Escape still closes a dialog at once.
  static constexpr std::uint64_t DefaultEscapeTimeoutMs = 100;
  static constexpr std::uint64_t MaxEscapeTimeoutMs = 10000;
  static constexpr std::uint64_t PasteCutOffMs = 2000;

  explicit KeyDecoder(std::uint64_t escapeTimeoutMs = DefaultEscapeTimeoutMs,
                      InputCharset charset = InputCharset::Utf8())
      : escapeTimeoutMs_(escapeTimeoutMs), charset_(charset) {}

  // The escape time a user set in ESCDELAY (milliseconds, as curses reads
  // it), or the default when it is unset or not a number; at most MaxEscapeTimeoutMs.
  static std::uint64_t EscapeTimeoutFrom(const char* escdelay);

  std::uint64_t EscapeTimeoutMs() const { return escapeTimeoutMs_; }

  // Bytes read from the terminal at nowMs. A pending sequence whose time ran
  // out before these bytes came is settled first, so late bytes never join it.
  void Feed(std::string_view bytes, std::uint64_t nowMs);
  void Feed(std::uint8_t byte, std::uint64_t nowMs);

  // Settles a pending sequence whose time is up at nowMs.
  void Tick(std::uint64_t nowMs);

  // The reader was not listening for a while (the program was busy between
  // two key reads): bytes that came meanwhile were not read, so a pending
  // sequence gets its full time again from nowMs.
  void Resume(std::uint64_t nowMs);

  // When Tick must next be called, if bytes are pending.
  std::optional<std::uint64_t> Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  Key TakeKey();                    // precondition: HasKey()
  std::vector<Key> TakeAll();
  // Takes the first decoded key equal to key out of the queue; false if none is.
  bool Remove(Key key);
  std::size_t PendingBytes() const { return pending_.size(); }
  bool InPaste() const { return inPaste_; }

 private:
  void Process(bool timedOut);

  std::uint64_t escapeTimeoutMs_;
  InputCharset charset_;
  std::vector<std::uint8_t> pending_;
  std::uint64_t lastByteMs_ = 0;
  bool skippingSequence_ = false;  // inside an overlong sequence, until its end
  bool inPaste_ = false;
  std::deque<Key> keys_;
};

}  // namespace zv
