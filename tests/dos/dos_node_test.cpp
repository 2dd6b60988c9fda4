// The real program beside a real DOS game node. A small DOS program of the
// project's own (dos_node.asm) runs inside DOSBox, headless, on the data
// directory that the real program, in a pseudo-terminal, edits at the same
// time. The node adds 1 to a counter of player record 0 under the lock
// protocol as DOS nodes follow it (the lock tested by opening it, created by
// a truncating create, removed before the data file is closed, its record
// reaching the file only at the close); the editor sets Strength Points of
// the same record again and again meanwhile, and in some cases runs New Day
// on it.
//
// The cases, one a row of kCases:
// - The node counts another field (Warrior Kills): every node increment
//   must be in the file at the end, the record otherwise whole, Strength
//   Points as last typed; with the data file in capitals and in small letters.
// - The node counts the field the editor edits (Strength Points), with a
//   close that comes at once, one that comes 30 ms after the lock was
//   removed, and a node that never pauses between its turns. Each edit must
//   be kept, or visibly replaced by the node's later increments of the value
//   typed: never by the value it replaced plus one (the node's older copy
//   written late). Edits that lower the value by one from what the file just
//   held are among them: the node's increments after such an edit must never
//   be undone.
// The node must never find its lock removed by someone else while it holds
// it, and no lock file may be left.
//
// While both run, a watch on the data directory notes each lock file's
// creation and removal and each change of the data file, and reads Strength
// Points at each change; the run prints what it saw.
//
// For longer runs (the figures of a measurement), ZEROVIRO_DOS_EDITS and
// ZEROVIRO_DOS_NEW_DAYS set the edits and New Days of each case that edits
// the node's own counter, and ZEROVIRO_DOS_PAUSE the node's pause in
// milliseconds between its turns in every case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_support.h"

extern char** environ;

namespace zv::e2e {
namespace {

using Steady = std::chrono::steady_clock;

constexpr std::size_t StrengthOffset = 80;
constexpr std::size_t WarriorKillsOffset = 92;
// Values typed lie this far apart, far more than even a node that never
// pauses counts between two edits: a value the file holds after an edit
// tells which edit it counts on from.
constexpr int Apart = 5000;
// How long DOSBox may take for its start and for ending the node.
constexpr std::chrono::seconds NodeDeadline{30};

std::int16_t Int16At(const std::string& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                   static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A number as the player screen shows it: "None" for 0, thousands separated.
std::string Shown(int value) {
  if (value == 0) return "None";
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return value < 0 ? "-" + digits : digits;
}

int EnvironmentCount(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : otherwise;
}

// DOSBox in its own process group, with no window and no sound; killed with
// its group when the object goes.
class DosBox {
 public:
  DosBox(const std::string& scratch, const std::vector<std::string>& commands) {
    std::vector<std::string> args = {"dosbox", "-conf", DOSBOX_CONFIG};
    for (const std::string& command : commands) {
      args.push_back("-c");
      args.push_back(command);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string_view entry(*e);
      if (!entry.starts_with("SDL_") && !entry.starts_with("HOME=") && !entry.starts_with("DISPLAY="))
        env.emplace_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("HOME=" + scratch);  // where DOSBox may keep its own files
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string log = scratch + "/dosbox.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int failed = posix_spawnp(&pid_, "dosbox", &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (failed != 0) {
      pid_ = -1;
      throw std::runtime_error(std::string("cannot start dosbox: ") + std::strerror(failed));
    }
  }
  ~DosBox() {
    if (pid_ > 0 && !status_) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  DosBox(const DosBox&) = delete;
  DosBox& operator=(const DosBox&) = delete;

  bool Running() {
    if (status_) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = raw;
    return !status_;
  }
  // Kills DOSBox when it is still running; its wait status.
  int Stop() {
    if (Running()) {
      kill(-pid_, SIGKILL);
      int raw = 0;
      while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
      }
      status_ = raw;
    }
    return *status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Watches the data directory from a thread of its own: the lock file's
// creations and removals and the data file's changes, each with its time,
// and Strength Points of record 0 read at each change.
class DirectoryWatch {
 public:
  // LockTruncated: a truncating create of a lock file that is there already,
  // which a DOS program's lock makes when another program created the lock
  // between its test and its create: both then hold it.
  enum class Kind { LockCreated, LockRemoved, LockTruncated, DataChanged };
  struct Event {
    Steady::time_point at;
    Kind kind;
  };
  struct Reading {
    Steady::time_point at;  // taken before the read
    std::int16_t strength;
  };

  DirectoryWatch(const std::string& directory, std::string dataFile)
      : dataFile_(std::move(dataFile)), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || inotify_add_watch(fd_, directory.c_str(), IN_CREATE | IN_DELETE | IN_MODIFY) < 0)
      throw std::runtime_error("cannot watch " + directory);
    thread_ = std::thread([this] { Run(); });
  }
  ~DirectoryWatch() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Reads Strength Points now and notes it as the watch does. The readings
  // are noted in the order the file was read.
  std::int16_t Read() {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto at = Steady::now();
    const std::int16_t strength = Int16At(FileBytes(dataFile_), StrengthOffset);
    readings_.push_back({at, strength});
    return strength;
  }

  std::vector<Event> Events() {
    std::lock_guard<std::mutex> hold(mutex_);
    return events_;
  }
  std::vector<Reading> Readings() {
    std::lock_guard<std::mutex> hold(mutex_);
    return readings_;
  }
  bool LockSeen() {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.kind == Kind::LockCreated; });
  }

 private:
  void Run() {
    alignas(inotify_event) char buffer[8192];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const auto at = Steady::now();
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      bool changed = false;
      for (ssize_t i = 0; i < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + i);
        const std::string name = event->len ? Lower(event->name) : "";
        std::lock_guard<std::mutex> hold(mutex_);
        if (name == "varkplay.dax" && (event->mask & IN_CREATE)) events_.push_back({at, Kind::LockCreated});
        if (name == "varkplay.dax" && (event->mask & IN_DELETE)) events_.push_back({at, Kind::LockRemoved});
        if (name == "varkplay.dax" && (event->mask & IN_MODIFY)) events_.push_back({at, Kind::LockTruncated});
        if (name == "varkplay.dat" && (event->mask & IN_MODIFY)) {
          events_.push_back({at, Kind::DataChanged});
          changed = true;
        }
        i += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      if (changed) Read();
    }
  }

  std::string dataFile_;
  int fd_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<Reading> readings_;
  std::thread thread_;
};

// One change of Strength Points by the editor: the value it set, the value
// the screen showed before, when the editor began it, when the write was
// surely done (the screen showed it, or the next command was taken), and
// when the next change began.
struct Change {
  const char* what;
  std::int16_t value, previous;
  Steady::time_point began, shown, next;
};

// The readings of one change's time: from when it was shown until the next began.
std::vector<std::int16_t> ReadingsWhileShown(const Change& change, const std::vector<DirectoryWatch::Reading>& all) {
  std::vector<std::int16_t> values;
  for (const auto& r : all)
    if (r.at >= change.shown && r.at < change.next) values.push_back(r.strength);
  return values;
}

// What the file held from a change's start until the next, for a failure
// message: in brackets before the change was shown.
std::string Describe(const Change& change, const std::vector<DirectoryWatch::Reading>& all) {
  std::string text = std::string(change.what) + " " + std::to_string(change.value) + " (was " +
                     std::to_string(change.previous) + "), the file then:";
  for (const auto& r : all) {
    if (r.at < change.began || r.at >= change.next) continue;
    const std::string value = std::to_string(r.strength);
    text += r.at >= change.shown ? " " + value : " [" + value + "]";
  }
  return text + "\n";
}

// Changes the file did not keep: while a change was shown, the file held a
// value below the one set, or (when it was set lower than before) the value
// it replaced or more. What the node counts from the value set lies between.
// A value lowered by one cannot be told from its own node increments, and
// is left to IncrementsUndone.
int ChangesNotKept(const std::vector<Change>& changes, const std::vector<DirectoryWatch::Reading>& all,
                   std::string& described) {
  int lost = 0;
  for (const Change& change : changes) {
    if (change.value == change.previous - 1) continue;
    const std::vector<std::int16_t> values = ReadingsWhileShown(change, all);
    if (std::any_of(values.begin(), values.end(), [&](std::int16_t v) {
          return v < change.value || (change.previous > change.value && v >= change.previous);
        })) {
      ++lost;
      described += Describe(change, all);
    }
  }
  return lost;
}

// Node increments undone: once the value set has reached the file, the file
// holds less than it held before, though no less than the value set, before
// the next change of the editor begins. The value reached by the node
// counting up to it is not the editor's write: New Day writes at its end,
// and the node may count through 0 from a value lowered below it meanwhile.
int IncrementsUndone(const std::vector<Change>& changes, const std::vector<DirectoryWatch::Reading>& all,
                     std::string& described) {
  int undone = 0;
  for (const Change& change : changes) {
    std::optional<std::int16_t> highest;
    const int before = undone;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const DirectoryWatch::Reading& r = all[i];
      if (r.at < change.began || r.at >= change.next) continue;
      const bool countedUpTo = i > 0 && all[i - 1].strength == change.value - 1;
      if (!highest && r.strength == change.value && !countedUpTo) highest = r.strength;
      if (!highest) continue;
      if (r.strength >= change.value && r.strength < *highest) ++undone;
      highest = std::max(*highest, r.strength);
    }
    if (undone > before) described += Describe(change, all);
  }
  return undone;
}

// Changes after which the node counted on the value set within `soon` of
// the screen showing it.
int CountedSoonAfter(const std::vector<Change>& changes, const std::vector<DirectoryWatch::Reading>& all,
                     Steady::duration soon) {
  int counted = 0;
  for (const Change& change : changes) {
    counted += std::any_of(all.begin(), all.end(), [&](const DirectoryWatch::Reading& r) {
      return r.at >= change.shown && r.at < change.shown + soon && r.at < change.next && r.strength > change.value;
    });
  }
  return counted;
}

// Changes the file lost for a while before they were shown and got back: a
// node's late write came after the program's write, and the program made
// its write again (the node had taken the lock beside it).
int ChangesWrittenAgain(const std::vector<Change>& changes, const std::vector<DirectoryWatch::Reading>& all) {
  int again = 0;
  for (const Change& change : changes) {
    bool written = false, lost = false;
    for (const auto& r : all) {
      if (r.at < change.began || r.at >= change.shown) continue;
      if (r.strength == change.value) written = true;
      if (written && r.strength < change.value) lost = true;
    }
    again += lost;
  }
  return again;
}

// Each time from a lock file's removal to the data file's next change with
// no lock taken in between: a write that reached the file after the lock
// was released. In microseconds; 0 when both came in one read of the watch.
std::vector<long> LateWriteGaps(const std::vector<DirectoryWatch::Event>& events) {
  std::vector<long> gaps;
  std::optional<Steady::time_point> removed;
  for (const auto& event : events) {
    if (event.kind == DirectoryWatch::Kind::LockRemoved) removed = event.at;
    if (event.kind == DirectoryWatch::Kind::LockCreated) removed.reset();
    if (event.kind == DirectoryWatch::Kind::DataChanged && removed) {
      gaps.push_back(static_cast<long>(
          std::chrono::duration_cast<std::chrono::microseconds>(event.at - *removed).count()));
      removed.reset();
    }
  }
  return gaps;
}

std::vector<std::string> LockFilesIn(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (Lower(name) == "varkplay.dax") found.push_back(name);
  }
  return found;
}

// A number the node reports in NODE.TXT ("increments 3000"); -1 when missing.
int Reported(const std::string& report, const std::string& name) {
  const std::size_t at = report.find(name + " ");
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + name.size() + 1);
}

struct DosCase {
  const char* name;
  const char* dataFile;     // as it lies in the directory: capitals or small letters
  std::size_t nodeCounter;  // the field the node counts on
  int closeDelayMs;         // from the node's lock removal to its close
  int pauseMs;              // between the node's turns
  int edits, newDays;       // what the editor does while the node plays
};

// A DOS program under DOSBox names its lock file in capitals either way, and
// does not always see one in small letters; where the two programs missed
// each other's locks, a write that put back a field the editor did not
// change would undo node increments.
const DosCase kCases[] = {
    {"Capitals", "VARKPLAY.DAT", WarriorKillsOffset, 0, 2, 40, 0},
    {"SmallLetters", "varkplay.dat", WarriorKillsOffset, 0, 2, 40, 0},
    {"TheNodesOwnCounter", "VARKPLAY.DAT", StrengthOffset, 0, 2, 40, 2},
    {"TheNodesOwnCounterClosedLate", "VARKPLAY.DAT", StrengthOffset, 30, 2, 30, 0},
    {"TheNodesOwnCounterWithANodeThatNeverPauses", "VARKPLAY.DAT", StrengthOffset, 0, 0, 30, 2},
};

class DosNode : public ::testing::TestWithParam<DosCase> {};

TEST_P(DosNode, EditsAndNodeIncrementsSurviveEachOther) {
  const DosCase& c = GetParam();
  const bool ownCounter = c.nodeCounter == StrengthOffset;
  const int plannedEdits = ownCounter ? EnvironmentCount("ZEROVIRO_DOS_EDITS", c.edits) : c.edits;
  const int plannedNewDays = ownCounter ? EnvironmentCount("ZEROVIRO_DOS_NEW_DAYS", c.newDays) : c.newDays;
  const int pauseMs = EnvironmentCount("ZEROVIRO_DOS_PAUSE", c.pauseMs);

  Installation install;
  std::vector<PlayerRecord> players = DemoPlayers();
  players[0].WarriorKills = 0;
  players[0].StrengthPoints = 100;
  const std::string dataFile = install.data + "/" + c.dataFile;
  WritePlayerFile(dataFile, players);
  const std::string before = FileBytes(dataFile);
  const std::string nodeDir = install.dir / "node";
  std::filesystem::create_directory(nodeDir);
  std::filesystem::copy_file(DOS_NODE_PROGRAM, nodeDir + "/DOSNODE.COM");

  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  DirectoryWatch watch(install.data, dataFile);
  // The node starts while the editor announces itself.
  const auto start = Steady::now();
  DosBox dosbox(install.dir.path(), {"mount c \"" + install.data + "\"", "mount d \"" + nodeDir + "\"", "c:",
                                     "d:\\DOSNODE.COM 0 " + std::to_string(c.nodeCounter) + " " +
                                         std::to_string(c.closeDelayMs) + " " + std::to_string(pauseMs),
                                     "exit"});
  ASSERT_TRUE(InEditor(app, "VARKPLAY.DAT Record Number: 1 of 12"));
  ASSERT_TRUE(app.WaitFor([&] { return watch.LockSeen() || !dosbox.Running(); }, Milliseconds{20000}))
      << "the node did not start\n"
      << install.dir.Read("dosbox.log");

  std::int16_t shown = players[0].StrengthPoints;
  std::vector<Change> changes;
  const std::string strengthRow = "  (7) Strength Points : ";
  // The moment the editor took the next command: the change before is written.
  auto commandTaken = [&] {
    const auto now = Steady::now();
    if (!changes.empty() && changes.back().shown == Steady::time_point::max()) {
      changes.back().shown = now;
      watch.Read();
    }
    if (!changes.empty()) changes.back().next = now;
    return now;
  };
  // Types a new value for Strength Points and waits until the screen shows it.
  auto editStrength = [&](std::int16_t value, const char* what) -> ::testing::AssertionResult {
    const auto began = Steady::now();
    app.Send("7");
    if (!app.WaitFor([&] { return app.ContainsText(" Strength Points Change ") && app.Cursor().visible; }))
      return ::testing::AssertionFailure() << "no dialog\n" << app.Dump();
    commandTaken();
    app.Send(std::string(8, '\x7f') + std::to_string(value) + "\r");
    if (!app.WaitFor([&] {
          return !app.ContainsText(" Strength Points Change ") && !app.Cursor().visible &&
                 app.RowText(9).starts_with(strengthRow + Shown(value) + " ");
        }))
      return ::testing::AssertionFailure() << "the value typed is not shown\n" << app.Dump();
    changes.push_back({what, value, shown, began, Steady::now(), Steady::time_point::max()});
    shown = value;
    watch.Read();
    return ::testing::AssertionSuccess();
  };
  // New Day: its pause, an advisory for each value it resets, then the
  // record drawn at the start of the day and written.
  auto newDay = [&]() -> ::testing::AssertionResult {
    const auto began = Steady::now();
    app.Send("*");
    if (!app.WaitForText("process. 3-second delay.")) return ::testing::AssertionFailure() << app.Dump();
    commandTaken();
    for (;;) {
      if (!app.WaitFor(
              [&] {
                return app.ContainsText("Advisory:") ||
                       (!app.ContainsText("3-second delay.") && app.RowText(9).starts_with(strengthRow + "None "));
              },
              Milliseconds{10000}))
        return ::testing::AssertionFailure() << "New Day did not end\n" << app.Dump();
      if (!app.ContainsText("Advisory:")) break;
      // Each advisory says something else: the screen changes when it goes.
      const std::string advisory = app.ScreenText();
      app.Send("\r");
      if (!app.WaitFor([&] { return app.ScreenText() != advisory; }))
        return ::testing::AssertionFailure() << app.Dump();
    }
    // The screen is drawn before the write: the write is done when the
    // next command is taken.
    changes.push_back({"New Day", 0, shown, began, Steady::time_point::max(), Steady::time_point::max()});
    shown = 0;
    return ::testing::AssertionSuccess();
  };
  // The record read again from the file ("]" then "["), and Strength Points
  // lowered by one from what it then holds.
  auto lowerByOne = [&]() -> ::testing::AssertionResult {
    app.Send("]");
    if (!app.WaitForText("VARKPLAY.DAT Record Number: 2 of 12")) return ::testing::AssertionFailure() << app.Dump();
    app.Send("[");
    if (!app.WaitForText("VARKPLAY.DAT Record Number: 1 of 12")) return ::testing::AssertionFailure() << app.Dump();
    std::string text = app.RowText(9).substr(strengthRow.size());
    text = text.substr(0, text.find(' '));
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    const int onFile = text == "None" ? 0 : std::atoi(text.c_str());
    shown = static_cast<std::int16_t>(onFile);
    return editStrength(static_cast<std::int16_t>(onFile - 1), "lowered by one");
  };

  // Values far apart, each unlike the one before; in a case on the node's own
  // counter every other edit lowers the value by one instead.
  int far = 0;
  auto farValue = [&] { return static_cast<std::int16_t>(2000 + Apart * (far++ % 5)); };
  const int newDayEvery = plannedNewDays > 0 ? std::max(1, plannedEdits / (plannedNewDays + 1)) : 0;
  int newDays = 0;
  for (int edit = 0; edit < plannedEdits && dosbox.Running(); ++edit) {
    if (newDayEvery && edit > 0 && edit % newDayEvery == 0 && newDays < plannedNewDays) {
      ASSERT_TRUE(newDay());
      ++newDays;
    }
    if (ownCounter && edit % 2 == 1)
      ASSERT_TRUE(lowerByOne());
    else
      ASSERT_TRUE(editStrength(farValue(), "set"));
  }
  const auto editing = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start);
  install.dir.Write("data/STOP", "");
  const std::size_t whileNodeRan = changes.size();
  const bool ended = app.WaitFor([&] { return !dosbox.Running(); }, NodeDeadline);
  const int status = dosbox.Stop();
  ASSERT_TRUE(editStrength(farValue(), "last"));
  commandTaken();
  const std::string after = FileBytes(dataFile);
  const std::string report = install.dir.Read("data/NODE.TXT");

  ASSERT_TRUE(ended) << "DOSBox did not end within " << NodeDeadline.count() << " s\n"
                     << install.dir.Read("dosbox.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "DOSBox status " << status;
  const int increments = Reported(report, "increments");
  ASSERT_GT(increments, 0) << report;
  // The node finds its lock gone at its release only where its test and
  // create let another program in beside it, which then released the lock
  // they shared; never because a live node's lock was taken over.
  const std::vector<DirectoryWatch::Event> events = watch.Events();
  const auto shared = std::count_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.kind == DirectoryWatch::Kind::LockTruncated; });
  const int stolen = Reported(report, "stolen");
  ASSERT_GE(stolen, 0) << report;
  EXPECT_LE(stolen, shared) << "the node's lock was removed while it held it";
  EXPECT_EQ(Reported(report, "takeovers"), 0);

  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Int16At(after, StrengthOffset), shown) << "the last edit was not kept";
  EXPECT_EQ(LockFilesIn(install.data), std::vector<std::string>{}) << "a lock file was left";
  const std::vector<Change> meanwhile(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(whileNodeRan));
  const std::vector<DirectoryWatch::Reading> readings = watch.Readings();
  std::string notKeptText, undoneText;
  const int notKept = ownCounter ? ChangesNotKept(meanwhile, readings, notKeptText) : 0;
  const int undone = IncrementsUndone(meanwhile, readings, undoneText);
  if (ownCounter) {
    EXPECT_EQ(notKept, 0) << "changes replaced by something else than the node's increments of the value set:\n"
                          << notKeptText;
    EXPECT_EQ(undone, 0) << "node increments undone after a change:\n" << undoneText;
  } else {
    // The record whole: every byte as before but the two fields in play.
    std::string expected = before;
    for (std::size_t offset : {StrengthOffset, WarriorKillsOffset}) expected.replace(offset, 2, after, offset, 2);
    EXPECT_EQ(after, expected) << "bytes outside the two fields changed";
    EXPECT_EQ(Int16At(after, WarriorKillsOffset), increments) << "node increments lost";
    EXPECT_EQ(ChangesNotKept(meanwhile, readings, notKeptText), 0) << "edits undone by a late write of the node:\n"
                                                                   << notKeptText;
  }

  std::vector<long> gaps = LateWriteGaps(events);
  std::sort(gaps.begin(), gaps.end());
  // Each kind of change on its own: how many, and how many the file did not keep.
  std::string kinds;
  for (const char* kind : {"set", "New Day", "lowered by one"}) {
    std::vector<Change> ofKind;
    std::copy_if(meanwhile.begin(), meanwhile.end(), std::back_inserter(ofKind),
                 [&](const Change& x) { return std::string(x.what) == kind; });
    if (ofKind.empty()) continue;
    std::string ignored;
    kinds +=
        std::string(kinds.empty() ? "" : ", ") + std::to_string(ofKind.size()) + " " + kind + " (" +
        (ownCounter && std::string(kind) != "lowered by one"
             ? std::to_string(ChangesNotKept(ofKind, readings, ignored)) + " not kept, "
             : std::string()) +
        std::to_string(IncrementsUndone(ofKind, readings, ignored)) + " node increments undone after them" +
        (ownCounter ? ", the node counting within 45 ms of " +
                          std::to_string(CountedSoonAfter(ofKind, readings, std::chrono::milliseconds(45))) + " of them"
                    : std::string()) +
        ")";
  }
  std::cout << "DOS node (" << c.name << "): " << increments << " increments, lock takeovers "
            << Reported(report, "takeovers") << ", its lock gone at its release " << Reported(report, "stolen")
            << " times (the lock taken by both at once " << shared << " times); editor in " << editing.count()
            << " ms: " << kinds << "; " << ChangesWrittenAgain(meanwhile, readings)
            << " changes lost to a late write and written again before shown\n";
  if (!gaps.empty()) {
    const auto over = [&](long us) { return gaps.end() - std::upper_bound(gaps.begin(), gaps.end(), us); };
    std::cout << "late writes seen: " << gaps.size() << ", from lock removal to write (us): median "
              << gaps[gaps.size() / 2] << ", 90% " << gaps[gaps.size() * 9 / 10] << ", 99% "
              << gaps[gaps.size() * 99 / 100] << ", max " << gaps.back() << "; over 1 ms: " << over(1000)
              << ", over 10 ms: " << over(10000) << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DosNode, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DosCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zv::e2e
