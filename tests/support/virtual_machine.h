// The machine model with a scripted keyboard and a fake clock, for tests that
// run the program's screens without a terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace zv::test {

struct VirtualMachine {
  Screen screen;
  ScriptedKeyboard keys;
  FakeClock clock;
  Machine machine{screen, keys, clock};

  // Text of a row with trailing blanks removed.
  std::string Row(int row) const;
  // Attribute of one cell.
  std::uint8_t AttrAt(int column, int row) const { return screen.At(column, row).attr; }
  // All 25 rows, numbered, for failure messages.
  std::string Dump() const;
};

// A row's colours as one character per cell: the foreground as a hex digit,
// so "EEEEFFFF" reads as four Yellow cells then four White ones. Cells with a
// background other than Black or with blink show as "*".
std::string ForegroundRow(const Screen& screen, int row);

// One run of text in one attribute, for golden rows.
struct Span {
  std::string text;
  std::uint8_t attr;
};

// One golden row's spans after another's.
inline std::vector<Span> operator+(std::vector<Span> a, const std::vector<Span>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Whether row holds exactly these spans from startColumn on, with nothing but
// blanks before and after them. Blanks are compared by background only, since
// their foreground cannot be seen.
::testing::AssertionResult RowIs(const Screen& screen, int row, const std::vector<Span>& spans, int startColumn = 1);

}  // namespace zv::test
