// A program running in a pseudo-terminal, with its output read back through
// libvterm the way a sysop's terminal would show it: text, DOS colours,
// cursor, title, alternate screen. For end-to-end tests of the real program.
//
//   PtySession::Options options;
//   options.program = ZEROVIRO_BINARY;
//   options.workingDirectory = dir.path();
//   PtySession app(options);
//   ASSERT_TRUE(app.WaitForText("Select")) << app.Dump();
//   app.Send("3");
//   EXPECT_EQ(app.WaitExit(), ExitStatus::Code(0));
//
// Rows and columns count from 1, as on the program's own Screen. Waits pump
// the program's output until the state holds or the timeout passes; there
// are no fixed pauses. Output arrives in pieces, so a wait also lets the
// program settle: it returns once the state holds, the program is asleep
// (waiting for a key, in a pause) and all its output has been read, so the
// screen checked afterwards is the whole screen, not half a redraw. On destruction the program (and its process group) is
// killed if it is still running.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zv::e2e {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds DefaultTimeout{5000};

// A cell's colours in DOS terms: foreground 0-15, background 0-7, blink.
struct DosColor {
  int foreground = 7;
  int background = 0;
  bool blink = false;
  bool operator==(const DosColor&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DosColor& color);

// How the program ended: an exit code, or the signal that killed it.
struct ExitStatus {
  bool exited = false;
  int code = 0;    // when exited
  int signal = 0;  // when killed by a signal
  static ExitStatus Code(int code) { return {true, code, 0}; }
  static ExitStatus Signal(int signal) { return {false, 0, signal}; }
  bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ExitStatus& status);

struct CursorState {
  int column = 1;
  int row = 1;
  bool visible = true;
  bool operator==(const CursorState&) const = default;
};
std::ostream& operator<<(std::ostream& os, const CursorState& cursor);

class PtySession {
 public:
  struct Options {
    std::string program;                  // path of the executable
    std::vector<std::string> arguments;   // not counting the program itself
    std::string workingDirectory;         // empty: the test's own
    // Added to the test's own environment, from which LANG, LANGUAGE, LC_*,
    // TERM, LINES and COLUMNS are removed first. An empty value leaves the
    // variable out altogether.
    std::map<std::string, std::string> environment = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    int columns = 80;
    int rows = 25;
    // Applied in the child just before the program starts, for tests of
    // failures a test process cannot otherwise bring about as root:
    // the file-size limit (RLIMIT_FSIZE, soft and hard), and a user to run
    // as (groups dropped; only a program started by root can switch).
    std::optional<rlim_t> fileSizeLimit;
    // The core-file size limit (RLIMIT_CORE, the soft one; at most the hard
    // one the test runs under), so that a test can see none is written.
    std::optional<rlim_t> coreSizeLimit;
    // False: the terminal ignores the switch to its alternate screen, as GNU
    // screen does by default (altscreen off).
    bool alternateScreen = true;
    struct User {
      uid_t uid;
      gid_t gid;
    };
    std::optional<User> user;
  };

  // Starts the program; throws std::runtime_error when that fails. (A
  // program that cannot be executed shows as exit code 127.)
  explicit PtySession(Options options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes at the program's keyboard.
  void Send(std::string_view bytes);

  // Reads output until predicate() holds and the program has settled (see
  // above); false when the timeout passes or no more output can come and it
  // still does not hold. A state that holds while the program never settles
  // counts at the timeout.
  bool WaitFor(const std::function<bool()>& predicate, Milliseconds timeout = DefaultTimeout);
  bool WaitForText(std::string_view text, Milliseconds timeout = DefaultTimeout);  // on any one row
  // Reads whatever output is there now, waiting at most timeout for the first of it.
  void Pump(Milliseconds timeout = Milliseconds{0});

  // The screen as shown now.
  std::string RowText(int row) const;                 // UTF-8, the full width (blanks included)
  std::string CellText(int column, int row) const;    // UTF-8 of one cell; " " for an empty one
  bool ContainsText(std::string_view text) const;     // on any one row
  std::string ScreenText() const;                     // rows without trailing blanks, joined by "\n"
  std::string Dump() const;                           // numbered rows, for failure messages
  // The DOS colours a cell shows in. Indexed and RGB colours are mapped to
  // the nearest of the 16; bold turns a dark foreground bright (as terminals
  // with 8 colours show it) and reverse video swaps foreground and background.
  DosColor ColorAt(int column, int row) const;
  // How a cell got its look: colours left to the terminal's defaults (which a
  // sysop's theme decides), and the attributes that stand in for colours.
  struct CellLook {
    bool defaultForeground = false;
    bool defaultBackground = false;
    bool bold = false;
  };
  CellLook LookAt(int column, int row) const;
  CursorState Cursor() const;
  std::string Title() const { return title_; }
  bool AltScreen() const { return altScreen_; }
  int Bells() const { return bells_; }
  std::uint64_t BytesReceived() const { return bytesReceived_; }
  // Every byte the program has written to the terminal so far, as sent.
  const std::string& Output() const { return output_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // The terminal's modes as the program left them, and as they were before it started.
  termios TerminalModes() const;
  const termios& InitialModes() const { return initialModes_; }

  // Changes the window size; the program gets SIGWINCH.
  void Resize(int columns, int rows);
  // Sends a signal to the program.
  void Kill(int signal);
  // Closes the terminal's master side: the program sees a hang-up.
  void HangUp();
  // Waits for the program to end, reading its output meanwhile; nullopt on timeout.
  std::optional<ExitStatus> WaitExit(Milliseconds timeout = DefaultTimeout);
  pid_t Pid() const { return pid_; }
  bool Running() const { return !status_.has_value(); }

  // Used by libvterm's callbacks.
  void OnProperty(int property, const void* value);
  void OnBell() { ++bells_; }
  void OnTerminalOutput(const char* bytes, std::size_t length);

 private:
  bool Read();  // true if output came
  bool ProgramAsleep() const;
  bool Settled();
  bool TryReap();

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  bool outputClosed_ = false;
  int columns_;
  int rows_;
  termios initialModes_{};
  std::uint64_t bytesReceived_ = 0;
  std::string output_;
  std::string title_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
  std::string replies_;  // what the terminal answers the program, sent after each read
};

// UTF-8 encoding of one code point.
std::string Utf8(char32_t codePoint);

}  // namespace zv::e2e
