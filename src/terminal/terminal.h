// The real Linux terminal behind the machine model: renders a Screen with
// curses, reads and decodes the keyboard itself, follows window size changes
// and turns SIGTERM, SIGHUP, SIGINT and SIGQUIT into zv::Terminated exceptions
// thrown from the key and clock waits. Ctrl+Z and SIGTSTP suspend the program
// at its next key read or pause (the terminal put back, then taken over and
// redrawn on SIGCONT). SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL put the
// terminal back at once, by bytes prepared at start, and end the program by
// that signal, leaving no core file. Nothing outside src/terminal sees curses.
//
// Use:
//   setlocale(LC_ALL, "");
//   Terminal terminal(screen);        // takes over the tty
//   Machine machine{screen, terminal.keyboard(), terminal.clock()};
//   ... run; catch zv::Terminated t: terminal.Restore(); ExitBySignal(t.signal);
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace zv {

class Terminal {
 public:
  // Takes over the terminal: raw input, no echo, the alternate screen.
  // Throws std::runtime_error with a message for the user when standard input
  // or output is not a terminal or the terminal type is unusable; whatever it
  // had set by then is put back first.
  explicit Terminal(Screen& screen);
  ~Terminal();  // calls Restore()
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Puts the terminal back as it was found: modes, screen (without an
  // alternate screen: blank, in the terminal's own colours), cursor, signal
  // handling. Safe to call more than once.
  void Restore();

  // The key stream: shows the screen, then waits for a key. A window of 23
  // or 24 rows shows the rows that matter (see shown_rows.h); one smaller
  // than 80 x 23 shows a notice instead, and keys typed meanwhile, except
  // Ctrl+C, are discarded. Throws Terminated when a signal ends the program
  // or the terminal hangs up.
  Keyboard& keyboard();

  // Delay shows the screen and waits, keeping typed keys for later reads;
  // Ctrl+C typed meanwhile throws CtrlBreak at once. Sleep waits without
  // showing or reading keys. Both throw Terminated like the keyboard.
  Clock& clock();

  // Shows the Screen now, sending only what changed since it was last shown.
  void Present();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ends the process by the given signal, so that whoever started the program
// sees how it ended. Call after Restore().
[[noreturn]] void ExitBySignal(int signal);

}  // namespace zv
