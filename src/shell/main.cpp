// The entry point: answers --help and --version, and runs the other shell
// modes (--check, --export, --set, --new-day), without touching the
// terminal; otherwise runs the program on the real terminal and turns every
// way out (quit, run-time error, Ctrl-Break, a signal) into a restored
// terminal and the right exit status.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/runtime_error.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "terminal/terminal.h"

namespace {

// The directory of the running executable, with its trailing "/".
std::string ExecutableDirectory() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "";
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// Every message for stderr goes out through here: a path or a terminal type
// from outside may hold control bytes, which must reach the terminal as
// visible escapes, never as a sequence it performs.
void ReportOnStderr(const std::string& message) { std::cerr << "zeroviro: " << zv::EscapeForTerminal(message) << '\n'; }

void NoteSignal(int signal) { zv::NoteTerminatingSignal(signal); }

// Without the terminal a signal is noted and ends the program between two
// lock holds, never inside one, so no lock file is left behind. (A stop is
// held back by each hold itself.)
void NoteTerminatingSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

// Real time for the shell modes. Its pauses come in the wait for a lock, where
// none is held, and in a write's wait for the directory to be quiet, before
// the record is read: either way nothing is written yet, so a terminating
// signal ends the program there at once (unwinding removes a lock of its
// own) rather than after the wait.
class ShellClock : public zv::SteadyClock {
 public:
  void Sleep(std::uint32_t ms) override {
    zv::ThrowIfTerminating();
    SteadyClock::Sleep(ms);
    zv::ThrowIfTerminating();
  }
};

// A standard descriptor closed at start would be given to the next file
// opened: a data file could become standard output and receive the export.
// /dev/null takes each closed one before anything is opened.
bool OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (open("/dev/null", O_RDWR) != fd) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenClosedStandardDescriptors()) {
    static const char message[] = "zeroviro: /dev/null cannot be opened for a closed standard descriptor\n";
    (void)!write(2, message, sizeof message - 1);
    return 71;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::setlocale(LC_ALL, "");
  std::string programDir = ExecutableDirectory();
  if (zv::ParseCommandLine(arguments).mode != zv::Mode::Editor) {
    NoteTerminatingSignals();
    ShellClock clock;
    try {
      return *zv::RunShellMode(arguments, programDir, clock, std::cout, std::cerr);
    } catch (const zv::Terminated& terminated) {
      zv::ExitBySignal(terminated.signal);
    }
  }
  zv::Screen screen;
  try {
    zv::Terminal terminal(screen);
    zv::Machine machine{screen, terminal.keyboard(), terminal.clock()};
    try {
      return zv::RunProgram(machine, arguments, programDir);
    } catch (const zv::RuntimeError& error) {
      terminal.Restore();
      ReportOnStderr(error.Message());
      return error.code;
    } catch (const zv::CtrlBreak&) {
      terminal.Restore();
      return 255;
    } catch (const zv::Terminated& terminated) {
      terminal.Restore();
      zv::ExitBySignal(terminated.signal);
    }
  } catch (const std::exception& error) {
    ReportOnStderr(error.what());
    return 1;
  }
}
