// What the program's screens, dialogs and editors reach the machine through.
#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace zv {

struct Machine {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  // Colour text console state: false until start-up turns the backtick codes on.
  bool BacktickCodesEnabled = false;
};

}  // namespace zv
