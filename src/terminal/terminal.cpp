#include "terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/cp437.h"
#include "platform/interrupts.h"
#include "platform/locale_text.h"
#include "terminal/capabilities.h"
#include "terminal/colors.h"
#include "terminal/glyphs.h"
#include "terminal/key_decoder.h"
#include "terminal/notice.h"
#include "terminal/private_modes.h"
#include "terminal/shown_rows.h"

namespace zv {
namespace {

// Set by the signal handlers; the write end of the self-pipe wakes a poll().
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_wakeFd = -1;
bool g_inUse = false;  // curses and the handlers are process-wide: one Terminal at a time

void Wake() {
  int fd = g_wakeFd;
  if (fd < 0) return;
  char byte = 0;
  [[maybe_unused]] ssize_t written = write(fd, &byte, 1);
}

extern "C" void OnTerminatingSignal(int signal) {
  int savedErrno = errno;
  if (g_signal == 0) g_signal = signal;
  NoteTerminatingSignal(g_signal);  // for the retry loops outside the terminal
  Wake();
  errno = savedErrno;
}

extern "C" void OnStop(int) {
  int savedErrno = errno;
  g_suspend = 1;
  Wake();
  errno = savedErrno;
}

extern "C" void OnWindowChange(int) {
  int savedErrno = errno;
  g_resized = 1;
  Wake();
  errno = savedErrno;
}

constexpr std::array<int, 4> kTerminatingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Signals of a fault (or sent as if there were one): they end the program at
// once, in whatever it was doing, by the crash path below.
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe.
void WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that is gone needs no modes put back
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void SendToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  WriteAll(bytes.data(), bytes.size());
}

// Ends the process by the signal's default action, so that whoever started
// the program sees how it ended; a signal whose default is a core file (a
// crash, SIGQUIT) leaves none in the sysop's directory. Async-signal-safe.
[[noreturn]] void EndByDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is not to end the process
}

// The crash path. Its handler may not ask curses, allocate or take a lock:
// while the terminal is taken over, g_crashBytes hold what puts the screen
// and the modes back (prepared at start) and g_crashModes the terminal's
// modes as found. A lock file the program held stays for the next program to
// take over, as after any other sudden end.
volatile std::sig_atomic_t g_takenOver = 0;
std::array<char, 1024> g_crashBytes{};
std::size_t g_crashLength = 0;
termios g_crashModes{};

extern "C" void OnCrash(int signal) {
  if (g_takenOver != 0) {
    g_takenOver = 0;
    WriteAll(g_crashBytes.data(), g_crashLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_crashModes);
  }
  EndByDefaultAction(signal);
}

void PrepareCrashPath(std::string_view bytes, const termios& modes) {
  g_takenOver = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // Cut short, the bytes could leave a sequence open; then only the modes.
  g_crashLength = bytes.size() <= g_crashBytes.size() ? bytes.size() : 0;
  std::copy_n(bytes.data(), g_crashLength, g_crashBytes.data());
  g_crashModes = modes;
}

void ArmCrashPath(bool armed) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_takenOver = armed ? 1 : 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

std::uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
}

int PollTimeout(std::uint64_t ms) { return ms > INT_MAX ? INT_MAX : static_cast<int>(ms); }

// TERM as it can stand in a message: its control bytes (the 8-bit ones
// included) would act on the terminal the message is read on.
std::string Printable(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0' && out.size() < 64; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    out += byte < 0x20 || byte >= 0x7F ? '?' : *p;
  }
  return out;
}

chtype LineCharacter(LineGlyph glyph) {
  switch (glyph) {
    case LineGlyph::HLine: return ACS_HLINE;
    case LineGlyph::VLine: return ACS_VLINE;
    case LineGlyph::ULCorner: return ACS_ULCORNER;
    case LineGlyph::URCorner: return ACS_URCORNER;
    case LineGlyph::LLCorner: return ACS_LLCORNER;
    case LineGlyph::LRCorner: return ACS_LRCORNER;
    case LineGlyph::LTee: return ACS_LTEE;
    case LineGlyph::RTee: return ACS_RTEE;
    case LineGlyph::TTee: return ACS_TTEE;
    case LineGlyph::BTee: return ACS_BTEE;
    case LineGlyph::Plus: return ACS_PLUS;
    case LineGlyph::Block: return ACS_BLOCK;
    case LineGlyph::Board: return ACS_BOARD;
    case LineGlyph::CheckerBoard: return ACS_CKBOARD;
    case LineGlyph::Bullet: return ACS_BULLET;
    case LineGlyph::Diamond: return ACS_DIAMOND;
    case LineGlyph::Degree: return ACS_DEGREE;
    case LineGlyph::PlusMinus: return ACS_PLMINUS;
    case LineGlyph::LessEqual: return ACS_LEQUAL;
    case LineGlyph::GreaterEqual: return ACS_GEQUAL;
    case LineGlyph::Pi: return ACS_PI;
    case LineGlyph::Sterling: return ACS_STERLING;
    case LineGlyph::LeftArrow: return ACS_LARROW;
    case LineGlyph::RightArrow: return ACS_RARROW;
    case LineGlyph::UpArrow: return ACS_UARROW;
    case LineGlyph::DownArrow: return ACS_DARROW;
    case LineGlyph::None: break;
  }
  return ' ';
}

}  // namespace

struct Terminal::Impl {
  struct Keys : Keyboard {
    explicit Keys(Impl& impl) : owner(impl) {}
    Key NextKey() override { return owner.NextKey(); }
    bool TakeBreak() override { return owner.TakeBreak(); }
    Impl& owner;
  };

  struct RealClock : Clock {
    explicit RealClock(Impl& impl) : owner(impl) {}
    void Delay(std::uint32_t ms) override {
      owner.Present();
      owner.Wait(ms, true);
    }
    std::uint64_t NowMs() override { return MonotonicMs(); }
    // The lock wait's polling: no key acts here, and no suspension, whose
    // stopped time would count as the other program's lock going stale.
    void Sleep(std::uint32_t ms) override { owner.Wait(ms, false); }
    Impl& owner;
  };

  explicit Impl(Screen& s) : screen(s) {}
  ~Impl() { Restore(); }  // also when Start throws half-way
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void Start();
  void CatchSignals();
  void ReleaseSignals();
  void StartCurses(const char* type);
  void LeaveScreen();
  void Restore();
  void Present();
  Key NextKey();
  bool TakeBreak();
  // A pause (keys read meanwhile are kept; Ctrl+C ends the program, Ctrl+Z
  // suspends it) or, without keys, a plain wait.
  void Wait(std::uint32_t ms, bool readKeys);
  void ActOnControlKeys();
  void Suspend();

  void CheckSignals() const;
  void FollowWindowSize();
  bool TooSmall() const { return LINES < MinimumTerminalRows || COLS < Screen::Columns; }
  void ShowNotice();
  void DrawCell(int row, int column, Cell cell);
  void ShowCursor(bool visible);
  void ReadInput();
  bool DiscardKeys();  // true if Ctrl+C was among them
  void DrainWakePipe();

  Screen& screen;
  Keys keys{*this};
  RealClock realClock{*this};
  KeyDecoder decoder;

  bool active = false;
  // What Start has set up, each step's undo added once the step is done;
  // Restore runs them last first.
  std::vector<std::function<void()>> undo;
  SCREEN* curses = nullptr;
  Description description;
  PrivateModes modes;
  termios savedModes{};
  std::array<struct sigaction, kTerminatingSignals.size()> savedTerminating{};
  std::array<struct sigaction, kCrashSignals.size()> savedCrash{};
  struct sigaction savedWindowChange{};
  struct sigaction savedStop{};
  int wakeRead = -1;
  int wakeWrite = -1;

  bool utf8 = true;
  // Outside UTF-8: the character each CP437 byte shows as where the
  // locale's character set has it (0: it has not; an ASCII stand-in then).
  std::array<wchar_t, 256> localeGlyphs{};
  std::uint8_t suspendChar = 0;  // the terminal's own suspend key; 0: none
  std::optional<ColorScheme> scheme;
  std::array<Cell, Screen::Columns * Screen::Rows> shown{};
  bool shownValid = false;  // false: every cell is drawn at the next Present
  bool noticeShown = false;
  int cursorState = -1;     // what curs_set was last given
};

void Terminal::Impl::Start() {
  if (g_inUse) throw std::logic_error("only one Terminal can be in use at a time");
  if (!isatty(STDIN_FILENO))
    throw std::runtime_error("ZEROVIRO needs a terminal, but its standard input is not one.");
  if (!isatty(STDOUT_FILENO))
    throw std::runtime_error("ZEROVIRO needs a terminal, but its standard output is not one.");
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0')
    throw std::runtime_error("ZEROVIRO needs to know the terminal type, but TERM is not set.");
  switch (CheckTerminalType(type)) {
    case TypeCheck::Usable:
      break;
    case TypeCheck::Unknown:
      throw std::runtime_error("ZEROVIRO does not know the terminal type \"" + Printable(type) + "\" (TERM).");
    case TypeCheck::NoCursorAddressing:
      throw std::runtime_error("ZEROVIRO cannot work on the terminal type \"" + Printable(type) +
                               "\" (TERM): no cursor addressing.");
  }
  if (tcgetattr(STDIN_FILENO, &savedModes) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot read the terminal's modes");

  // From here on each step that changes something adds its undo at once, so
  // a throw half-way (the destructor restores) puts back what was set.
  undo.reserve(8);
  g_inUse = true;
  undo.push_back([] { g_inUse = false; });

  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  wakeRead = fds[0];
  wakeWrite = fds[1];
  undo.push_back([this] {
    g_wakeFd = -1;
    close(wakeRead);
    close(wakeWrite);
    wakeRead = wakeWrite = -1;
  });

  CatchSignals();
  undo.push_back([this] { ReleaseSignals(); });

  // curses changes the terminal's modes as it starts.
  undo.push_back([this] { tcsetattr(STDIN_FILENO, TCSANOW, &savedModes); });
  StartCurses(type);
  undo.push_back([this] {
    LeaveScreen();
    delscreen(curses);
    curses = nullptr;
  });

  modes = PrivateModesFor(type, description.xtermMouse, description.mouseKey);
  SendToTerminal(ModesOn(modes));
  undo.push_back([this] { SendToTerminal(ModesOff(modes)); });

  // A crash puts back all of the above that the terminal sees.
  PrepareCrashPath(
      ClearInOwnColors(description) + description.leaveAltScreen + description.showCursor + ModesOff(modes),
      savedModes);
  ArmCrashPath(true);
  undo.push_back([] { ArmCrashPath(false); });

  active = true;
  FollowWindowSize();
}

void Terminal::Impl::CatchSignals() {
  g_signal = 0;
  NoteTerminatingSignal(0);
  g_resized = 0;
  g_suspend = 0;
  g_wakeFd = wakeWrite;

  // Installed before curses starts, which then leaves these signals to us.
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = OnTerminatingSignal;
  for (std::size_t i = 0; i < kTerminatingSignals.size(); ++i)
    sigaction(kTerminatingSignals[i], &action, &savedTerminating[i]);
  action.sa_handler = OnWindowChange;
  sigaction(SIGWINCH, &action, &savedWindowChange);
  // Our own SIGTSTP handler keeps curses off it too: the program suspends
  // only where it waits for a key or in a pause, never inside a record
  // operation holding a lock file.
  action.sa_handler = OnStop;
  sigaction(SIGTSTP, &action, &savedStop);
  action.sa_handler = OnCrash;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &action, &savedCrash[i]);

  sigset_t ours;
  sigemptyset(&ours);
  for (int s : kTerminatingSignals) sigaddset(&ours, s);
  for (int s : kCrashSignals) sigaddset(&ours, s);
  sigaddset(&ours, SIGWINCH);
  sigaddset(&ours, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &ours, nullptr);
}

void Terminal::Impl::ReleaseSignals() {
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &savedCrash[i], nullptr);
  sigaction(SIGTSTP, &savedStop, nullptr);
  for (std::size_t i = 0; i < kTerminatingSignals.size(); ++i)
    sigaction(kTerminatingSignals[i], &savedTerminating[i], nullptr);
  sigaction(SIGWINCH, &savedWindowChange, nullptr);
}

void Terminal::Impl::StartCurses(const char* type) {
  std::fflush(stdout);
  std::string used = type;
  if (auto rich = SixteenColorType(type)) {
    curses = newterm(rich->c_str(), stdout, stdin);
    if (curses != nullptr) used = *rich;
  }
  if (curses == nullptr) curses = newterm(type, stdout, stdin);
  if (curses == nullptr)
    throw std::runtime_error("ZEROVIRO does not know the terminal type \"" + Printable(type) + "\" (TERM).");
  description = DescriptionOf(used.c_str());
  raw();
  noecho();
  nonl();
  typeahead(-1);  // curses never reads the keyboard; we do
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  if (has_colors()) {
    start_color();
    scheme.emplace(COLORS, COLOR_PAIRS);
    for (const ColorPair& p : scheme->Pairs())
      init_pair(static_cast<short>(p.pair), static_cast<short>(p.foreground), static_cast<short>(p.background));
    if (scheme->PairZeroIsBlackOnBlack()) assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  } else {
    scheme.emplace(0, 0);
  }
  const char* codeset = nl_langinfo(CODESET);
  utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  bool ascii = codeset == nullptr || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
  for (int b = 0; b < 256 && !utf8 && !ascii; ++b) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    if (glyph >= 0x80 && PrintableInLocale(glyph))
      localeGlyphs[static_cast<std::size_t>(b)] = static_cast<wchar_t>(glyph);
  }
  decoder = KeyDecoder(KeyDecoder::EscapeTimeoutFrom(std::getenv("ESCDELAY")), InputCharset::FromLocale());
  suspendChar = savedModes.c_cc[VSUSP] != _POSIX_VDISABLE ? savedModes.c_cc[VSUSP] : 0;
}

// Hands the screen back, the program's screen cleared first in the
// terminal's own colours: where there is an alternate screen this clears
// only that one; where there is none, or the terminal ignores it (GNU
// screen's default), the shell gets a clean screen and the cursor at its top
// left, not the menu or the credits above its prompt.
void Terminal::Impl::LeaveScreen() {
  SendToTerminal(ClearInOwnColors(description));
  endwin();  // leaves the alternate screen, shows the cursor, resets colours and modes
  if (description.leaveAltScreen.empty()) SendToTerminal(description.home);
}

void Terminal::Impl::Restore() {
  active = false;
  while (!undo.empty()) {
    std::function<void()> step = std::move(undo.back());
    undo.pop_back();
    step();
  }
}

void Terminal::Impl::CheckSignals() const {
  // Never from a destructor running because of another exception.
  if (g_signal != 0 && std::uncaught_exceptions() == 0) throw Terminated{g_signal};
}

void Terminal::Impl::FollowWindowSize() {
  g_resized = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);  // not resizeterm: nobody reads the KEY_RESIZE it would queue
  werase(stdscr);
  clearok(curscr, TRUE);  // the next refresh repaints the whole window
  shownValid = false;
  noticeShown = false;
}

void Terminal::Impl::ShowCursor(bool visible) {
  int want = visible ? 1 : 0;
  if (want == cursorState) return;
  curs_set(want);
  cursorState = want;
}

void Terminal::Impl::ShowNotice() {
  werase(stdscr);
  wattrset(stdscr, static_cast<int>(COLOR_PAIR(scheme->StyleOf(MakeAttribute(LightGray, Black)).pair)));
  int row = 0;
  for (const std::string& line : SmallWindowNotice(COLS, LINES)) mvwaddstr(stdscr, row++, 0, line.c_str());
  ShowCursor(false);
  noticeShown = true;
  shownValid = false;
}

void Terminal::Impl::DrawCell(int row, int column, Cell cell) {
  CellStyle style = scheme->StyleOf(cell.attr);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.dim) attributes |= A_DIM;
  wchar_t character = utf8 ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch)) : localeGlyphs[cell.ch];
  if (character != 0) {
    wchar_t text[2] = {character, L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attributes, static_cast<short>(style.pair), nullptr);
    mvwadd_wch(stdscr, row, column, &glyph);
  } else {
    FallbackGlyph fallback = AsciiFallback(cell.ch);
    chtype ch = fallback.line != LineGlyph::None ? LineCharacter(fallback.line)
                                                 : static_cast<chtype>(static_cast<unsigned char>(fallback.ascii));
    mvwaddch(stdscr, row, column, ch | attributes | static_cast<chtype>(COLOR_PAIR(style.pair)));
  }
}

void Terminal::Impl::Present() {
  if (!active) return;
  if (g_resized != 0) FollowWindowSize();
  bool cursorShown = false;
  if (TooSmall()) {
    if (!noticeShown) ShowNotice();
  } else {
    // What was shown is kept by the terminal's rows, so when a shorter
    // window moves, the cells that now show another row are drawn again.
    std::vector<int> rows = ShownRows(screen, LINES);
    auto cursorLine = std::find(rows.begin(), rows.end(), screen.CursorRow());
    cursorShown = screen.CursorVisible() && cursorLine != rows.end();
    // Hidden before drawing, shown after: the cursor never flashes where it does not belong.
    if (!cursorShown) ShowCursor(false);
    std::array<Cell, Screen::Columns> settled;
    for (int line = 0; line < static_cast<int>(rows.size()); ++line) {
      int row = rows[static_cast<std::size_t>(line)];
      for (int column = 1; column <= Screen::Columns; ++column)
        settled[static_cast<std::size_t>(column - 1)] = screen.At(column, row);
      SettleBlankForegrounds(settled);
      for (int column = 1; column <= Screen::Columns; ++column) {
        const Cell& cell = settled[static_cast<std::size_t>(column - 1)];
        Cell& last = shown[static_cast<std::size_t>(line * Screen::Columns + (column - 1))];
        if (shownValid && cell == last) continue;
        DrawCell(line, column - 1, cell);
        last = cell;
      }
    }
    shownValid = true;
    // A hidden cursor on a row left out waits on the next row shown.
    if (cursorLine == rows.end()) cursorLine = std::lower_bound(rows.begin(), rows.end(), screen.CursorRow());
    if (cursorLine == rows.end()) --cursorLine;
    wmove(stdscr, static_cast<int>(cursorLine - rows.begin()), screen.CursorColumn() - 1);
  }
  wrefresh(stdscr);
  if (cursorShown) ShowCursor(true);
  if (screen.TakeBeeps() > 0) beep();
}

void Terminal::Impl::DrainWakePipe() {
  char buffer[64];
  while (read(wakeRead, buffer, sizeof buffer) > 0) {
  }
}

void Terminal::Impl::ReadInput() {
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), MonotonicMs());
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of input or a read error: the terminal is gone, as after a hang-up.
  if (g_signal == 0) g_signal = SIGHUP;
  CheckSignals();
}

bool Terminal::Impl::DiscardKeys() {
  bool ctrlBreak = false;
  for (Key key : decoder.TakeAll())
    if (key == Key::Char(CtrlBreakChar)) ctrlBreak = true;
  return ctrlBreak;
}

Key Terminal::Impl::NextKey() {
  if (!active) throw std::logic_error("key read after the terminal was restored");
  Present();
  decoder.Resume(MonotonicMs());
  for (;;) {
    CheckSignals();
    if (g_resized != 0) Present();
    // While the window is too small nothing the user types is meant for the
    // program, which they cannot see; only Ctrl+C still ends it.
    if (TooSmall() && DiscardKeys()) return Key::Char(CtrlBreakChar);
    if (g_suspend != 0) Suspend();
    if (decoder.HasKey()) {
      Key key = decoder.TakeKey();
      if (suspendChar == 0 || key != Key::Char(suspendChar)) return key;
      Suspend();
      continue;
    }

    int timeout = -1;
    if (auto deadline = decoder.Deadline()) {
      std::uint64_t now = MonotonicMs();
      timeout = *deadline > now ? PollTimeout(*deadline - now) : 0;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (fds[1].revents != 0) DrainWakePipe();
    if (fds[0].revents != 0) ReadInput();
    decoder.Tick(MonotonicMs());
    // Keys read before a size change is handled were typed at the window as it was.
    if (TooSmall() && DiscardKeys()) return Key::Char(CtrlBreakChar);
  }
}

bool Terminal::Impl::TakeBreak() {
  if (!active) return false;
  CheckSignals();
  // Only what has come already: one read's worth, never a wait.
  pollfd fd = {STDIN_FILENO, POLLIN, 0};
  if (poll(&fd, 1, 0) > 0 && fd.revents != 0) ReadInput();
  return decoder.Remove(Key::Char(CtrlBreakChar));
}

void Terminal::Impl::Wait(std::uint32_t ms, bool readKeys) {
  std::uint64_t end = MonotonicMs() + ms;
  for (;;) {
    CheckSignals();
    if (readKeys) ActOnControlKeys();
    if (g_resized != 0) Present();
    std::uint64_t now = MonotonicMs();
    if (now >= end) return;
    int timeout = PollTimeout(end - now);
    if (auto deadline = decoder.Deadline(); readKeys && deadline)
      timeout = std::min(timeout, *deadline > now ? PollTimeout(*deadline - now) : 0);
    // Typed keys are read into the decoder, where they stay for later reads.
    pollfd fds[2] = {{wakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, readKeys ? 2 : 1, timeout) > 0) {
      if (fds[0].revents != 0) DrainWakePipe();
      if (readKeys && fds[1].revents != 0) ReadInput();
    }
    if (readKeys) decoder.Tick(MonotonicMs());
  }
}

void Terminal::Impl::ActOnControlKeys() {
  if (std::uncaught_exceptions() != 0) return;
  if (decoder.Remove(Key::Char(CtrlBreakChar))) throw CtrlBreak{};
  if (g_suspend != 0 || (suspendChar != 0 && decoder.Remove(Key::Char(suspendChar)))) Suspend();
}

void Terminal::Impl::Suspend() {
  g_suspend = 0;
  if (!active || curses == nullptr) return;
  ArmCrashPath(false);
  SendToTerminal(ModesOff(modes));
  LeaveScreen();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);

  struct sigaction stop {};
  struct sigaction ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);  // stopped here until SIGCONT; at once back where no shell could resume us
  sigaction(SIGTSTP, &ours, nullptr);
  g_suspend = 0;

  SendToTerminal(ModesOn(modes));
  reset_prog_mode();
  ArmCrashPath(true);
  cursorState = -1;
  FollowWindowSize();  // the shell wrote over the screen: draw all of it again
  decoder.Resume(MonotonicMs());
  Present();
}

Terminal::Terminal(Screen& screen) : impl_(std::make_unique<Impl>(screen)) { impl_->Start(); }

Terminal::~Terminal() { Restore(); }

void Terminal::Restore() { impl_->Restore(); }

Keyboard& Terminal::keyboard() { return impl_->keys; }

Clock& Terminal::clock() { return impl_->realClock; }

void Terminal::Present() { impl_->Present(); }

void ExitBySignal(int signal) {
  std::fflush(nullptr);
  EndByDefaultAction(signal);
}

}  // namespace zv
