/*
 * Test helpers that read a Screen back as text. Row trims trailing blanks, Dump numbers every row,
 * and ForegroundRow maps each cell's colour to one character. RowIs builds the expected text and
 * attributes from spans, then walks columns 1 to Screen::Columns and reports the first cell that
 * differs. A text mismatch is reported before any attribute check on that cell.
 */
#include "support/virtual_machine.h"

#include <cstdio>

namespace zv::test {

std::string VirtualMachine::Row(int row) const {
  std::string text = screen.RowText(row);
  // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
  // string is erased and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VirtualMachine::Dump() const {
  std::string out = "\n";
  for (int r = 1; r <= Screen::Rows; ++r) {
    char label[8];
    // "%2d|" right-aligns the row number, as " 7|" or "25|", which fits the 8-byte buffer.
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + screen.RowText(r) + "|\n";
  }
  return out;
}

std::string ForegroundRow(const Screen& screen, int row) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int c = 1; c <= Screen::Columns; ++c) {
    std::uint8_t attr = screen.At(c, row).attr;
    // Any high-nibble bit (background or blink) gives '*'; otherwise the low nibble gives one hex
    // digit. For example, 0x0E gives 'E' and 0x1E gives '*'.
    out += (attr & 0xF0) ? '*' : hex[attr & 0x0F];
  }
  return out;
}

::testing::AssertionResult RowIs(const Screen& screen, int row, const std::vector<Span>& spans, int startColumn) {
  // Columns before startColumn are expected blank, with attribute -1, which means unchecked. For
  // example, startColumn 3 adds two such cells.
  std::string expectedText(static_cast<std::size_t>(startColumn - 1), ' ');
  std::vector<int> expectedAttr(static_cast<std::size_t>(startColumn - 1), -1);
  for (const Span& span : spans) {
    expectedText += span.text;
    expectedAttr.insert(expectedAttr.end(), span.text.size(), span.attr);
  }
  if (expectedText.size() > Screen::Columns) return ::testing::AssertionFailure() << "spans run past column 80";
  std::string actual = screen.RowText(row);
  for (int c = 1; c <= Screen::Columns; ++c) {
    std::size_t i = static_cast<std::size_t>(c - 1);
    // Past the last span every cell must be a blank, and its attribute is not checked.
    char want = i < expectedText.size() ? expectedText[i] : ' ';
    const Cell& cell = screen.At(c, row);
    if (static_cast<char>(cell.ch) != want)
      return ::testing::AssertionFailure() << "row " << row << " column " << c << ": text\n  is   [" << actual
                                           << "]\n  want [" << expectedText << "]";
    int attr = i < expectedAttr.size() ? expectedAttr[i] : -1;
    if (attr < 0) continue;
    // A blank compares only the 0x70 background bits. For example, a cell 0x17 passes against
    // 0x1E. Any other character needs the exact attribute byte.
    bool same = want == ' ' ? (cell.attr & 0x70) == (attr & 0x70) : cell.attr == attr;
    if (!same) {
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, "row %d column %d ('%c'): attribute %02X, want %02X", row, c, want,
                    cell.attr, static_cast<unsigned>(attr));
      return ::testing::AssertionFailure() << buffer << "\n  colours [" << ForegroundRow(screen, row) << "]";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace zv::test
