#include "platform/interrupts.h"

#include <csignal>
#include <exception>
#include <initializer_list>

namespace zv {
namespace {

volatile std::sig_atomic_t g_pendingSignal = 0;

}  // namespace

void NoteTerminatingSignal(int signal) noexcept { g_pendingSignal = signal; }

int PendingTerminatingSignal() noexcept { return g_pendingSignal; }

void ThrowIfTerminating() {
  int signal = g_pendingSignal;
  if (signal != 0 && std::uncaught_exceptions() == 0) throw Terminated{signal};
}

namespace {

sigset_t Stops() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, signal);
  return stops;
}

}  // namespace

StopsHeldBack::StopsHeldBack() noexcept {
  const sigset_t stops = Stops();
  sigprocmask(SIG_BLOCK, &stops, &previous_);
}

// A stop that came meanwhile is delivered here, before this returns.
StopsHeldBack::~StopsHeldBack() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

// A stop held back until now is delivered here, before this returns.
StopsLetThrough::StopsLetThrough() noexcept {
  const sigset_t stops = Stops();
  sigprocmask(SIG_UNBLOCK, &stops, &previous_);
}

StopsLetThrough::~StopsLetThrough() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zv
