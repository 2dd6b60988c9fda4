// The entry point: answers --help and --version, and runs --check and
// --export, without touching the terminal; otherwise runs the program on the
// real terminal and turns every way out (quit, run-time error, Ctrl-Break, a
// signal) into a restored terminal and the right exit status.
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/runtime_error.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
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
void ReportOnStderr(const std::string& message) { std::cerr << zv::EscapeForTerminal(message) << '\n'; }

void NoteSignal(int signal) { zv::NoteTerminatingSignal(signal); }

// Without the terminal a signal is noted and ends the program between two
// lock holds, never inside one, so no lock file is left behind.
void NoteTerminatingSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Only as the first argument, like /DEBUG: a later "--version" is one of the
  // ignored arguments, not a request.
  if (!arguments.empty() && arguments[0] == "--help") {
    std::cout << zv::UsageText;
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    std::cout << "ZEROVIRO v1.10\n";
    return 0;
  }

  std::setlocale(LC_ALL, "");
  std::string programDir = ExecutableDirectory();
  if (!arguments.empty() && (arguments[0] == "--check" || arguments[0] == "--export")) {
    NoteTerminatingSignals();
    zv::SteadyClock clock;
    try {
      return *zv::RunReportMode(arguments, programDir, clock, std::cout, std::cerr);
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
    ReportOnStderr(std::string("zeroviro: ") + error.what());
    return 1;
  }
}
