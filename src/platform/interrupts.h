// Ways the program is ended from outside its own logic. Each is thrown where
// it is noticed and unwinds to main, so that every lock file held is removed
// and the terminal restored on the way out.
#pragma once

namespace zv {

// Ctrl+C pressed at a key read: exit code 255.
struct CtrlBreak {};

// SIGTERM, SIGHUP or SIGINT arrived.
struct Terminated {
  int signal = 0;
};

}  // namespace zv
