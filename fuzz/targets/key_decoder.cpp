// Whatever a terminal (or a line-noise burst) sends, the key decoder must
// settle everything once its deadline passes, deliver only characters, scan
// codes the program knows and printable characters CP437 lacks, and decode
// the same bytes to the same keys however they were split into reads: only a
// pause of the escape timeout between two bytes may change the result.
//
// Input: pairs of a timing byte and a terminal byte. Timing byte bits 0-4:
// milliseconds since the previous byte (0-31, so the decoders' 25 ms escape
// time, as ESCDELAY may set it, both passes and does not); bit 7: the reader was busy and calls Resume just
// before this byte arrives. Bits 5-6 are unused. A last odd byte is ignored.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "targets/targets.h"
#include "terminal/key_decoder.h"

namespace zv::fuzz {
namespace {

// The BIOS scan codes the decoder documents: cursor and editing keys and
// F1-F12, alone and with Shift, Ctrl and Alt; Shift+Tab; Alt with a letter,
// a digit, "-" or "=".
std::bitset<256> KnownScanCodes() {
  std::bitset<256> known;
  const int named[][4] = {
      {72, 72, 141, 152}, {80, 80, 145, 160}, {75, 75, 115, 155}, {77, 77, 116, 157},  // Up Down Left Right
      {71, 71, 119, 151}, {79, 79, 117, 159}, {73, 73, 132, 153}, {81, 81, 118, 161},  // Home End PgUp PgDn
      {82, 82, 146, 162}, {83, 83, 147, 163},                                          // Ins Del
      {133, 135, 137, 139}, {134, 136, 138, 140},                                      // F11 F12
  };
  for (const auto& set : named)
    for (int code : set) known.set(static_cast<std::size_t>(code));
  for (int f = 0; f < 10; ++f)  // F1-F10: plain 59, Shift 84, Ctrl 94, Alt 104 onwards
    for (int first : {59, 84, 94, 104}) known.set(static_cast<std::size_t>(first + f));
  known.set(scan::ShiftTab);
  for (int code = 16; code <= 25; ++code) known.set(static_cast<std::size_t>(code));    // Alt+Q..P
  for (int code = 30; code <= 38; ++code) known.set(static_cast<std::size_t>(code));    // Alt+A..L
  for (int code = 44; code <= 50; ++code) known.set(static_cast<std::size_t>(code));    // Alt+Z..M
  for (int code = 120; code <= 131; ++code) known.set(static_cast<std::size_t>(code));  // Alt+1..0, -, =
  return known;
}

constexpr std::uint64_t EscapeTimeoutMs = 25;

void CheckKeys(const std::vector<Key>& keys, const char* how) {
  static const std::bitset<256> known = KnownScanCodes();
  for (const Key& key : keys) {
    if (key.pasted && key.ch == 0 && key.wide == 0) Fail(std::string(how) + ": a pasted key without a character");
    if (key.pasted && key.ch != 0 && (key.ch < 0x20 || key.ch == 0x7F))
      Fail(std::string(how) + ": pasted control character " + std::to_string(key.ch));
    if (key.wide != 0) {
      // A typed character CP437 lacks: printable Unicode, nothing else with it.
      if (key.ch != 0 || key.scan != 0) Fail(std::string(how) + ": a wide key also carries a character or scan code");
      if (key.wide < 0xA0 || key.wide > 0x10FFFF || (key.wide >= 0xD800 && key.wide <= 0xDFFF))
        Fail(std::string(how) + ": wide key " + std::to_string(key.wide) + " is no printable character");
      if (UnicodeToCp437(key.wide)) Fail(std::string(how) + ": a wide key for a character CP437 has");
    } else if (key.ch != 0) {
      if (key.scan != 0) Fail(std::string(how) + ": a character key also carries a scan code");
      // LF is delivered as Enter (13) and DEL as Backspace (8).
      if (key.ch == 10 || key.ch == 127)
        Fail(std::string(how) + ": character " + std::to_string(key.ch) + " delivered as itself");
    } else if (!known.test(key.scan)) {
      Fail(std::string(how) + ": unknown scan code " + std::to_string(key.scan));
    }
  }
}

void Settle(KeyDecoder& decoder, const char* how) {
  if (auto deadline = decoder.Deadline()) decoder.Tick(*deadline);
  if (decoder.PendingBytes() != 0 || decoder.Deadline())
    Fail(std::string(how) + ": bytes still pending after Tick at the deadline");
}

}  // namespace

int FuzzKeyDecoder(const std::uint8_t* data, std::size_t size) {
  // The decoder as the terminal drives it, one byte per read at its own time.
  KeyDecoder live(EscapeTimeoutMs);
  // The same bytes cut into bursts wherever the escape timeout ran out
  // between two of them: each burst fed in one piece, then settled.
  std::vector<std::string> bursts(1);

  std::uint64_t now = 5000;
  std::uint64_t lastByte = now;  // the time the escape timeout runs from
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    std::uint8_t timing = data[i];
    std::uint8_t byte = data[i + 1];
    now += timing & 0x1Fu;
    if ((timing & 0x80u) != 0) {
      // A pending sequence gets its full time again; with nothing pending
      // there is no timeout to restart.
      if (live.PendingBytes() != 0) lastByte = now;
      live.Resume(now);
    }
    if (i > 0 && now >= lastByte + EscapeTimeoutMs && !bursts.back().empty()) bursts.emplace_back();
    live.Feed(byte, now);
    lastByte = now;
    bursts.back().push_back(static_cast<char>(byte));
  }
  Settle(live, "bytes one at a time");
  std::vector<Key> liveKeys = live.TakeAll();
  CheckKeys(liveKeys, "bytes one at a time");

  KeyDecoder pieces(EscapeTimeoutMs);
  std::vector<Key> pieceKeys;
  std::uint64_t at = 5000;
  for (const std::string& burst : bursts) {
    pieces.Feed(burst, at);
    // Past the timeout even with nothing pending, as the next byte of the
    // live decoder came: that also ends a sequence being skipped.
    pieces.Tick(at + EscapeTimeoutMs);
    Settle(pieces, "bursts in one piece");
    for (const Key& key : pieces.TakeAll()) pieceKeys.push_back(key);
    at += 1000;
  }
  CheckKeys(pieceKeys, "bursts in one piece");
  if (pieceKeys != liveKeys) Fail("the same bytes in one piece per burst gave other keys");
  return 0;
}

}  // namespace zv::fuzz
