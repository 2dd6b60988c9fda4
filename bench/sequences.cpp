/*
 * Cuts a terminal's output into escape sequences and control bytes, skipping text, and reports
 * those that the named terminfo description cannot produce. The description is loaded with
 * setupterm just long enough to expand every string capability and a set of extended xterm-family
 * names into concrete sequences. Parameterized capabilities are expanded over the parameter ranges
 * the program can send, and sgr over all its flag combinations. The previous current terminal is
 * restored before comparing, and each unmatched sequence is reported once, in first-sent order.
 */
#include "sequences.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>

#include "terminal/capabilities.h"

namespace zv::bench {
namespace {

constexpr char Esc = '\033';

// The length of the escape sequence or control byte at output[at]; 0 for
// text (UTF-8 included).
std::size_t SequenceLength(std::string_view output, std::size_t at) {
  auto byte = static_cast<unsigned char>(output[at]);
  // Control bytes are one-byte sequences; printable ASCII and every byte from 0x80 up, which
  // covers UTF-8, count as text.
  if (byte != Esc) return byte < 0x20 || byte == 0x7F ? 1 : 0;
  std::size_t i = at + 1;
  if (i >= output.size()) return 1;
  char kind = output[i];
  if (kind == '[') {
    // Parameter and intermediate bytes lie in 0x20 to 0x3F and the first byte past them is the
    // final one, so "\033[12;5H" stops at 'H' with length 7; a sequence cut off by the end of
    // output is clamped to it.
    ++i;
    while (i < output.size() && output[i] >= 0x20 && output[i] <= 0x3F) ++i;
    return std::min(i + 1, output.size()) - at;
  }
  if (kind == ']') {  // an operating system command, up to BEL or ESC backslash
    std::size_t end = output.find_first_of("\a\033", i);
    if (end == std::string_view::npos) return output.size() - at;
    // An ESC terminator takes the byte after it, the backslash, as part of the sequence.
    return (output[end] == '\a' ? end + 1 : std::min(end + 2, output.size())) - at;
  }
  // Character-set designations and similar take one byte after the kind, so "\033(B" has length 3.
  if (std::string_view("()*+-./# %").find(kind) != std::string_view::npos) return std::min(i + 2, output.size()) - at;
  return 2;
}

std::vector<std::string> Split(std::string_view output) {
  std::vector<std::string> sequences;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t length = SequenceLength(output, at);
    if (length == 0) {
      ++at;
      continue;
    }
    sequences.emplace_back(output.substr(at, length));
    at += length;
  }
  return sequences;
}

void AddSequencesOf(const char* value, std::set<std::string>& defined) {
  // Null means the capability is absent, and -1 means the name is not a string capability; neither
  // adds anything.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (std::string& sequence : Split(WithoutPadding(value))) defined.insert(std::move(sequence));
}

// Every sequence the current description can produce: each capability's,
// a parameterized one with each parameter the program can give (positions
// up to 60 x 130, counts and colours up to 255, sgr's nine flags).
std::set<std::string> DefinedSequences() {
  std::set<std::string> defined;
  std::vector<const char*> names(strnames, strnames + STRCOUNT);
  // Extended capabilities of the xterm family that a program may send.
  for (const char* extended : {"BE", "BD", "PS", "PE", "XM", "Ms", "Se", "Ss", "E3", "TS", "fd", "fe", "rv", "xr"})
    names.push_back(extended);
  for (const char* name : names) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) continue;
    std::string_view text(value);
    if (text.find('%') == std::string_view::npos) {
      AddSequencesOf(value, defined);
    } else if (std::string_view(name) == "sgr") {
      // Each of the nine bits of flags feeds one sgr parameter as 0 or 1, giving 2^9 = 512
      // expansions.
      for (int flags = 0; flags < 512; ++flags) {
        auto f = [&](int bit) { return static_cast<long>((flags >> bit) & 1); };
        AddSequencesOf(tiparm(value, f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8)), defined);
      }
    } else if (text.find("%p3") != std::string_view::npos || text.find("%s") != std::string_view::npos ||
               text.find("%l") != std::string_view::npos) {
      continue;  // colour definitions, string parameters and the like, which the program never sends
    } else if (text.find("%p2") != std::string_view::npos) {
      // Two-parameter strings such as cursor positioning are tried at 61 × 131 = 7,991 pairs.
      for (long a = 0; a <= 60; ++a)
        for (long b = 0; b <= 130; ++b) AddSequencesOf(tiparm(value, a, b), defined);
    } else {
      for (long a = 0; a <= 255; ++a) AddSequencesOf(tiparm(value, a), defined);
    }
  }
  return defined;
}

}  // namespace

std::vector<std::string> SequencesOutsideDescription(const std::string& type, const std::string& output) {
  // Kept so that loading another type's description does not leave it as the current terminal.
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(type.c_str(), STDOUT_FILENO, &error) != OK) {
    set_curterm(before);
    throw std::runtime_error("no terminal description " + type);
  }
  std::set<std::string> defined = DefinedSequences();
  // The loaded description is freed once its sequences have been collected.
  del_curterm(cur_term);
  set_curterm(before);
  std::vector<std::string> outside;
  // The set answers membership, while the linear find keeps each reported sequence unique and in
  // first-sent order.
  for (const std::string& sequence : Split(output))
    if (!defined.contains(sequence) && std::find(outside.begin(), outside.end(), sequence) == outside.end())
      outside.push_back(sequence);
  return outside;
}

std::string Printable(const std::string& sequence) {
  std::string out;
  for (char c : sequence) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B)
      out += "\\E";
    else if (byte < 0x20)
      out += std::string("^") + static_cast<char>(byte + 0x40);
    else if (byte == 0x7F)
      out += "^?";
    else
      out += c;
  }
  return out;
}

}  // namespace zv::bench
