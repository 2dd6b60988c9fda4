#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace zv {
namespace {

TEST(ScreenWriteLog, ReceivesEveryWrittenByteControlBytesIncludedAndStillPerformsThem) {
  Screen s;
  std::string log;
  s.SetWriteLog(&log);
  s.MoveCursor(5, 3);
  s.Write(std::string_view("ab\x08" "c\x07", 5));
  s.Write(static_cast<std::uint8_t>(0xC9));
  s.LineEnd();
  EXPECT_EQ(log, std::string("ab\x08" "c\x07\xC9\r\n", 8));
  EXPECT_EQ(s.RowText(3).substr(4, 4), "ac\xC9 ") << "the bytes are still performed";
  EXPECT_EQ(s.Beeps(), 1);
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 4);
}

TEST(ScreenWriteLog, OnlyWritesAreLoggedAndNullptrStopsLogging) {
  Screen s;
  std::string log = "kept:";
  s.SetWriteLog(&log);
  s.Put(1, 1, Cell{'x', 0x07});
  s.MoveCursor(10, 10);
  s.ClearToEndOfRow();
  s.Clear();
  s.Write('y');
  s.SetWriteLog(nullptr);
  s.Write("not logged");
  EXPECT_EQ(log, "kept:y") << "logging appends and sees nothing but Write";
}

}  // namespace
}  // namespace zv
