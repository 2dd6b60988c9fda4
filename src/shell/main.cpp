// The entry point: answers --help and --version without touching the
// terminal, then runs the program on the real terminal and turns every way
// out (quit, run-time error, Ctrl-Break, a signal) into a restored terminal
// and the right exit status.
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

constexpr const char* Usage =
    "Usage: zeroviro [/DEBUG]\n"
    "       zeroviro --help | --version\n"
    "\n"
    "Full-screen editor for the Varkhund II player database (VARKPLAY.DAT) and\n"
    "desecrations database (VARKCORP.DAT), safe to use while game nodes run.\n"
    "\n"
    "The data directory is read from ZEROVIRO.CFG in the current directory; when\n"
    "that file is missing, ZEROVIRO asks for the directory and writes it.\n"
    "\n"
    "  /DEBUG      allow the KARN Player # field to be edited (any case)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n";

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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Only as the first argument, like /DEBUG: a later "--version" is one of the
  // ignored arguments, not a request.
  if (!arguments.empty() && arguments[0] == "--help") {
    std::cout << Usage;
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    std::cout << "ZEROVIRO v1.10\n";
    return 0;
  }

  std::setlocale(LC_ALL, "");
  std::string programDir = ExecutableDirectory();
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
