#include "support/virtual_machine.h"

#include <cstdio>

namespace zv::test {

std::string VirtualMachine::Row(int row) const {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VirtualMachine::Dump() const {
  std::string out = "\n";
  for (int r = 1; r <= Screen::Rows; ++r) {
    char label[8];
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
    out += (attr & 0xF0) ? '*' : hex[attr & 0x0F];
  }
  return out;
}

}  // namespace zv::test
