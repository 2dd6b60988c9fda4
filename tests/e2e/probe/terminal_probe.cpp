// A small program that exercises the terminal backend without the shell, for
// the end-to-end tests: it shows every CP437 byte and every colour, then
// reports each key it reads until Escape.
//
// Layout (columns and rows from 1):
//   rows 1-8, columns 1-32   the bytes 0-255, 32 a row, light gray on black
//   column 80 of row 1 "A", column 80 of row 25 "Z"
//   rows 10-17, columns 1-16 "#" in foreground 0-15 on background 0-7
//   row 18                   "BLINK", yellow on blue, blinking
//   row 20                   "KEY <count> ch=<ch> scan=<scan>" for the last key
//   row 22                   "READY", or what a key asked for; the cursor at column 10
// Keys: h hides the cursor, s shows it, b beeps, p pauses 300 ms,
//       d pauses a minute, Escape ends.
#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/interrupts.h"
#include "platform/screen.h"
#include "terminal/terminal.h"

namespace {

void Say(zv::Screen& screen, int row, const std::string& text) {
  screen.SetAttribute(zv::MakeAttribute(zv::LightGray, zv::Black));
  screen.MoveCursor(1, row);
  screen.ClearToEndOfRow();
  screen.Write(text);
}

void Draw(zv::Screen& screen) {
  for (int b = 0; b < 256; ++b)
    screen.Put(1 + b % 32, 1 + b / 32, zv::Cell{static_cast<std::uint8_t>(b), zv::MakeAttribute(zv::LightGray, zv::Black)});
  screen.Put(80, 1, zv::Cell{'A', zv::MakeAttribute(zv::LightGray, zv::Black)});
  screen.Put(80, 25, zv::Cell{'Z', zv::MakeAttribute(zv::LightGray, zv::Black)});
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) screen.Put(1 + fg, 10 + bg, zv::Cell{'#', zv::MakeAttribute(fg, bg)});
  screen.SetAttribute(zv::MakeAttribute(zv::Yellow, zv::Blue, true));
  screen.MoveCursor(1, 18);
  screen.Write("BLINK");
  Say(screen, 20, "KEY 0");
}

void Run(zv::Screen& screen, zv::Terminal& terminal) {
  Draw(screen);
  Say(screen, 22, "READY");
  screen.MoveCursor(10, 22);
  for (int count = 1;; ++count) {
    zv::Key key = terminal.keyboard().ReadKey();
    Say(screen, 20, "KEY " + std::to_string(count) + " ch=" + std::to_string(key.ch) + " scan=" + std::to_string(key.scan));
    if (key == zv::Key::Char(27)) return;
    switch (key.ch) {
      case 'h': screen.SetCursorVisible(false); break;
      case 's': screen.SetCursorVisible(true); break;
      case 'b': screen.Write(7); break;
      case 'p':
        Say(screen, 22, "PAUSE");
        terminal.clock().Delay(300);
        Say(screen, 22, "PAUSED");
        break;
      case 'd':
        Say(screen, 22, "DELAY");
        terminal.clock().Delay(60000);
        Say(screen, 22, "DELAYED");
        break;
      default: break;
    }
    screen.MoveCursor(10, 22);
  }
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  std::printf("probe: started\n");
  zv::Screen screen;
  try {
    zv::Terminal terminal(screen);
    try {
      Run(screen, terminal);
    } catch (const zv::Terminated& t) {
      terminal.Restore();
      std::fprintf(stderr, "probe: ended by signal %d\n", t.signal);
      zv::ExitBySignal(t.signal);
    } catch (const zv::CtrlBreak&) {
      terminal.Restore();
      std::printf("probe: Ctrl-Break\n");
      return 255;
    }
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("probe: finished\n");
  return 0;
}
