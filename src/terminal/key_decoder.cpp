#include "terminal/key_decoder.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>

#include "platform/cp437.h"

namespace zv {
namespace {

constexpr std::uint8_t Esc = key::Escape;  // the key and the first byte of every sequence

// A sequence that has not ended after this many bytes is noise, not a key.
constexpr std::size_t MaxSequenceLength = 32;

// Keys without a character, and their BIOS scan codes alone and with each
// modifier. Where modifiers combine, Alt counts before Ctrl before Shift.
enum Named : int { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1, F12 = F1 + 11 };

struct ScanSet {
  std::uint8_t plain, shift, ctrl, alt;
};

// F1-F10 run on in each of their four sets.
constexpr ScanSet FunctionKey(int n) {
  auto at = [n](std::uint8_t first) { return static_cast<std::uint8_t>(first + n); };
  return {at(scan::F1), at(scan::ShiftF1), at(scan::CtrlF1), at(scan::AltF1)};
}

constexpr std::array<ScanSet, F12 + 1> kNamedScans = {{
    {scan::Up, scan::Up, scan::CtrlUp, scan::AltUp},
    {scan::Down, scan::Down, scan::CtrlDown, scan::AltDown},
    {scan::Left, scan::Left, scan::CtrlLeft, scan::AltLeft},
    {scan::Right, scan::Right, scan::CtrlRight, scan::AltRight},
    {scan::Home, scan::Home, scan::CtrlHome, scan::AltHome},
    {scan::End, scan::End, scan::CtrlEnd, scan::AltEnd},
    {scan::PgUp, scan::PgUp, scan::CtrlPgUp, scan::AltPgUp},
    {scan::PgDn, scan::PgDn, scan::CtrlPgDn, scan::AltPgDn},
    {scan::Ins, scan::Ins, scan::CtrlIns, scan::AltIns},
    {scan::Del, scan::Del, scan::CtrlDel, scan::AltDel},
    FunctionKey(0), FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4),
    FunctionKey(5), FunctionKey(6), FunctionKey(7), FunctionKey(8), FunctionKey(9),
    {scan::F11, scan::ShiftF11, scan::CtrlF11, scan::AltF11},
    {scan::F12, scan::ShiftF12, scan::CtrlF12, scan::AltF12},
}};

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The xterm modifier parameter: 1 + a bit set of Shift 1, Alt 2, Ctrl 4, Meta 8.
Modifiers FromParameter(int parameter) {
  int bits = parameter >= 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// What the bytes at the front of the pending input amount to.
struct Token {
  enum Kind { NeedMore, Skip, Char, NamedKey, Fixed, WideChar, PasteStart, PasteEnd } kind = Skip;
  std::size_t length = 0;
  std::uint8_t ch = 0;  // Char: the character; Fixed: the scan code
  int named = 0;        // NamedKey
  Modifiers mods{};
  bool endless = false;  // Skip: a sequence too long to be a key; its rest follows
  char32_t wide = 0;     // WideChar: a character CP437 lacks

  static Token More() { return {NeedMore, 0}; }
  static Token Drop(std::size_t n) { return {Skip, n}; }
  static Token Character(std::uint8_t c, std::size_t n) { return {Char, n, c}; }
  static Token Name(int key, Modifiers m, std::size_t n) { return {NamedKey, n, 0, key, m}; }
  static Token Scan(std::uint8_t scan, std::size_t n) { return {Fixed, n, scan}; }
  static Token AltCharacter(std::uint8_t c, std::size_t n) { return {Char, n, c, 0, Modifiers{false, true, false}}; }
  static Token Endless(std::size_t n) { return {Skip, n, 0, 0, {}, true}; }
  static Token Wide(char32_t c, std::size_t n) { return {WideChar, n, 0, 0, {}, false, c}; }
  static Token Marker(Kind paste, std::size_t n) { return {paste, n}; }
};

std::optional<Key> ToKey(const Token& t) {
  switch (t.kind) {
    case Token::Char:
      if (t.mods.alt) {
        if (auto scan = AltScan(t.ch)) return Key::Extended(*scan);
      }
      return Key::Char(t.ch);  // with Alt but no Alt code of its own: the key itself
    case Token::NamedKey: {
      const ScanSet& s = kNamedScans[static_cast<std::size_t>(t.named)];
      return Key::Extended(t.mods.alt ? s.alt : t.mods.ctrl ? s.ctrl : t.mods.shift ? s.shift : s.plain);
    }
    case Token::Fixed:
      return Key::Extended(t.ch);
    case Token::WideChar:
      return Key::Wide(t.wide);  // with Alt too: no Alt code of its own
    default:
      return std::nullopt;
  }
}

Token WithAlt(Token t, std::size_t extra) {
  t.mods.alt = true;
  t.length += extra;
  return t;
}

// A typed character with its code point known: CP437, or wide for a field
// that takes the system's own text.
Token FromCodePoint(char32_t code, std::size_t length) {
  if (auto byte = UnicodeToCp437(code)) return Token::Character(*byte, length);
  if (code >= 0xA0) return Token::Wide(code, length);
  return Token::Drop(length);  // a C1 control character
}

// A high byte that is no character of the terminal's encoding: a terminal
// that marks Alt by the eighth bit sent it for Alt with the key in its low
// seven bits. Anything else is noise.
Token EightBitMeta(std::uint8_t byte) {
  auto low = static_cast<std::uint8_t>(byte & 0x7Fu);
  if (AltScan(low)) return Token::AltCharacter(low, 1);
  return Token::Drop(1);
}

Token ParseUtf8(const std::uint8_t* p, std::size_t n) {
  std::uint8_t c = p[0];
  std::size_t length;
  char32_t code;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed second bytes: no overlong forms, no surrogates
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0Fu;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07u;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return EightBitMeta(c);
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= n) return Token::More();
    std::uint8_t b = p[k];
    bool valid = k == 1 ? (b >= low && b <= high) : (b & 0xC0) == 0x80;
    // A lead byte with no continuation byte after it was a byte of its own;
    // an overlong form or a surrogate is noise.
    if (!valid) return k == 1 && (b & 0xC0) != 0x80 ? EightBitMeta(c) : Token::Drop(k);
    code = (code << 6) | (b & 0x3Fu);
  }
  return FromCodePoint(code, length);
}

// A character of a multibyte encoding other than UTF-8, by the C library.
Token ParseLocaleMultibyte(const std::uint8_t* p, std::size_t n) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  std::size_t length = std::mbrtowc(&wide, reinterpret_cast<const char*>(p), n, &state);
  if (length == static_cast<std::size_t>(-2)) return n >= MB_LEN_MAX ? EightBitMeta(p[0]) : Token::More();
  if (length == static_cast<std::size_t>(-1) || length == 0) return EightBitMeta(p[0]);
  return FromCodePoint(static_cast<char32_t>(wide), length);
}

// A character: ASCII, or a character of the terminal's encoding turned into CP437.
Token ParseCharacter(const std::uint8_t* p, std::size_t n, const InputCharset& charset) {
  std::uint8_t c = p[0];
  if (c < 0x80) {
    if (c == 0) return Token::Drop(1);  // Ctrl+Space: nothing the program knows
    if (c == 10) return Token::Character(key::Enter, 1);
    if (c == 127) return Token::Character(key::Backspace, 1);
    return Token::Character(c, 1);
  }
  switch (charset.kind()) {
    case InputCharset::Kind::Utf8:
      return ParseUtf8(p, n);
    case InputCharset::Kind::SingleByte: {
      char32_t code = charset.High(c);
      return code >= 0xA0 ? FromCodePoint(code, 1) : EightBitMeta(c);
    }
    case InputCharset::Kind::Multibyte:
      return ParseLocaleMultibyte(p, n);
  }
  return Token::Drop(1);
}

bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Numeric parameters "n;m"; absent ones are -1. False for anything else
// (private markers, sub-parameters), which no key of ours uses.
bool ParseParameters(const std::uint8_t* p, std::size_t n, std::vector<int>& out) {
  out.assign(1, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == ';') {
      out.push_back(-1);
    } else if (p[i] >= '0' && p[i] <= '9') {
      int& v = out.back();
      v = v < 0 ? 0 : v;
      if (v < 100000) v = v * 10 + (p[i] - '0');
    } else {
      return false;
    }
  }
  return true;
}

int Parameter(const std::vector<int>& ps, std::size_t k, int fallback) {
  return k < ps.size() && ps[k] >= 0 ? ps[k] : fallback;
}

std::optional<int> CursorKey(std::uint8_t final) {
  switch (final) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F1 + 1;
    case 'R': return F1 + 2;
    case 'S': return F1 + 3;
    default: return std::nullopt;
  }
}

// ESC [ n ~ keys. The Linux console sends Shift+F1..F8 as its F13..F20
// (25~ .. 34~); it has no codes for Shift+F9 and Shift+F10, which arrive in
// the xterm form 20;2~ and 21;2~.
std::optional<int> TildeKey(int number, Modifiers& mods) {
  switch (number) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: case 12: case 13: case 14: case 15: return F1 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return F1 + 5 + (number - 17);
    case 23: return F1 + 10;
    case 24: return F1 + 11;
    default: break;
  }
  static constexpr int kLinuxShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kLinuxShifted[i] == number) {
      mods.shift = true;
      return F1 + i;
    }
  }
  return std::nullopt;
}

// p starts with ESC [ M: a mouse report of three values, each one byte (X10:
// 32 + the value) or, in the UTF-8 form of mode 1005, a UTF-8 character for
// a value above 95. A high byte that no continuation byte follows is X10's.
Token ParseMouseReport(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 3;
  for (int value = 0; value < 3; ++value) {
    if (i >= n) return Token::More();
    std::size_t width = 1;
    if (p[i] >= 0xC2 && p[i] <= 0xDF) {  // values up to 2047 take two bytes
      if (i + 1 >= n) return Token::More();
      if ((p[i + 1] & 0xC0) == 0x80) width = 2;
    }
    i += width;
  }
  return Token::Drop(i);
}

// p starts with ESC [.
Token ParseCsi(const std::uint8_t* p, std::size_t n) {
  if (n == 2) return Token::More();
  if (p[2] == '[') {  // Linux console F1-F5: ESC [ [ A .. E
    if (n == 3) return Token::More();
    std::uint8_t c = p[3];
    if (c >= 'A' && c <= 'E') return Token::Name(F1 + (c - 'A'), {}, 4);
    return IsFinal(c) ? Token::Drop(4) : Token::Drop(3);
  }
  if (p[2] == 'M') return ParseMouseReport(p, n);
  std::size_t i = 2;
  while (i < n && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
  std::size_t parametersEnd = i;
  while (i < n && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
  if (i == n) return n >= MaxSequenceLength ? Token::Endless(n) : Token::More();
  std::uint8_t final = p[i];
  // A byte that cannot be in the sequence ends it as broken; that byte starts afresh.
  if (!IsFinal(final)) return Token::Drop(i);
  std::size_t length = i + 1;

  std::vector<int> ps;
  if (parametersEnd != i || !ParseParameters(p + 2, parametersEnd - 2, ps) || ps.size() > 2)
    return Token::Drop(length);
  Modifiers mods = FromParameter(Parameter(ps, 1, 1));
  if (final == 'Z') return Token::Scan(scan::ShiftTab, length);
  if (final == '~') {
    if (ps.size() == 1 && ps[0] == 200) return Token::Marker(Token::PasteStart, length);
    if (auto key = TildeKey(Parameter(ps, 0, -1), mods)) return Token::Name(*key, mods, length);
    return Token::Drop(length);
  }
  if (auto key = CursorKey(final); key && Parameter(ps, 0, 1) == 1) return Token::Name(*key, mods, length);
  return Token::Drop(length);  // a well-formed sequence for a key we do not know: dropped whole
}

// p starts with ESC O: cursor and F1-F4 keys in application mode, and the
// keypad in application mode.
Token ParseSs3(const std::uint8_t* p, std::size_t n) {
  if (n == 2) return Token::More();
  std::size_t i = 2;
  while (i < n && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) ++i;
  if (i == n) return n >= MaxSequenceLength ? Token::Endless(n) : Token::More();
  std::uint8_t final = p[i];
  if (!IsFinal(final)) {
    if (i == 2) return Token::AltCharacter('O', 2);  // Alt+Shift+O
    return Token::Drop(i);
  }
  std::size_t length = i + 1;
  std::vector<int> ps;
  ParseParameters(p + 2, i - 2, ps);
  Modifiers mods = FromParameter(ps.back() >= 0 ? ps.back() : 1);
  if (auto key = CursorKey(final)) return Token::Name(*key, mods, length);
  if (final == 'M') return Token::Character(key::Enter, length);
  if (final >= 'p' && final <= 'y') return Token::Character(static_cast<std::uint8_t>('0' + (final - 'p')), length);
  static constexpr std::string_view kKeypad = "jklmnoX";
  static constexpr std::string_view kKeypadChars = "*+,-./=";
  if (std::size_t at = kKeypad.find(static_cast<char>(final)); at != std::string_view::npos)
    return Token::Character(static_cast<std::uint8_t>(kKeypadChars[at]), length);
  return Token::Drop(length);
}

Token Parse(const std::uint8_t* p, std::size_t n, const InputCharset& charset) {
  if (p[0] != Esc) return ParseCharacter(p, n, charset);
  if (n == 1) return Token::More();
  std::uint8_t b = p[1];
  if (b == '[') return ParseCsi(p, n);
  if (b == 'O') return ParseSs3(p, n);
  if (b == Esc) {
    // The Linux console sends Alt with a cursor or function key as ESC before its sequence.
    if (n == 2) return Token::More();
    if (p[2] == '[' || p[2] == 'O') {
      Token inner = p[2] == '[' ? ParseCsi(p + 1, n - 1) : ParseSs3(p + 1, n - 1);
      if (inner.kind == Token::PasteStart) return Token::Drop(inner.length + 1);  // no paste of ours
      if (inner.kind == Token::NeedMore || inner.kind == Token::Skip) {
        if (inner.kind == Token::Skip) inner.length += 1;
        return inner;
      }
      return WithAlt(inner, 1);
    }
    return Token::Character(Esc, 1);  // Escape, then whatever follows on its own
  }
  Token inner = ParseCharacter(p + 1, n - 1, charset);
  if (inner.kind == Token::NeedMore) return inner;
  if (inner.kind == Token::Skip) return Token::Drop(inner.length + 1);
  return WithAlt(inner, 1);
}

// Inside a paste: characters, and the end marker. Control characters (line
// breaks included) and every other sequence are dropped, so nothing pasted
// can act as a key.
Token ParsePasted(const std::uint8_t* p, std::size_t n, const InputCharset& charset) {
  static constexpr std::string_view kEnd = "\033[201~";
  if (p[0] == Esc) {
    std::size_t compared = std::min(n, kEnd.size());
    if (std::memcmp(p, kEnd.data(), compared) != 0) return Token::Drop(1);
    return compared < kEnd.size() ? Token::More() : Token::Marker(Token::PasteEnd, kEnd.size());
  }
  Token t = ParseCharacter(p, n, charset);
  if (t.kind == Token::Char && (t.mods.alt || t.ch < 0x20 || t.ch == 0x7F)) return Token::Drop(t.length);
  return t;
}

// What pending bytes mean when no more came in time.
Token Settle(const std::uint8_t* p, std::size_t n) {
  if (p[0] == Esc) {
    if (n == 1 || p[1] == Esc) return Token::Character(Esc, 1);
    if (n == 2 && (p[1] == '[' || p[1] == 'O')) return Token::AltCharacter(p[1], 2);
    if (n == 2 && p[1] >= 0x80) {  // ESC and an 8-bit Alt byte with nothing after it
      Token inner = EightBitMeta(p[1]);
      return inner.kind == Token::Skip ? Token::Drop(2) : WithAlt(inner, 1);
    }
  }
  // A lone lead byte that no continuation followed was a byte of its own.
  if (n == 1 && p[0] >= 0x80) return EightBitMeta(p[0]);
  return Token::Drop(n);  // a cut-off sequence or character
}

}  // namespace

void KeyDecoder::Process(bool timedOut) {
  while (!pending_.empty()) {
    if (skippingSequence_) {
      // The rest of an endless sequence: its parameter bytes and its end.
      std::uint8_t b = pending_.front();
      if (b >= 0x20 && b <= 0x3F) {
        pending_.erase(pending_.begin());
        continue;
      }
      skippingSequence_ = false;
      if (IsFinal(b)) pending_.erase(pending_.begin());
      continue;
    }
    Token t = inPaste_ ? ParsePasted(pending_.data(), pending_.size(), charset_)
                       : Parse(pending_.data(), pending_.size(), charset_);
    if (t.kind == Token::NeedMore) {
      if (!timedOut) return;
      t = inPaste_ ? Token::Drop(pending_.size()) : Settle(pending_.data(), pending_.size());
    }
    if (t.kind == Token::PasteStart) inPaste_ = true;
    if (t.kind == Token::PasteEnd) inPaste_ = false;
    if (auto key = ToKey(t)) keys_.push_back(inPaste_ ? Key::Pasted(*key) : *key);
    if (t.endless) skippingSequence_ = true;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(t.length));
  }
}

void KeyDecoder::Feed(std::uint8_t byte, std::uint64_t nowMs) {
  Tick(nowMs);
  pending_.push_back(byte);
  lastByteMs_ = nowMs;
  Process(false);
}

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t nowMs) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c), nowMs);
}

void KeyDecoder::Tick(std::uint64_t nowMs) {
  // The terminal never sent the paste's end marker: whatever comes this
  // much later was typed, however long the escape time.
  const bool pasteCutOff = inPaste_ && nowMs >= lastByteMs_ + PasteCutOffMs;
  if (nowMs < lastByteMs_ + escapeTimeoutMs_ && !pasteCutOff) return;
  skippingSequence_ = false;
  if (!pending_.empty()) Process(true);
  if (pasteCutOff) inPaste_ = false;
}

void KeyDecoder::Resume(std::uint64_t nowMs) {
  if (!pending_.empty()) lastByteMs_ = nowMs;
}

std::optional<std::uint64_t> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByteMs_ + (inPaste_ ? std::min(escapeTimeoutMs_, PasteCutOffMs) : escapeTimeoutMs_);
}

Key KeyDecoder::TakeKey() {
  if (keys_.empty()) throw std::logic_error("KeyDecoder::TakeKey without a key");
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::Remove(Key key) {
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    if (*it == key) {
      keys_.erase(it);
      return true;
    }
  }
  return false;
}

std::uint64_t KeyDecoder::EscapeTimeoutFrom(const char* escdelay) {
  if (escdelay == nullptr || *escdelay < '0' || *escdelay > '9') return DefaultEscapeTimeoutMs;
  char* end = nullptr;
  unsigned long long ms = std::strtoull(escdelay, &end, 10);
  if (*end != '\0') return DefaultEscapeTimeoutMs;
  // Bytes of one read always belong together, even with ESCDELAY=0.
  return std::clamp<unsigned long long>(ms, 1, MaxEscapeTimeoutMs);
}

InputCharset InputCharset::SingleByte(const std::array<char32_t, 128>& high) {
  InputCharset charset(Kind::SingleByte);
  charset.high_ = high;
  return charset;
}

InputCharset InputCharset::FromLocale() {
  const char* codeset = nl_langinfo(CODESET);
  std::string_view name = codeset != nullptr ? codeset : "";
  if (name == "UTF-8" || name == "ANSI_X3.4-1968" || name.empty()) return Utf8();
  if (MB_CUR_MAX > 1) return LocaleMultibyte();
  std::array<char32_t, 128> high{};
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::wint_t wide = std::btowc(b);
    high[static_cast<std::size_t>(b - 0x80)] = wide == WEOF ? 0 : static_cast<char32_t>(wide);
  }
  return SingleByte(high);
}

std::vector<Key> KeyDecoder::TakeAll() {
  std::vector<Key> all(keys_.begin(), keys_.end());
  keys_.clear();
  return all;
}

}  // namespace zv
