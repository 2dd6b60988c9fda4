// Turns the bytes a terminal sends for key presses into the DOS key stream:
// characters as CP437 bytes, keys without a character as their BIOS scan
// codes. Pure state machine: bytes and their arrival times go in, keys come
// out; the caller does the reading and the waiting.
//
// Escape is both a key and the first byte of every function-key sequence. A
// sequence is complete as soon as its last byte arrives; a lone ESC counts as
// the Escape key once EscapeTimeoutMs pass with no further byte (Deadline()
// says when), and ESC directly followed by a key is that key with Alt.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace zv {

class KeyDecoder {
 public:
  static constexpr std::uint64_t EscapeTimeoutMs = 25;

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
  // Takes the first Ctrl+C out of the keys decoded; the others stay in order.
  bool TakeCtrlBreak();
  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  void Process(bool timedOut);

  std::vector<std::uint8_t> pending_;
  std::uint64_t lastByteMs_ = 0;
  bool skippingSequence_ = false;  // inside an overlong sequence, until its end
  std::deque<Key> keys_;
};

}  // namespace zv
