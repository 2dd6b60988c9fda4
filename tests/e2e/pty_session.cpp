/*
 * Runs a program on a pseudo-terminal and keeps a libvterm model of what a real terminal would
 * show, so tests can read its text, colours, cursor, modes and exit status. The constructor builds
 * the argument and environment arrays, opens the pty, and forks a child that takes the slave side
 * as its controlling terminal. It then sets up libvterm with callbacks that pass properties, bells
 * and the terminal's replies back to the session. Read is the one path for output: it drains the
 * non-blocking master into output_ and libvterm, then writes back any queued replies; Send, Pump,
 * WaitFor and WaitExit all go through it. Screen queries take a 1-based column and row and turn
 * them into libvterm's 0-based positions.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The parent's environment, copied and filtered in the constructor before fork().
extern char** environ;

namespace zv::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so a wait of 0.3 ms becomes a 1 ms poll rather than a 0 ms busy spin; a negative time
// left gives 0, and an overlong one is capped at INT_MAX.
int ToPollTimeout(Clock::duration d) {
  auto ms = std::chrono::ceil<Milliseconds>(d).count();
  if (ms < 0) return 0;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Locale and terminal-size variables are never inherited, so the program sees the same
// surroundings on every machine; TERM comes only from Options::environment.
bool DroppedFromEnvironment(std::string_view name) {
  return name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_") || name == "TERM" || name == "LINES" ||
         name == "COLUMNS";
}

// Returning 1 tells libvterm the damage was handled; the screen is read on demand, so nothing else
// is needed.
int ScreenDamage(VTermRect, void*) { return 1; }

int ScreenProperty(VTermProp property, VTermValue* value, void* user) {
  static_cast<PtySession*>(user)->OnProperty(property, value);
  return 1;
}

int ScreenBell(void* user) {
  static_cast<PtySession*>(user)->OnBell();
  return 1;
}

void TerminalOutput(const char* bytes, size_t length, void* user) {
  static_cast<PtySession*>(user)->OnTerminalOutput(bytes, length);
}

// Only damage, settermprop and bell are wired up; the user pointer given with these is the
// PtySession.
const VTermScreenCallbacks kScreenCallbacks = {
    ScreenDamage,    // damage
    nullptr,         // moverect
    nullptr,         // movecursor
    ScreenProperty,  // settermprop
    ScreenBell,      // bell
    nullptr,         // resize
    nullptr,         // sb_pushline
    nullptr,         // sb_popline
};

struct Rgb {
  int r, g, b;
};

// The ANSI colour index (0-15) nearest to a colour as libvterm holds it.
int AnsiIndex(const VTermScreen* screen, VTermState* state, VTermColor color) {
  if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx < 16) return color.indexed.idx;
  vterm_screen_convert_color_to_rgb(screen, &color);
  int best = 0;
  long bestDistance = LONG_MAX;
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_state_get_palette_color(state, i, &p);
    vterm_screen_convert_color_to_rgb(screen, &p);
    long dr = long{color.rgb.red} - p.rgb.red, dg = long{color.rgb.green} - p.rgb.green,
         db = long{color.rgb.blue} - p.rgb.blue;
    long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Swaps bit 0 and bit 2 and keeps bits 1 and 3, turning ANSI order into DOS order and back: ANSI
// 11 (1011) becomes 14 (1110), and ANSI 1, red, becomes DOS 4, red.
constexpr int SwapRedBlue(int color) { return (color & 0x0A) | ((color & 1) << 2) | ((color & 4) >> 2); }

}  // namespace

// Standard UTF-8 encoding of one code point, for example U+00E9 becoming the two bytes C3 A9.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const DosColor& color) {
  return os << "{fg " << color.foreground << ", bg " << color.background << (color.blink ? ", blink}" : "}");
}

std::ostream& operator<<(std::ostream& os, const ExitStatus& status) {
  if (status.exited) return os << "exit code " << status.code;
  return os << "killed by signal " << status.signal << " (" << strsignal(status.signal) << ")";
}

std::ostream& operator<<(std::ostream& os, const CursorState& cursor) {
  return os << "{column " << cursor.column << ", row " << cursor.row << (cursor.visible ? ", visible}" : ", hidden}");
}

// Everything the child needs is built before fork(); the argv and envp pointers point into
// argStrings and envStrings, so neither vector may grow once the pointers are taken.
PtySession::PtySession(Options options) : columns_(options.columns), rows_(options.rows) {
  // Everything the child needs is prepared before fork().
  std::vector<std::string> argStrings{options.program};
  argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    std::string_view name = entry.substr(0, entry.find('='));
    // A name given in options.environment overrides the inherited entry, which is skipped here.
    if (DroppedFromEnvironment(name) || options.environment.count(std::string(name)) != 0) continue;
    envStrings.emplace_back(entry);
  }
  for (const auto& [name, value] : options.environment)
    if (!value.empty()) envStrings.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  const char* directory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  // The slave's modes before the program touches them; TerminalRestored compares against these.
  tcgetattr(slave, &initialModes_);

  pid_ = fork();
  if (pid_ < 0) {
    int error = errno;
    close(master_);
    close(slave);
    throw std::runtime_error(std::string("fork: ") + std::strerror(error));
  }
  if (pid_ == 0) {
    close(master_);
    // Exit code 126 marks a failure while setting up the child, and 127 below marks a failed
    // execve, so neither can be mistaken for the program's own exit.
    if (login_tty(slave) != 0) _exit(126);  // own session, the pty as controlling terminal and stdio
    if (directory != nullptr && chdir(directory) != 0) _exit(126);
    if (options.fileSizeLimit) {
      rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.coreSizeLimit) {
      rlimit limit{};
      getrlimit(RLIMIT_CORE, &limit);
      // Capped at the hard limit, since raising the soft limit above it would make setrlimit fail.
      limit.rlim_cur = std::min(*options.coreSizeLimit, limit.rlim_max);
      if (setrlimit(RLIMIT_CORE, &limit) != 0) _exit(126);
    }
    // Groups, then gid, then uid: once the uid is dropped, the other two could no longer be
    // changed.
    if (options.user && (setgroups(0, nullptr) != 0 || setgid(options.user->gid) != 0 ||
                         setuid(options.user->uid) != 0))
      _exit(126);
    // A clean start: default signal handling, nothing blocked.
    for (int s = 1; s < NSIG; ++s)
      if (s != SIGKILL && s != SIGSTOP) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent keeps only the master, so once the child and its descendants close the slave, reads
  // on the master fail and Read marks the output closed.
  close(slave);
  // Non-blocking, so Read can drain until EAGAIN; close-on-exec, so later children do not hold the
  // pty open.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, TerminalOutput, this);  // answers to the program's queries
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, options.alternateScreen ? 1 : 0);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Resetting with hard set to 1 gives a blank screen in default modes before the first byte
  // arrives.
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // Only a child not yet reaped is killed; login_tty made it a session leader, so -pid_ reaches
  // its whole process group.
  if (pid_ > 0 && !status_) {
    kill(-pid_, SIGKILL);  // the program's whole process group
    kill(pid_, SIGKILL);
    int raw = 0;
    // Reaping here leaves no zombie behind; a wait interrupted by a signal is retried.
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

// Keeps only cursor visibility, alternate-screen state and title; every other property is ignored.
void PtySession::OnProperty(int property, const void* value) {
  const auto* v = static_cast<const VTermValue*>(value);
  switch (property) {
    case VTERM_PROP_CURSORVISIBLE:
      cursorVisible_ = v->boolean != 0;
      break;
    case VTERM_PROP_ALTSCREEN:
      altScreen_ = v->boolean != 0;
      break;
    case VTERM_PROP_TITLE:
      title_ = v->string != nullptr ? v->string : "";
      break;
    default:
      break;
  }
}

void PtySession::OnTerminalOutput(const char* bytes, std::size_t length) { replies_.append(bytes, length); }

// Gives up with an exception once DefaultTimeout has passed while the pty stays full.
void PtySession::Send(std::string_view bytes) {
  auto deadline = Clock::now() + DefaultTimeout;
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Both sides blocking in write would deadlock, so waiting output is drained before retrying.
    if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
      // The program is not reading; keep taking its output so it is not stuck writing.
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 10);
      Read();
      continue;
    }
    throw std::runtime_error(std::string("cannot send to the program: ") + std::strerror(errno));
  }
}

// Returns true when at least one byte came in; once the output is closed, it returns false without
// touching the fd.
bool PtySession::Read() {
  if (master_ < 0 || outputClosed_) return false;
  bool any = false;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      any = true;
      bytesReceived_ += static_cast<std::uint64_t>(n);
      output_.append(buffer, static_cast<std::size_t>(n));
      vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
      if (!replies_.empty()) {
        // Answers to the program's queries (cursor position and the like),
        // sent as a terminal would; they are a few bytes, so one write does.
        [[maybe_unused]] ssize_t written = write(master_, replies_.data(), replies_.size());
        replies_.clear();
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    // End of file or any other error ends reading for good, which WaitFor and WaitExit check.
    outputClosed_ = true;  // EIO: every slave side is closed, the program has gone
    break;
  }
  return any;
}

// Waits at most timeout for output, then reads whatever has come in.
void PtySession::Pump(Milliseconds timeout) {
  if (master_ < 0 || outputClosed_) return;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, ToPollTimeout(timeout)) > 0) Read();
}

// True when the program cannot be drawing just now; this reads /proc, so it depends on Linux.
bool PtySession::ProgramAsleep() const {
  if (status_) return true;
  std::ifstream statFile("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat;
  std::getline(statFile, stat);
  // The name in /proc/<pid>/stat may itself hold ')', so the last one ends it; the state letter
  // comes two characters after.
  std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return true;  // gone
  char state = stat[nameEnd + 2];
  if (state == 'Z' || state == 'X' || state == 'T' || state == 't') return true;  // it draws nothing more
  // Running or in disk wait counts as busy; only S, sleeping, is looked at further.
  if (state != 'S') return false;
  // Asleep, but not while waiting for the terminal to take its output.
  std::ifstream syscallFile("/proc/" + std::to_string(pid_) + "/syscall");
  std::string call;
  if (!(syscallFile >> call)) return true;  // not offered by this kernel: the state has to do
  if (call == "running") return false;
  // A sleep inside a write is the program waiting for the terminal, so it still has output to
  // give; a negative number means no system call, and counts as not asleep.
  long number = std::strtol(call.c_str(), nullptr, 10);
  return number >= 0 && number != SYS_write && number != SYS_writev && number != SYS_pwrite64 &&
         number != SYS_pwritev;
}

// Settled means the program is asleep, nothing new has arrived, and still nothing after yielding
// once.
bool PtySession::Settled() {
  if (!ProgramAsleep()) return false;
  if (Read()) return false;
  sched_yield();  // a last moment for output still on its way through the pty
  return !Read();
}

// Succeeds only when the predicate holds and the screen has settled, so a half-drawn screen that
// briefly matches does not count; on timeout or closed output it reports the predicate as it
// stands.
bool PtySession::WaitFor(const std::function<bool()>& predicate, Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    Read();
    bool holds = predicate();
    if (holds && Settled()) return true;
    if (master_ < 0 || outputClosed_) return predicate();
    auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return predicate();
    // While the state holds, look again soon for the program to finish drawing.
    Milliseconds step = holds ? Milliseconds{2} : Milliseconds{100};
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, ToPollTimeout(std::min<Clock::duration>(left, step)));
  }
}

bool PtySession::WaitForText(std::string_view text, Milliseconds timeout) {
  return WaitFor([&] { return ContainsText(text); }, timeout);
}

// Never blocks; status_ caches the result, so a later call does not wait on a pid already reaped.
bool PtySession::TryReap() {
  if (status_) return true;
  int raw = 0;
  pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r != pid_) return false;
  if (WIFEXITED(raw))
    status_ = ExitStatus::Code(WEXITSTATUS(raw));
  else if (WIFSIGNALED(raw))
    status_ = ExitStatus::Signal(WTERMSIG(raw));
  else
    return false;
  return true;
}

// Returns nullopt when the program is still running at the deadline; output keeps being read, so a
// program blocked writing can still finish.
std::optional<ExitStatus> PtySession::WaitExit(Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    Read();
    if (TryReap()) {
      Read();  // what it wrote last
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // No SIGCHLD here: look again after a short wait for output.
    if (master_ >= 0 && !outputClosed_) {
      pollfd p{master_, POLLIN, 0};
      poll(&p, 1, 10);
    } else {
      poll(nullptr, 0, 10);
    }
  }
}

// libvterm takes rows before columns; TIOCSWINSZ on the master updates the size the program reads
// from the pty.
void PtySession::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

// Signals only the main process, and nothing once it has been reaped, so a reused pid is never
// hit.
void PtySession::Kill(int signal) {
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

// Reads what is left, then closes the master so the program loses its terminal; every later read,
// send or mode query sees master_ as -1.
void PtySession::HangUp() {
  Read();
  if (master_ >= 0) close(master_);
  master_ = -1;
  outputClosed_ = true;
}

// The master's modes are the pty's modes, so this shows what the program left set; it throws after
// HangUp.
termios PtySession::TerminalModes() const {
  termios modes{};
  if (master_ < 0 || tcgetattr(master_, &modes) != 0)
    throw std::runtime_error("the terminal's modes cannot be read any more");
  return modes;
}

std::string PtySession::CellText(int column, int row) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  // Coordinates outside the screen give "", not a blank.
  if (column < 1 || column > columns_ || row < 1 || row > rows_ || !vterm_screen_get_cell(screen_, pos, &cell))
    return "";
  // An empty cell and a cell marked -1 both read as a single space.
  if (cell.chars[0] == 0 || cell.chars[0] == static_cast<uint32_t>(-1)) return " ";
  std::string text;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) text += Utf8(cell.chars[i]);
  return text;
}

// Always columns_ cells long, trailing blanks included.
std::string PtySession::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += CellText(column, row);
  return text;
}

bool PtySession::ContainsText(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

std::string PtySession::ScreenText() const {
  std::string all;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    // An all-blank row gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 1) all += '\n';
    all += line;
  }
  return all;
}

std::string PtySession::Dump() const {
  std::ostringstream out;
  out << "screen " << columns_ << " x " << rows_ << ", cursor " << Cursor() << (altScreen_ ? ", alternate" : "")
      << ":\n";
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    // Row numbers below 10 get a leading space so the bars line up.
    out << (row < 10 ? " " : "") << row << "|" << line << "\n";
  }
  return out.str();
}

DosColor PtySession::ColorAt(int column, int row) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen_, pos, &cell);
  VTermState* state = vterm_obtain_state(vterm_);
  // The terminal's defaults read as light grey on black, as on a DOS screen.
  int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : AnsiIndex(screen_, state, cell.fg);
  int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : AnsiIndex(screen_, state, cell.bg);
  if (cell.attrs.reverse) std::swap(fg, bg);
  // Bold lifts a dark foreground to its bright twin, as on 8-colour terminals; the background
  // keeps only its low three bits.
  if (cell.attrs.bold && fg < 8) fg += 8;
  return {SwapRedBlue(fg), SwapRedBlue(bg & 7), cell.attrs.blink != 0};
}

PtySession::CellLook PtySession::LookAt(int column, int row) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen_, pos, &cell);
  // The raw facts behind ColorAt: whether each colour is the terminal's default, and the bold
  // flag.
  return {VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), cell.attrs.bold != 0};
}

CursorState PtySession::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  // libvterm counts from 0; the result counts from 1, column first.
  return {pos.col + 1, pos.row + 1, cursorVisible_};
}

}  // namespace zv::e2e
