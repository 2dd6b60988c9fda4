#include "platform/interrupts.h"

#include <csignal>
#include <exception>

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

}  // namespace zv
