// Ways the program is ended from outside its own logic. Each is thrown where
// it is noticed and unwinds to main, so that every lock file held is removed
// and the terminal restored on the way out.
#pragma once

namespace zv {

// Ctrl+C pressed at a key read or during a pause: exit code 255.
struct CtrlBreak {};

// SIGTERM, SIGHUP, SIGINT or SIGQUIT arrived.
struct Terminated {
  int signal = 0;
};

// A terminating signal that has arrived and not yet ended the program (0:
// none). Whoever catches the signals notes it here from the handler (a plain
// store, safe there); a loop that retries a system call a signal interrupted
// asks ThrowIfTerminating first, so that no retry outlives a signal meant to
// end the program.
void NoteTerminatingSignal(int signal) noexcept;
int PendingTerminatingSignal() noexcept;
// Throws Terminated when a terminating signal is pending (never while
// another exception is unwinding).
void ThrowIfTerminating();

}  // namespace zv
