// The colour-code interpreter must write exactly the characters StripCodes
// promises (the editors centre and pad text by that length), and no code may
// move the cursor off the 80 x 25 screen.
#include <string>
#include <string_view>

#include "console/color_text.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "targets/targets.h"

namespace zv::fuzz {
namespace {

struct Bench {
  Screen screen;
  ScriptedKeyboard keys;
  FakeClock clock;
  Machine machine{screen, keys, clock};
  std::string written;

  Bench(bool backtickCodes, int column, int row) {
    machine.BacktickCodesEnabled = backtickCodes;
    screen.MoveCursor(column, row);
    screen.SetWriteLog(&written);
  }
};

std::string Mode(bool backtickCodes) { return backtickCodes ? " (backtick codes on)" : " (backtick codes off)"; }

void CheckCursor(const Screen& screen, const char* writer, bool backtickCodes) {
  int column = screen.CursorColumn();
  int row = screen.CursorRow();
  if (column < 1 || column > Screen::Columns || row < 1 || row > Screen::Rows)
    Fail(std::string(writer) + " left the cursor at " + std::to_string(column) + "," + std::to_string(row) +
         Mode(backtickCodes));
}

void Check(std::string_view text, int column, int row, bool backtickCodes) {
  Bench emit(backtickCodes, column, row);
  const std::string expected = StripCodes(emit.machine, text);
  if (expected.size() > ColorTextLength)
    Fail("StripCodes gave " + std::to_string(expected.size()) + " characters" + Mode(backtickCodes));

  // EmitColorText either writes the text itself or hands it back unwritten.
  std::string handedBack = EmitColorText(emit.machine, text);
  if (!handedBack.empty() && !emit.written.empty())
    Fail("EmitColorText both wrote and handed back characters" + Mode(backtickCodes));
  if (emit.written + handedBack != expected)
    Fail("EmitColorText's characters differ from StripCodes" + Mode(backtickCodes));
  CheckCursor(emit.screen, "EmitColorText", backtickCodes);

  Bench write(backtickCodes, column, row);
  WriteColor(write.machine, text);
  if (write.written != expected) Fail("WriteColor's characters differ from StripCodes" + Mode(backtickCodes));
  CheckCursor(write.screen, "WriteColor", backtickCodes);
}

}  // namespace

int FuzzColorText(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int column = 1 + data[0] % Screen::Columns;
  int row = 1 + data[1] % Screen::Rows;
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  for (bool backtickCodes : {false, true}) Check(text, column, row, backtickCodes);
  return 0;
}

}  // namespace zv::fuzz
