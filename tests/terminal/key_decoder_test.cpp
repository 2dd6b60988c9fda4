#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zv {

void PrintTo(const Key& key, std::ostream* os) {
  if (key.pasted) *os << "Pasted ";
  if (key.ch != 0)
    *os << "Char(" << int{key.ch} << ")";
  else if (key.wide != 0)
    *os << "Wide(U+" << std::hex << static_cast<std::uint32_t>(key.wide) << std::dec << ")";
  else
    *os << "Extended(" << int{key.scan} << ")";
}

namespace {

Key C(int ch) { return Key::Char(static_cast<std::uint8_t>(ch)); }
Key X(int scan) { return Key::Extended(static_cast<std::uint8_t>(scan)); }
Key W(char32_t character) { return Key::Wide(character); }
Key P(int ch) { return Key::Pasted(C(ch)); }

// ISO 8859-1: every byte is the code point of its value.
InputCharset Latin1() {
  std::array<char32_t, 128> high{};
  for (std::size_t i = 0; i < high.size(); ++i) high[i] = static_cast<char32_t>(0x80 + i);
  return InputCharset::SingleByte(high);
}

// Bytes that arrive together, all at time 0. `now` are the keys that must be
// out at once; `later` the ones that only come when the Escape time is up.
struct Case {
  std::string bytes;
  std::vector<Key> now;
  std::vector<Key> later = {};
};

void Check(const std::vector<Case>& cases, InputCharset charset = InputCharset::Utf8()) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    KeyDecoder decoder(KeyDecoder::DefaultEscapeTimeoutMs, charset);
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(decoder.TakeAll(), c.now);
    decoder.Tick(decoder.EscapeTimeoutMs());
    EXPECT_EQ(decoder.TakeAll(), c.later);
    EXPECT_EQ(decoder.PendingBytes(), 0u);
    EXPECT_FALSE(decoder.Deadline().has_value());
  }
}

TEST(KeyDecoder, CharactersAsThemselves) {
  Check({
      {"a", {C('a')}},
      {"Z", {C('Z')}},
      {" ", {C(' ')}},
      {"\r", {C(13)}},
      {"\n", {C(13)}},
      {"\t", {C(9)}},
      {"\x7f", {C(8)}},
      {"\x08", {C(8)}},
      {"\x03", {C(3)}},
      {"\x01", {C(1)}},
      {std::string(1, '\0'), {}},
      {"ab\033[Ac", {C('a'), C('b'), X(72), C('c')}},
  });
}

// A character CP437 lacks comes as a wide key, which the DOS key stream
// passes over and only a field for the system's own text takes.
TEST(KeyDecoder, Utf8BecomesCp437OrWideOrIsRefused) {
  Check({
      {"\xc3\xa9", {C(0x82)}},           // é
      {"\xc3\x87", {C(0x80)}},           // Ç
      {"\xc2\xa3", {C(0x9C)}},           // £
      {"\xe2\x94\x80", {C(0xC4)}},       // ─
      {"\xe2\x96\x91", {C(0xB0)}},       // ░
      {"\xe2\x82\xac", {W(0x20AC)}},      // € has no CP437 form
      {"\xf0\x9f\x98\x80", {W(0x1F600)}}, // an emoji neither
      {"\xe6\x97\xa5", {W(0x65E5)}},      // 日
      {"\x1b\xc3\xb8", {W(0xF8)}},        // Alt+ø: ø, which has no Alt code
      {"\xe2\x98\xba", {W(0x263A)}},      // ☺ is shown for byte 1 but never typed as it
      {"\xc2\x85", {}},                  // a C1 control
      {"\xff", {}},                      // never valid
      {"\xc0\xaf", {}},                  // overlong "/"
      {"\xed\xa0\x80", {}},              // a surrogate
      {"\xe2\x94" "a", {C('a')}},        // a broken character does not take the next one
      {"\xe2\x94", {}},                  // cut off
      {"\xa9x", {C('x')}},               // a stray continuation byte
  });
}

TEST(KeyDecoder, ACtrlCTypedAheadIsTakenOutAndTheOtherKeysStay) {
  struct BreakCase {
    std::string bytes;
    bool taken;
    std::vector<Key> left;
  };
  const BreakCase cases[] = {
      {"ab\x03" "c", true, {C('a'), C('b'), C('c')}},
      {"\x03\x03", true, {C(3)}},
      {"\x1b[A\x03", true, {X(72)}},
      {"abc", false, {C('a'), C('b'), C('c')}},
      {"", false, {}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    KeyDecoder decoder;
    decoder.Feed(c.bytes, 0);
    EXPECT_EQ(decoder.Remove(C(CtrlBreakChar)), c.taken);
    EXPECT_EQ(decoder.TakeAll(), c.left);
  }
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  Check({
      {"\033[A", {X(72)}}, {"\033[B", {X(80)}}, {"\033[C", {X(77)}}, {"\033[D", {X(75)}},
      {"\033OA", {X(72)}}, {"\033OB", {X(80)}}, {"\033OC", {X(77)}}, {"\033OD", {X(75)}},
      {"\033[H", {X(71)}}, {"\033[F", {X(79)}}, {"\033OH", {X(71)}}, {"\033OF", {X(79)}},
      {"\033[1~", {X(71)}}, {"\033[7~", {X(71)}}, {"\033[4~", {X(79)}}, {"\033[8~", {X(79)}},
      {"\033[2~", {X(82)}}, {"\033[3~", {X(83)}}, {"\033[5~", {X(73)}}, {"\033[6~", {X(81)}},
      {"\033[1;2A", {X(72)}},  // Shift+Up is Up, as on the PC keyboard
      {"\033[Z", {X(15)}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  Check({
      {"\033OP", {X(59)}}, {"\033OQ", {X(60)}}, {"\033OR", {X(61)}}, {"\033OS", {X(62)}},
      {"\033[11~", {X(59)}}, {"\033[12~", {X(60)}}, {"\033[13~", {X(61)}}, {"\033[14~", {X(62)}},
      {"\033[15~", {X(63)}}, {"\033[17~", {X(64)}}, {"\033[18~", {X(65)}}, {"\033[19~", {X(66)}},
      {"\033[20~", {X(67)}}, {"\033[21~", {X(68)}}, {"\033[23~", {X(133)}}, {"\033[24~", {X(134)}},
      // Linux console
      {"\033[[A", {X(59)}}, {"\033[[B", {X(60)}}, {"\033[[C", {X(61)}}, {"\033[[D", {X(62)}},
      {"\033[[E", {X(63)}},
  });
}

TEST(KeyDecoder, ShiftedFunctionKeys) {
  Check({
      // xterm
      {"\033[1;2P", {X(84)}}, {"\033[1;2Q", {X(85)}}, {"\033[1;2R", {X(86)}}, {"\033[1;2S", {X(87)}},
      {"\033[15;2~", {X(88)}}, {"\033[17;2~", {X(89)}}, {"\033[18;2~", {X(90)}},
      {"\033[19;2~", {X(91)}}, {"\033[20;2~", {X(92)}}, {"\033[21;2~", {X(93)}},
      {"\033O2P", {X(84)}},  // older xterm
      // Linux console: its F13..F20
      {"\033[25~", {X(84)}}, {"\033[26~", {X(85)}}, {"\033[28~", {X(86)}}, {"\033[29~", {X(87)}},
      {"\033[31~", {X(88)}}, {"\033[32~", {X(89)}}, {"\033[33~", {X(90)}}, {"\033[34~", {X(91)}},
  });
}

TEST(KeyDecoder, AltKeys) {
  Check({
      {"\033q", {X(16)}}, {"\033w", {X(17)}}, {"\033e", {X(18)}}, {"\033r", {X(19)}},
      {"\033t", {X(20)}}, {"\033y", {X(21)}}, {"\033u", {X(22)}}, {"\033i", {X(23)}},
      {"\033o", {X(24)}}, {"\033p", {X(25)}}, {"\033a", {X(30)}}, {"\033s", {X(31)}},
      {"\033d", {X(32)}}, {"\033f", {X(33)}}, {"\033g", {X(34)}}, {"\033h", {X(35)}},
      {"\033j", {X(36)}}, {"\033k", {X(37)}}, {"\033l", {X(38)}}, {"\033z", {X(44)}},
      {"\033x", {X(45)}}, {"\033c", {X(46)}}, {"\033v", {X(47)}}, {"\033b", {X(48)}},
      {"\033n", {X(49)}}, {"\033m", {X(50)}},
      {"\033Y", {X(21)}}, {"\033C", {X(46)}}, {"\033N", {X(49)}},
      {"\0331", {X(120)}}, {"\0332", {X(121)}}, {"\0339", {X(128)}}, {"\0330", {X(129)}},
      {"\033O", {}, {X(24)}},  // Alt+Shift+O looks like the start of a sequence until time is up
      {"\033[1;3A", {X(152)}}, {"\033[1;3B", {X(160)}}, {"\033[1;9A", {X(152)}},
      {"\033\033[A", {X(152)}}, {"\033\033[B", {X(160)}}, {"\033\033OA", {X(152)}},
      // With no Alt code of their own, the key itself comes through.
      {"\033,", {C(',')}}, {"\033\r", {C(13)}}, {"\033\xc3\xa9", {C(0x82)}},
      {"\033\x03", {C(3)}},  // Ctrl+C is never lost
  });
}

TEST(KeyDecoder, OtherModifiedKeysGiveTheirBiosCodes) {
  Check({
      {"\033[1;5C", {X(116)}}, {"\033[1;5D", {X(115)}}, {"\033[1;3C", {X(157)}},
      {"\033[5;3~", {X(153)}}, {"\033[6;5~", {X(118)}}, {"\033[3;3~", {X(163)}},
      {"\033[1;5P", {X(94)}}, {"\033[1;3P", {X(104)}}, {"\033[24;2~", {X(136)}},
      {"\033\033[5~", {X(153)}}, {"\033\033[[A", {X(104)}},
  });
}

TEST(KeyDecoder, EscapeAloneOnlyWhenTimeIsUp) {
  Check({
      {"\033", {}, {C(27)}},
      {"\033\033", {}, {C(27), C(27)}},
      {"\033\033x", {C(27), X(45)}},
      {"x\033", {C('x')}, {C(27)}},
  });
}

TEST(KeyDecoder, UnknownOrBrokenSequencesNeverBecomeText) {
  Check({
      {"\033[200~", {}},
      {"\033[?1;2c", {}},
      {"\033[24;80R", {}},   // a cursor position report
      {"\033[1;2;3A", {}},
      {"\033[27;5;9~", {}},
      {"\033[I", {}},
      {"\033[99Xa", {C('a')}},
      {"\033[E", {}},        // keypad 5
      {"\033[[Z", {}},
      {"\033[1\033[A", {X(72)}},  // a cut-off sequence does not take the next key with it
      {"\033[1;", {}, {}},
      {"\033[" + std::string(40, '1') + "~x", {C('x')}},  // endless parameters are noise
  });
}

TEST(KeyDecoder, KeypadInApplicationMode) {
  Check({
      {"\033OM", {C(13)}}, {"\033Op", {C('0')}}, {"\033Oy", {C('9')}},
      {"\033Ok", {C('+')}}, {"\033Om", {C('-')}},
  });
}

// Bytes with their arrival times.
struct Timed {
  std::string bytes;
  std::uint64_t atMs;
};

std::vector<Key> DecodeTimed(const std::vector<Timed>& inputs, std::uint64_t escapeTimeoutMs) {
  KeyDecoder decoder(escapeTimeoutMs);
  for (const Timed& in : inputs) decoder.Feed(in.bytes, in.atMs);
  decoder.Tick(inputs.back().atMs + 1000);
  return decoder.TakeAll();
}

struct TimedCase {
  std::vector<Timed> inputs;
  std::vector<Key> keys;
};

void CheckTimed(const std::vector<TimedCase>& cases, std::uint64_t escapeTimeoutMs) {
  for (const TimedCase& c : cases) {
    std::string trace;
    for (const Timed& in : c.inputs) trace += ::testing::PrintToString(in.bytes) + "@" + std::to_string(in.atMs) + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(DecodeTimed(c.inputs, escapeTimeoutMs), c.keys);
  }
}

// An escape time of 25 ms, as a user may set with ESCDELAY.
TEST(KeyDecoder, EscapeTiming) {
  const std::vector<TimedCase> cases = {
      {{{"\033", 0}, {"x", 10}}, {X(45)}},
      {{{"\033", 0}, {"x", 24}}, {X(45)}},
      {{{"\033", 0}, {"x", 25}}, {C(27), C('x')}},
      {{{"\033", 0}, {"x", 400}}, {C(27), C('x')}},
      {{{"\033", 0}, {"[A", 10}}, {X(72)}},
      {{{"\033[", 0}, {"A", 10}}, {X(72)}},
      {{{"\033[1;", 0}, {"3A", 5}}, {X(152)}},
      {{{"\033", 100}, {"\033", 110}, {"[A", 120}}, {X(152)}},
      {{{"\033", 0}, {"\033", 30}}, {C(27), C(27)}},
      {{{"\033[", 0}, {"A", 30}}, {C('['), C('A')}},
      {{{"\033O", 0}, {"k", 30}}, {X(24), C('k')}},
      {{{"\xc3", 0}, {"\xa9", 30}}, {X(46)}},  // a lead byte left alone is 8-bit Alt+C
      {{{"\xc3", 0}, {"\xa9", 10}}, {C(0x82)}},
  };
  CheckTimed(cases, 25);
}

// A key sent a byte at a time over a slow link is still that key; only a
// pause longer than the default escape time splits it, and Escape alone
// still counts within about a tenth of a second.
TEST(KeyDecoder, SlowLinksKeepKeysWhole) {
  auto spaced = [](std::string_view bytes, std::uint64_t gap) {
    std::vector<Timed> inputs;
    for (std::size_t i = 0; i < bytes.size(); ++i) inputs.push_back({std::string(1, bytes[i]), i * gap});
    return inputs;
  };
  CheckTimed(
      {
          {spaced("\033[6~", 10), {X(81)}},
          {spaced("\033[6~", 30), {X(81)}},
          {spaced("\033[6~", 60), {X(81)}},
          {spaced("\033[1;3A", 60), {X(152)}},
          {spaced("\033o", 60), {X(24)}},
          {spaced("\xc3\xa9", 60), {C(0x82)}},
          {spaced("\033x", 99), {X(45)}},
          {spaced("\033x", 100), {C(27), C('x')}},
      },
      KeyDecoder::DefaultEscapeTimeoutMs);

  KeyDecoder decoder;
  decoder.Feed("\033", 1000);
  decoder.Tick(1099);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Tick(1100);
  EXPECT_EQ(decoder.TakeAll(), std::vector<Key>{C(27)});
}

TEST(KeyDecoder, EscapeTimeFromEscdelay) {
  struct EscdelayCase {
    const char* value;
    std::uint64_t ms;
  };
  const EscdelayCase cases[] = {
      {nullptr, 100}, {"", 100},     {"250", 250},    {"25", 25},   {"0", 1},
      {"x", 100},     {"-5", 100},   {"12ms", 100},   {" 50", 100}, {"99999999999999999999999", 10000},
  };
  for (const EscdelayCase& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    EXPECT_EQ(KeyDecoder::EscapeTimeoutFrom(c.value), c.ms);
    EXPECT_EQ(KeyDecoder(KeyDecoder::EscapeTimeoutFrom(c.value)).EscapeTimeoutMs(), c.ms);
  }
}

TEST(KeyDecoder, DeadlineTellsWhenToSettle) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Deadline().has_value());
  decoder.Feed("\033", 1000);
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 1000 + KeyDecoder::DefaultEscapeTimeoutMs);

  decoder.Tick(*decoder.Deadline() - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Tick(*decoder.Deadline());
  ASSERT_TRUE(decoder.HasKey());
  EXPECT_EQ(decoder.TakeKey(), C(27));
  EXPECT_FALSE(decoder.Deadline().has_value());

  decoder.Feed("\033[", 2000);
  decoder.Feed("1", 2080);  // each byte restarts the wait
  EXPECT_EQ(*decoder.Deadline(), 2080 + KeyDecoder::DefaultEscapeTimeoutMs);
  decoder.Feed("~", 2160);
  EXPECT_EQ(decoder.TakeAll(), std::vector<Key>{X(71)});
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(KeyDecoder, ResumeGivesAPendingSequenceItsTimeAgain) {
  // "x" and ESC were read together; the program then was busy for a while
  // before it asked for the next key, and the rest of the Up key came meanwhile.
  KeyDecoder decoder;
  decoder.Feed("x\033", 0);
  EXPECT_EQ(decoder.TakeKey(), C('x'));
  decoder.Resume(500);
  decoder.Feed("[A", 501);
  EXPECT_EQ(decoder.TakeAll(), std::vector<Key>{X(72)});
}

TEST(KeyDecoder, MouseReportsAreConsumedWhole) {
  Check({
      {"\033[M !!", {}},                           // X10: button and position as three bytes
      {"\033[M#&#X&a", {C('X'), C('&'), C('a')}},  // only three bytes belong to the report
      {"\033[M\xe0\xff\x80z", {C('z')}},           // positions past column 95 are high bytes
      {"\033[<0;12;5M", {}},                       // SGR press
      {"\033[<0;12;5m", {}},                       // SGR release
      {"\033[<35;200;40Mq", {C('q')}},             // SGR motion
      {"\033[32;12;5M", {}},                       // urxvt
      {"\033[M ", {}, {}},                         // cut off: dropped when time is up
      // Mode 1005: a value of 128 or more (32 + a position past 95) as a UTF-8 character.
      {"\033[M \xc2\x85%", {}},                // column 101, row 5
      {"\033[M \xc3\xa8\xc2\x90x", {C('x')}},  // column 200, row 112
      {"\033[M\xc2\x80\xdf\xbf!q", {C('q')}},  // motion with a button; the largest value
      {"\033[M \xc3!z", {C('z')}},             // X10's high byte with no continuation after it
      {"\033[M \xc2\x85", {}, {}},             // cut off after the column: dropped when time is up
      {"\033[M \xc2", {}, {}},                 // cut off inside a character
  });
}

// A terminal that marks Alt by the eighth bit: in UTF-8 the byte is no
// character of its own, so it is the Alt key; its UTF-8 form is a real letter
// (the dialogs read it as Alt where no text is typed).
TEST(KeyDecoder, EightBitAltKeys) {
  Check({
      {"\xef", {}, {X(24)}},                // Alt+O alone, once time is up
      {"\xefx", {X(24), C('x')}},
      {"\xe3\xf9", {X(46), X(21)}},         // Alt+C, Alt+Y
      {"\xee\r", {X(49), C(13)}},           // Alt+N, Enter
      {"\xcf", {}, {X(24)}},                // Alt+Shift+O
      {"\xb1", {X(120)}},                   // Alt+1
      {"\xc3\xaf", {C(0x8B)}},              // UTF-8 "ï": a letter
      {"\xc3\xaf\xef", {C(0x8B)}, {X(24)}},
      {"\033\xef", {}, {X(24)}},            // with an ESC prefix too
      {"\xa9", {}},                         // ")" with the eighth bit: no Alt code
  });
}

TEST(KeyDecoder, Latin1Input) {
  Check(
      {
          {"\xe9", {C(0x82)}},                  // é
          {"\xfc", {C(0x81)}},                  // ü
          {"\xc7" "a", {C(0x80), C('a')}},         // Ç
          {"\xef", {C(0x8B)}},                  // ï: a letter here, as typed
          {"\xa3", {C(0x9C)}},                  // £
          {"\xa4", {W(0xA4)}},                  // ¤ has no CP437 form
          {"\xc3\xa9", {W(0xC3), W(0xA9)}},     // two Latin-1 characters, not UTF-8
          {"\x85", {}},                         // a C1 control
          {"\033\xe9", {C(0x82)}},              // Alt+é: no Alt code, the letter
          {"\033[A\xe9", {X(72), C(0x82)}},
          {"\033[200~\xe9\xfc\033[201~", {P(0x82), P(0x81)}},
      },
      Latin1());
}

TEST(KeyDecoder, BracketedPasteIsTextOnly) {
  Check({
      {"\033[200~Two\nd7\033[201~", {P('T'), P('w'), P('o'), P('d'), P('7')}},
      {"\033[200~a\r\tb\x03\x1a\x7f\033[201~c", {P('a'), P('b'), C('c')}},
      {"\033[200~\xc3\xa9\xe2\x82\xac\xef\033[201~", {P(0x82), Key::Pasted(W(0x20AC))}},
      {"\033[200~\033[Ax\033[201~", {P('['), P('A'), P('x')}},  // no key inside a paste
      {"\033[200~\033[201~\033[A", {X(72)}},
      {"\033[201~q", {C('q')}},   // an end marker alone is nothing
      {"\033[200~Q", {P('Q')}},   // an end marker yet to come
  });
}

TEST(KeyDecoder, AnUnterminatedPasteEndsAfterTheCutOff) {
  KeyDecoder decoder;
  decoder.Feed("\033[200~ab", 0);
  decoder.Feed("c", 1500);
  EXPECT_TRUE(decoder.InPaste());
  decoder.Feed("d", 1500 + KeyDecoder::PasteCutOffMs);
  EXPECT_FALSE(decoder.InPaste());
  decoder.Feed("\033[A", 1500 + KeyDecoder::PasteCutOffMs + 5);
  EXPECT_EQ(decoder.TakeAll(), (std::vector<Key>{P('a'), P('b'), P('c'), C('d'), X(72)}));
}

// The cut-off is its own: a long escape time (ESCDELAY) does not stretch it.
TEST(KeyDecoder, AnUnterminatedPasteEndsAfterTheCutOffWhateverTheEscapeTime) {
  for (std::uint64_t escape : {std::uint64_t{1}, KeyDecoder::DefaultEscapeTimeoutMs, KeyDecoder::PasteCutOffMs,
                               std::uint64_t{5000}, KeyDecoder::MaxEscapeTimeoutMs}) {
    SCOPED_TRACE(escape);
    KeyDecoder decoder(escape);
    decoder.Feed("\033[200~ab", 0);
    decoder.Tick(KeyDecoder::PasteCutOffMs - 1);
    EXPECT_TRUE(decoder.InPaste());
    decoder.Tick(KeyDecoder::PasteCutOffMs);
    EXPECT_FALSE(decoder.InPaste());
    decoder.Feed("c", KeyDecoder::PasteCutOffMs + 1);
    EXPECT_EQ(decoder.TakeAll(), (std::vector<Key>{P('a'), P('b'), C('c')}));
  }
}

// Half an end marker when the paste is cut off is part of the paste.
TEST(KeyDecoder, APasteCutOffInsideItsEndMarkerDropsThatPart) {
  KeyDecoder decoder(5000);
  decoder.Feed("\033[200~ab\033[20", 0);
  EXPECT_EQ(decoder.Deadline(), std::optional<std::uint64_t>(KeyDecoder::PasteCutOffMs));
  decoder.Tick(KeyDecoder::PasteCutOffMs);
  EXPECT_FALSE(decoder.InPaste());
  EXPECT_EQ(decoder.PendingBytes(), 0u);
  decoder.Feed("x", KeyDecoder::PasteCutOffMs + 1);
  EXPECT_EQ(decoder.TakeAll(), (std::vector<Key>{P('a'), P('b'), C('x')}));
}

TEST(KeyDecoder, RemoveTakesOutTheFirstSuchKey) {
  KeyDecoder decoder;
  decoder.Feed("a\x03" "b\x03", 0);
  EXPECT_TRUE(decoder.Remove(C(3)));
  EXPECT_FALSE(decoder.Remove(C('z')));
  EXPECT_EQ(decoder.TakeAll(), (std::vector<Key>{C('a'), C('b'), C(3)}));
  EXPECT_FALSE(decoder.Remove(C(3)));
}

}  // namespace
}  // namespace zv
