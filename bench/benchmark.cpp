// Measures what a sysop feels of ZEROVIRO's speed and size, each figure
// beside its goal:
//   - start-up: exec to the selection menu drawn in a pseudo-terminal (prompt
//     on row 9, cursor at column 37), median of several runs, against
//     `dialog --msgbox` drawing its box in the same pseudo-terminal size;
//   - terminal traffic: bytes the terminal receives for a "]" step between
//     two similar players, against the editor screen's full first draw,
//     for TERM = xterm, xterm-color, xterm-256color, screen, tmux-256color,
//     linux and vt100, and every sequence of the session that the TERM's
//     description does not define;
//   - CPU share of a wait for a lock file nobody removes (until its
//     takeover after LockTimeoutMs), on a real clock;
//   - search scan rate over 10,000 players without a hit, each run of
//     records read under its lock file as the game nodes require, and over
//     65,535 players, with the longest lock hold of that search against
//     the longest of as many holds of a one-record read;
//   - peak resident memory of an editing session of the real program;
//   - --set and --new-day all over 65,535 players beside four game nodes
//     (tools/game_node) counting on the same file: records per second, the
//     longest lock hold, and node increments lost.
// Usage: benchmark [start-up runs]   (41 when not given)
//        benchmark search            (the search figures alone)
//        benchmark terminals         (the editing sessions alone)
//        benchmark shell-edits       (the --set and --new-day figures alone)
// Exit code 0 when every goal is met, 1 when one is missed, 2 when a
// measurement could not be made.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/demo_data.h"
#include "data/file_lock.h"
#include "data/runtime_error.h"
#include "editor/program.h"
#include "node_process.h"
#include "player/player_parts.h"
#include "pty_session.h"
#include "sequences.h"
#include "shell/shell.h"

// ------------------------------------------------------- lock hold times
// The benchmark is linked with --wrap=open,--wrap=unlink (see CMakeLists.txt),
// so the data layer's own calls come through here: a lock hold runs from the
// exclusive create of a lock file (name ending in ".DAX") to its removal.
// Nothing of the program is changed to be measured.

namespace zv::bench {
std::vector<double> lockHoldsUs;  // each hold, in microseconds, while recording
bool recordingHolds = false;
std::chrono::steady_clock::time_point holdStart;
}  // namespace zv::bench

namespace {
bool IsLockFile(const char* path) {
  std::size_t length = std::strlen(path);
  return length >= 4 && std::strcmp(path + length - 4, ".DAX") == 0;
}
}  // namespace

extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __real_unlink(const char* path);

extern "C" int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  int fd = __real_open(path, flags, mode);
  if (fd >= 0 && (flags & O_EXCL) && IsLockFile(path)) zv::bench::holdStart = std::chrono::steady_clock::now();
  return fd;
}

extern "C" int __wrap_unlink(const char* path) {
  int result = __real_unlink(path);
  if (result == 0 && zv::bench::recordingHolds && IsLockFile(path))
    zv::bench::lockHoldsUs.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - zv::bench::holdStart).count());
  return result;
}

namespace zv::bench {
namespace {

using e2e::Milliseconds;
using e2e::PtySession;
using Steady = std::chrono::steady_clock;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

double MsSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}


// A fresh directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zeroviro-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw Failure("cannot make a scratch directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A working directory whose ZEROVIRO.CFG names its data subdirectory.
struct Installation {
  ScratchDir dir;
  std::string data = dir / "data";
  Installation() {
    mkdir(data.c_str(), 0755);
    std::ofstream(dir / "ZEROVIRO.CFG", std::ios::binary) << data << "/\r\n";
  }
};

// Players that differ only in their names and one number, as neighbours in
// a real file mostly do.
std::vector<PlayerRecord> SimilarPlayers(int count) {
  std::vector<PlayerRecord> players(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    PlayerRecord& r = players[static_cast<std::size_t>(i)];
    char name[32];
    std::snprintf(name, sizeof name, "Player %05d", i + 1);
    r.RealName.SetText(name);
    std::snprintf(name, sizeof name, "P%05d", i + 1);
    r.KarnName.SetText(name);
    r.KarnPlayerNumber = static_cast<std::uint8_t>(1 + i % 150);
    r.VisitsToday = 2;
    r.WisdomPoints = 125000 + i;
    r.MaxHitPoints = 240;
    r.StrengthPoints = 45;
    r.DefensePoints = 30;
    r.CharmPoints = 12;
    r.GemsStolen = 3;
    r.KidsKilled = 1;
    r.HorseKills = 2;
    r.WarriorKills = 7;
    r.AttacksToday = 1;
  }
  return players;
}

PtySession Start(const std::string& program, std::vector<std::string> arguments, const std::string& directory,
                 const std::string& term = "xterm-256color") {
  PtySession::Options options;
  options.environment["TERM"] = term;
  options.program = program;
  options.arguments = std::move(arguments);
  options.workingDirectory = directory;
  return PtySession(std::move(options));
}

// Milliseconds from just before the exec until the condition holds on the
// screen, taking the output as it comes.
double TimeToScreen(const std::string& program, std::vector<std::string> arguments, const std::string& directory,
                    const std::function<bool(const PtySession&)>& drawn, const char* what) {
  const auto start = Steady::now();
  PtySession session = Start(program, std::move(arguments), directory);
  while (!drawn(session)) {
    if (MsSince(start) > 10000 || !session.Running())
      throw Failure(std::string(what) + " was not drawn:\n" + session.Dump());
    session.Pump(Milliseconds{50});
  }
  return MsSince(start);
}

bool AtMenuPrompt(const PtySession& s) {
  return s.RowText(9).starts_with("  Which option do you want? (123Q):") && s.Cursor().row == 9 &&
         s.Cursor().column == 37;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string candidate = dirs.substr(from, to - from) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

// ------------------------------------------------------------- the results

// One line of the table: a figure beside its goal.
struct Line {
  std::string measure, result, goal;
  bool met;
};
std::vector<Line> results;

void PrintLine(const std::string& measure, const std::string& result, const std::string& goal, const char* verdict) {
  std::printf("%-46s %-26s %-34s %s\n", measure.c_str(), result.c_str(), goal.c_str(), verdict);
  std::fflush(stdout);
}

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

void Report(std::string measure, std::string result, std::string goal, bool met) {
  results.push_back({std::move(measure), std::move(result), std::move(goal), met});
  const Line& l = results.back();
  PrintLine(l.measure, l.result, l.goal, l.met ? "PASS" : "MISS");
}

// A figure another is measured against, without a goal of its own.
void ReportReference(const std::string& measure, const std::string& result) { PrintLine(measure, result, "", ""); }

// ---------------------------------------------------------- the measuring

void StartUp(int runs) {
  const std::string dialog = FindOnPath("dialog");
  if (dialog.empty()) throw Failure("dialog is not installed (Debian package dialog)");
  Installation install;
  const std::string boxText = "ZEROVIRO start-up comparison";
  std::vector<double> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    // Taken in turns, so that both meet the same conditions.
    auto runOurs = [&] {
      ours.push_back(TimeToScreen(ZEROVIRO_BINARY, {}, install.dir.path(), AtMenuPrompt, "the menu"));
    };
    auto runTheirs = [&] {
      theirs.push_back(TimeToScreen(
          dialog, {"--msgbox", boxText, "7", "40"}, install.dir.path(),
          [&](const PtySession& s) { return s.ContainsText(boxText); }, "dialog's box"));
    };
    if (i % 2) {
      runOurs();
      runTheirs();
    } else {
      runTheirs();
      runOurs();
    }
  }
  double mine = Median(ours), other = Median(theirs);
  Report("start-up to the menu (median of " + std::to_string(runs) + ")", Format("%.1f ms", mine),
         "faster than dialog: " + Format("%.1f ms", other), mine < other);
}

// The editing session: terminal traffic on the way, peak memory at the end.
// The traffic depends on the terminal type: 16 colours or bold for the bright ones.
void EditingSession(const std::string& term) {
  Installation install;
  WritePlayerFile(install.data + "/VARKPLAY.DAT", SimilarPlayers(3));
  PtySession app = Start(ZEROVIRO_BINARY, {}, install.dir.path(), term);
  auto expect = [&](bool reached, const char* what) {
    if (!reached) throw Failure(std::string("editing session: no ") + what + "\n" + app.Dump());
  };
  auto shows = [&](const char* text) { return app.ContainsText(text); };
  const Milliseconds patience{10000};

  expect(app.WaitFor([&] { return AtMenuPrompt(app); }, patience), "menu");
  app.Send("1");
  expect(app.WaitForText("Running Player Database Editor in 3 seconds", patience), "announcement");
  const std::uint64_t beforeDraw = app.BytesReceived();
  expect(app.WaitFor([&] { return shows("Record Number: 1 of 3") && shows("to quit and save."); }, patience),
         "editor screen");
  const std::uint64_t fullDraw = app.BytesReceived() - beforeDraw;

  const std::uint64_t beforeStep = app.BytesReceived();
  app.Send("]");
  expect(app.WaitFor([&] { return shows("Record Number: 2 of 3") && shows("Player 00002"); }, patience), "step");
  const std::uint64_t step = app.BytesReceived() - beforeStep;
  ReportReference("terminal bytes: full first draw of the editor, " + term, std::to_string(fullDraw) + " bytes");
  Report("terminal bytes: one \"]\" step, " + term, std::to_string(step) + " bytes",
         "at most a quarter: " + std::to_string(fullDraw / 4) + " bytes", step * 4 <= fullDraw);

  app.Send("7");
  expect(app.WaitForText(" Strength Points Change ", patience), "number dialog");
  app.Send("\x7f\x7f\x7f\x7f\x7f\x7f" "123\r");
  expect(app.WaitFor([&] { return !shows(" Strength Points Change ") && app.RowText(9).find(": 123") != std::string::npos; },
                     patience),
         "edited number");
  app.Send("X");
  expect(app.WaitForText(" Player Search ", patience), "search dialog");
  app.Send("zzz\r");
  expect(app.WaitForText("No match found for zzz!", patience), "search result");
  app.Send("\r");
  expect(app.WaitFor([&] { return !shows("No match found"); }, patience), "closed search result");
  app.Send("Q");
  expect(app.WaitForText("<MORE>", patience), "<MORE> after the editor");
  app.Send(" ");
  // Drawn again below the line that announced it.
  expect(app.WaitForText("Which option do you want? (123Q):", patience), "menu after the editor");
  app.Send("q");
  expect(app.WaitForText("Credits:", patience), "credits box");

  // The peak so far, read while the program waits for its last key.
  std::ifstream status("/proc/" + std::to_string(app.Pid()) + "/status");
  std::string line;
  long peakKb = -1;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
  app.Send("\r");
  std::optional<e2e::ExitStatus> ended = app.WaitExit(patience);
  expect(ended && *ended == e2e::ExitStatus::Code(0), "exit with code 0");
  if (peakKb < 0) throw Failure("VmHWM not found in /proc/<pid>/status");
  Report("peak resident memory of an editing session, " + term, Format("%.2f MB", static_cast<double>(peakKb) / 1024),
         "under 8 MB", peakKb < 8 * 1024);

  // Everything the session sent, start to exit. xterm's private modes are
  // sent on purpose to the terminals that understand them; anything else
  // outside the description is listed.
  std::string ours, others;
  for (const std::string& sequence : SequencesOutsideDescription(term, app.Output())) {
    bool privateMode = false;
    for (const char* mode : {"1000", "1002", "1003", "1005", "1006", "1015", "1036", "1039", "2004"})
      privateMode = privateMode || sequence.starts_with(std::string("\033[?") + mode);
    std::string& list = privateMode ? ours : others;
    list += (list.empty() ? "" : " ") + Printable(sequence);
  }
  ReportReference("  outside the description, " + term, others.empty() ? "nothing" : others);
  ReportReference("  xterm private modes, " + term, ours.empty() ? "none" : ours);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void StaleLockWait() {
  ScratchDir dir;
  const std::string dataFile = dir / "VARKPLAY.DAT";
  std::ofstream(dir / "VARKPLAY.DAX");  // left behind by a program that stopped
  SteadyClock clock;
  int takeovers = 0;
  const double cpuBefore = CpuSeconds();
  const auto start = Steady::now();
  FileLock lock = AcquireFileLock({clock, &takeovers}, NamesOfDataFile(dataFile));
  const double wallMs = MsSince(start);
  const double cpuMs = (CpuSeconds() - cpuBefore) * 1000;
  ReleaseFileLock(lock);
  if (takeovers != 1) throw Failure("the stale lock was not taken over");
  if (wallMs < static_cast<double>(LockTimeoutMs)) throw Failure("the stale lock was taken over too soon");
  const double share = 100 * cpuMs / wallMs;
  Report("CPU share of a stale-lock wait (" + Format("%.0f ms", wallMs) + ")", Format("%.2f %%", share) + Format(" (%.1f ms)", cpuMs),
         "under 2 %", share < 2);
}

// Seconds a search without a hit takes over `records` players, each record
// read under its lock file as the game nodes require, in a data directory
// that also holds `otherFiles` files of other programs (a BBS's door
// directory often does).
double TimedSearch(int records, int otherFiles) {
  ScratchDir dir;
  WritePlayerFile(dir / "VARKPLAY.DAT", SimilarPlayers(records));
  for (int i = 0; i < otherFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "OTHER%04d.DAT", i);
    std::ofstream(dir / name);
  }
  SteadyClock clock;
  Screen screen;
  ScriptedKeyboard keys;
  Machine machine{screen, keys, clock, true};
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  Program program{machine, db, false, "/"};
  if (!ReadCurrentPlayer(db)) throw Failure("search: the file holds no record");
  keys.Type("nobody of this name");
  keys.Push(Key::Char(13));  // the name
  keys.Push(Key::Char(13));  // "No match found"
  const auto start = Steady::now();
  FindPlayer(program);
  const double seconds = MsSince(start) / 1000;
  if (!keys.Empty() || db.CurrentPlayerIndex != 0) throw Failure("search: it did not run as planned");
  return seconds;
}

void SearchScan() {
  constexpr int Records = 10000;
  const double seconds = TimedSearch(Records, 0);
  const double rate = Records / seconds;
  Report("search scan, 10,000 players, no hit", Format("%.0f records/s", rate) + Format(" (%.3f s)", seconds),
         "at least 10,000 records/s", rate >= 10000);
  const double busy = TimedSearch(Records, 3000);
  const double ratio = busy / seconds;
  Report("the same beside 3,000 other files", Format("%.0f records/s", Records / busy) + Format(" (%.2fx)", ratio),
         "within 1.5x", ratio <= 1.5);
}

// The longest of the holds recorded while `work` runs, with their number
// and median.
struct Holds {
  double longestUs, medianUs;
  std::size_t count;
};
Holds RecordHolds(const std::function<void()>& work) {
  lockHoldsUs.clear();
  recordingHolds = true;
  work();
  recordingHolds = false;
  if (lockHoldsUs.empty()) throw Failure("no lock hold was recorded");
  return {*std::max_element(lockHoldsUs.begin(), lockHoldsUs.end()), Median(lockHoldsUs), lockHoldsUs.size()};
}

void FullFileSearch() {
  constexpr int Records = 65535;
  double seconds = 0;
  const Holds search = RecordHolds([&] { seconds = TimedSearch(Records, 0); });
  const double rate = Records / seconds;
  Report("search scan, 65,535 players, no hit", Format("%.0f records/s", rate) + Format(" (%.3f s)", seconds),
         "at least 500,000 records/s", rate >= 500000);

  // As many one-record reads for display, spread over the same file, as the
  // search had holds.
  ScratchDir dir;
  WritePlayerFile(dir / "VARKPLAY.DAT", SimilarPlayers(Records));
  SteadyClock clock;
  Database db{clock};
  db.DatabasePath = dir.path() + "/";
  const Holds single = RecordHolds([&] {
    for (std::size_t i = 0; i < search.count; ++i) {
      db.CurrentPlayerIndex = static_cast<std::uint16_t>(i * Records / search.count);
      if (!ReadCurrentPlayer(db) || db.CurrentPlayerIndex != i * Records / search.count)
        throw Failure("one-record read: the record is not there");
    }
  });
  ReportReference("  lock holds of the search: count, median",
                  std::to_string(search.count) + Format(", %.1f us", search.medianUs));
  ReportReference("  one-record read holds: longest, median",
                  Format("%.1f us", single.longestUs) + Format(", %.1f us", single.medianUs));
  const double ratio = search.longestUs / single.longestUs;
  Report("longest lock hold of that search", Format("%.1f us", search.longestUs) + Format(" (%.2fx)", ratio),
         "within 3x the longest one-record read", ratio <= 3);
}

// A current directory for a while, as the shell modes read ZEROVIRO.CFG there.
class InDirectory {
 public:
  explicit InDirectory(const std::string& directory) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~InDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// --set and --new-day all as a sysop's script runs them while four game
// nodes count on the same players (each adding 1 to a record's WarriorKills
// under the lock, a turn every 0.5 to 3.5 ms). New Day's lines say what each
// WarriorKills held when it was cleared, so every node increment is
// accounted for: the counter must end as it began, plus the increments, less
// what New Day cleared.
void ShellEditsBesideNodes() {
  constexpr int Records = 65535, Corpses = 10, Nodes = 4, Sets = 100;
  Installation install;
  const std::vector<PlayerRecord> players = SimilarPlayers(Records);
  WritePlayerFile(install.data + "/VARKPLAY.DAT", players);
  std::vector<CorpseRecord> corpses(Corpses);
  for (int i = 0; i < Corpses; ++i)
    corpses[static_cast<std::size_t>(i)].RealName.SetText("Corpse " + std::to_string(i));
  WriteCorpseFile(install.data + "/VARKCORP.DAT", corpses);
  std::vector<std::unique_ptr<NodeProcess>> nodes;
  for (int n = 1; n <= Nodes; ++n)
    nodes.push_back(
        std::make_unique<NodeProcess>(install.data, n, 20071031u + static_cast<unsigned>(n), Records, Corpses));
  for (auto& node : nodes)
    if (!node->WaitReady(std::chrono::seconds(10))) throw Failure("a game node did not start");

  InDirectory here(install.dir.path());
  SteadyClock clock;
  auto run = [&](const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    std::optional<int> code = RunShellMode(arguments, "/", clock, out, err);
    if (code != 0) throw Failure(arguments[0] + " ended with " + std::to_string(code.value_or(-1)) + ": " + err.str());
    return out.str();
  };

  // Strength Points, which no node touches, of records spread over the file.
  double setSeconds = 0;
  const Holds set = RecordHolds([&] {
    const auto start = Steady::now();
    for (int i = 0; i < Sets; ++i)
      run({"--set", "players", std::to_string(1 + i * (Records / Sets)), "strength_points=" + std::to_string(i)});
    setSeconds = MsSince(start) / 1000;
  });
  std::string lines;
  double allSeconds = 0;
  const Holds all = RecordHolds([&] {
    const auto start = Steady::now();
    lines = run({"--new-day", "all"});
    allSeconds = MsSince(start) / 1000;
  });

  std::ofstream(install.data + "/STOP");
  std::map<std::size_t, std::int64_t> expected;  // WarriorKills of each record counted on or cleared
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    std::string problem;
    std::optional<NodeReport> report = nodes[n]->Finish(std::chrono::seconds(10), problem);
    if (!report) throw Failure("game node " + std::to_string(n + 1) + " " + problem);
    for (const auto& [key, times] : report->increments)
      if (key.first == "VARKPLAY.DAT") expected[static_cast<std::size_t>(key.second)] += times;
  }
  std::istringstream said(lines);
  const std::string field = " warrior_kills: ";
  for (std::string line; std::getline(said, line);) {
    const std::size_t at = line.find(field);
    if (at == std::string::npos) continue;
    const std::size_t record = std::stoul(line.substr(std::strlen("VARKPLAY.DAT record ")));
    expected[record - 1] -= std::stoll(line.substr(at + field.size()));
  }
  std::ifstream file(install.data + "/VARKPLAY.DAT", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  std::int64_t lost = 0;
  for (auto& [index, change] : expected) {
    if ((index + 1) * PlayerRecord::Size > bytes.size()) throw Failure("a node counted on a record past the end");
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + index * PlayerRecord::Size;
    const PlayerRecord now = DecodePlayer(std::span<const std::uint8_t, PlayerRecord::Size>(at, PlayerRecord::Size));
    // Records the nodes appended start at 0.
    const std::int64_t atStart = index < players.size() ? players[index].WarriorKills : 0;
    lost += atStart + change - now.WarriorKills;
  }

  // Figures to know rather than goals: a write's hold beside busy nodes may
  // wait for a node's late write to land.
  ReportReference("--set, " + std::to_string(Sets) + " runs beside 4 game nodes",
                  Format("%.1f records/s", Sets / setSeconds) + Format(" (%.2f s)", setSeconds));
  ReportReference(
      "  its lock holds: count, longest, median",
      std::to_string(set.count) + Format(", %.2f ms", set.longestUs / 1000) + Format(", %.2f ms", set.medianUs / 1000));
  ReportReference("--new-day all, 65,535 players, 4 game nodes",
                  Format("%.0f records/s", Records / allSeconds) + Format(" (%.2f s)", allSeconds));
  ReportReference(
      "  its lock holds: count, longest, median",
      std::to_string(all.count) + Format(", %.2f ms", all.longestUs / 1000) + Format(", %.2f ms", all.medianUs / 1000));
  Report("node WarriorKills increments lost", std::to_string(lost), "0", lost == 0);
}

}  // namespace
}  // namespace zv::bench

int main(int argc, char** argv) {
  using namespace zv::bench;
  const bool searchOnly = argc > 1 && std::string(argv[1]) == "search";
  const bool terminalsOnly = argc > 1 && std::string(argv[1]) == "terminals";
  const bool shellEditsOnly = argc > 1 && std::string(argv[1]) == "shell-edits";
  const bool one = searchOnly || terminalsOnly || shellEditsOnly;
  int runs = argc > 1 && !one ? std::atoi(argv[1]) : 41;
  if (runs < 1) {
    std::fprintf(stderr,
                 "Usage: benchmark [start-up runs] | benchmark search | benchmark terminals | benchmark shell-edits\n");
    return 2;
  }
  std::printf("ZEROVIRO benchmark: %s build, %ld CPUs, terminal 80 x 25 (xterm-256color unless named)\n\n",
              ZEROVIRO_BUILD_TYPE,
              sysconf(_SC_NPROCESSORS_ONLN));
  PrintLine("measure", "result", "goal", "");
  try {
    if (!one) StartUp(runs);
    if (!one || terminalsOnly) {
      for (const char* term : {"xterm", "xterm-color", "xterm-256color", "screen", "tmux-256color", "linux", "vt100"})
        EditingSession(term);
    }
    if (!one) StaleLockWait();
    if (!one || searchOnly) {
      SearchScan();
      FullFileSearch();
    }
    if (!one || shellEditsOnly) ShellEditsBesideNodes();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "benchmark: %s\n", failure.what());
    return 2;
  } catch (const zv::RuntimeError& error) {
    std::fprintf(stderr, "benchmark: %s\n", error.Message().c_str());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "benchmark: %s\n", error.what());
    return 2;
  }
  int missed = 0;
  for (const Line& l : results) missed += l.met ? 0 : 1;
  std::printf("\n%s\n", missed == 0 ? "Every goal met." : (std::to_string(missed) + " goal(s) missed.").c_str());
  return missed == 0 ? 0 : 1;
}
