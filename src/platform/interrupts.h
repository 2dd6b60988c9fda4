// Ways the program is ended from outside its own logic. Each is thrown where
// it is noticed and unwinds to main, so that every lock file held is removed
// and the terminal restored on the way out.
#pragma once

#include <signal.h>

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

// While one lives, the signals that stop the process (SIGTSTP from Ctrl+Z or
// kill, SIGTTIN, SIGTTOU) are held back; one that came meanwhile takes effect
// when the last of them ends. A process stopped while it holds a lock file
// would have the lock taken over by a game node after 3 s, and once resumed
// would write while the node holds it.
class StopsHeldBack {
 public:
  StopsHeldBack() noexcept;
  ~StopsHeldBack();
  StopsHeldBack(const StopsHeldBack&) = delete;
  StopsHeldBack& operator=(const StopsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

// While one lives, stops act again, one held back meanwhile at once: for the
// pauses of a wait for a lock, where this program holds none yet, since that
// wait can last as long as game nodes keep the file busy.
class StopsLetThrough {
 public:
  StopsLetThrough() noexcept;
  ~StopsLetThrough();
  StopsLetThrough(const StopsLetThrough&) = delete;
  StopsLetThrough& operator=(const StopsLetThrough&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace zv
