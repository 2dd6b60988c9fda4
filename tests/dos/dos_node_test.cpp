// The real program beside a real DOS game node. A small DOS program of the
// project's own (dos_node.asm) runs inside DOSBox, headless, on the data
// directory that the real program, in a pseudo-terminal, edits at the same
// time. The node adds 1 to WarriorKills of player record 0 under the lock
// protocol as DOS nodes follow it (the lock tested by opening it, created by
// a truncating create, removed before the data file is closed); the editor
// sets Strength Points of the same record again and again meanwhile.
//
// Afterwards every node increment must be in the file, the record whole, no
// lock file left, and Strength Points as last typed (one last edit is made
// once the node has ended). While both run, a watch on the data directory
// notes each lock file's creation and removal and each change of the data
// file, and reads Strength Points at each change: the run prints how many
// edits a late write of the node undid for a while, and how long after
// removing its lock the emulator's write reached the file.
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

constexpr int NodeIncrements = 3000;
constexpr std::size_t StrengthOffset = 80;
constexpr std::size_t WarriorKillsOffset = 92;
// The whole run, DOSBox's start included, stays well inside this.
constexpr std::chrono::seconds NodeDeadline{45};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int16_t Int16At(const std::string& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                   static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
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
  enum class Kind { LockCreated, LockRemoved, DataChanged };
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

  // Reads Strength Points now and notes it as the watch does.
  std::int16_t Read() {
    const auto at = Steady::now();
    const std::int16_t strength = Int16At(FileBytes(dataFile_), StrengthOffset);
    std::lock_guard<std::mutex> hold(mutex_);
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

// One Strength Points edit: the value typed, the value it replaced, when the
// screen showed it written, and when the next edit began.
struct Edit {
  std::int16_t value, previous;
  Steady::time_point shown, next;
};

// The edits whose value the file lost for a while: a reading after the edit
// was shown, before the next began, holding the value it replaced.
int EditsUndone(const std::vector<Edit>& edits, const std::vector<DirectoryWatch::Reading>& readings) {
  int undone = 0;
  for (const Edit& edit : edits) {
    undone += std::any_of(readings.begin(), readings.end(), [&](const DirectoryWatch::Reading& r) {
      return r.at >= edit.shown && r.at < edit.next && r.strength == edit.previous;
    });
  }
  return undone;
}

// The edits a late write of the node undid before the screen showed them:
// the file held the new value, then the replaced one again, between the
// start of the edit and its showing; the editor's second look wrote them again.
int EditsWrittenAgain(const std::vector<Edit>& edits, const std::vector<DirectoryWatch::Reading>& readings) {
  int again = 0;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    const auto began = i == 0 ? Steady::time_point::min() : edits[i - 1].next;
    bool written = false, undone = false;
    for (const auto& r : readings) {
      if (r.at < began || r.at >= edit.shown) continue;
      if (r.strength == edit.value) written = true;
      if (written && r.strength == edit.previous) undone = true;
    }
    again += undone;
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

// The data file's name as it lies in the directory: in capitals, or in small
// letters. A DOS program under DOSBox names its lock file in capitals either
// way, and does not always see one in small letters; where the two programs
// miss each other's locks, a write that puts back any field the editor did
// not change undoes node increments.
class DosNode : public ::testing::TestWithParam<const char*> {};

TEST_P(DosNode, EveryIncrementAndTheLastEditSurviveARealDosNode) {
  Installation install;
  std::vector<PlayerRecord> players = DemoPlayers();
  players[0].WarriorKills = 0;
  const std::string dataFile = install.data + "/" + GetParam();
  WritePlayerFile(dataFile, players);
  const std::string before = FileBytes(dataFile);
  const std::string nodeDir = install.dir / "node";
  std::filesystem::create_directory(nodeDir);
  std::filesystem::copy_file(DOS_NODE_PROGRAM, nodeDir + "/DOSNODE.COM");

  PtySession app = Start(install.dir);
  ASSERT_TRUE(AtMenuPrompt(app));
  app.Send("1");
  ASSERT_TRUE(app.WaitFor([&] { return app.ContainsText("VARKPLAY.DAT Record Number: 1 of 12"); },
                          Milliseconds{10000}))
      << app.Dump();

  DirectoryWatch watch(install.data, dataFile);
  std::int16_t shown = players[0].StrengthPoints;
  std::vector<Edit> edits;
  // Types a new value for Strength Points and waits until the screen shows it.
  auto editStrength = [&](std::int16_t value) -> ::testing::AssertionResult {
    const auto began = Steady::now();
    if (!edits.empty()) edits.back().next = began;
    app.Send("7");
    if (!app.WaitFor([&] { return app.ContainsText(" Strength Points Change ") && app.Cursor().visible; }))
      return ::testing::AssertionFailure() << "no dialog\n" << app.Dump();
    app.Send(std::string(std::to_string(shown).size(), '\x7f') + std::to_string(value) + "\r");
    const std::string row = "  (7) Strength Points : " + std::to_string(value) + " ";
    if (!app.WaitFor([&] {
          return !app.ContainsText(" Strength Points Change ") && !app.Cursor().visible &&
                 app.RowText(9).starts_with(row);
        }))
      return ::testing::AssertionFailure() << "the value typed is not shown\n" << app.Dump();
    edits.push_back({value, shown, Steady::now(), Steady::time_point::max()});
    shown = value;
    watch.Read();
    return ::testing::AssertionSuccess();
  };

  const auto start = Steady::now();
  DosBox dosbox(install.dir.path(), {"mount c \"" + install.data + "\"", "mount d \"" + nodeDir + "\"", "c:",
                                     "d:\\DOSNODE.COM " + std::to_string(NodeIncrements), "exit"});
  // Values below 1000, shown without a thousands separator, each unlike the one before.
  int edit = 0;
  std::int16_t value = 0;
  auto nextValue = [&] { return value = static_cast<std::int16_t>(100 + edit++ % 800); };
  while (dosbox.Running() && Steady::now() - start < NodeDeadline) {
    ASSERT_TRUE(editStrength(nextValue()));
  }
  const bool inTime = !dosbox.Running();
  const int status = dosbox.Stop();
  const auto nodeTime = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start);
  const std::size_t editsWhileNodeRan = edits.size();
  ASSERT_TRUE(editStrength(nextValue()));
  edits.back().next = Steady::now();
  const std::string after = FileBytes(dataFile);

  ASSERT_TRUE(inTime) << "DOSBox did not end within " << NodeDeadline.count() << " s\n"
                      << install.dir.Read("dosbox.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "DOSBox status " << status;
  ASSERT_EQ(install.dir.Read("data/NODE.TXT").substr(0, 12 + std::to_string(NodeIncrements).size()),
            "increments " + std::to_string(NodeIncrements) + "\r")
      << install.dir.Read("data/NODE.TXT");

  // The record whole: every byte as before but the two fields in play.
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  for (std::size_t offset : {StrengthOffset, WarriorKillsOffset}) expected.replace(offset, 2, after, offset, 2);
  EXPECT_EQ(after, expected) << "bytes outside the two fields changed";
  EXPECT_EQ(Int16At(after, WarriorKillsOffset), NodeIncrements) << "node increments lost";
  EXPECT_EQ(Int16At(after, StrengthOffset), value) << "the last edit was not kept";
  EXPECT_EQ(LockFilesIn(install.data), std::vector<std::string>{}) << "a lock file was left";

  std::vector<long> gaps = LateWriteGaps(watch.Events());
  std::sort(gaps.begin(), gaps.end());
  const std::string report = install.dir.Read("data/NODE.TXT");
  const std::size_t takeovers = report.find("takeovers ");
  std::cout << "DOS node: " << NodeIncrements << " increments in " << nodeTime.count() << " ms, lock takeovers "
            << (takeovers == std::string::npos ? "?" : std::to_string(std::atoi(report.c_str() + takeovers + 10)))
            << "; editor: " << editsWhileNodeRan << " edits meanwhile, "
            << EditsUndone({edits.begin(), edits.begin() + static_cast<std::ptrdiff_t>(editsWhileNodeRan)},
                           watch.Readings())
            << " of them undone for a while by a late write of the node after the screen showed them, "
            << EditsWrittenAgain({edits.begin(), edits.begin() + static_cast<std::ptrdiff_t>(editsWhileNodeRan)},
                                 watch.Readings())
            << " undone before and written again\n";
  if (!gaps.empty()) {
    const auto over = [&](long us) { return gaps.end() - std::upper_bound(gaps.begin(), gaps.end(), us); };
    std::cout << "late writes seen: " << gaps.size() << ", from lock removal to write (us): median "
              << gaps[gaps.size() / 2] << ", 90% " << gaps[gaps.size() * 9 / 10] << ", 99% "
              << gaps[gaps.size() * 99 / 100] << ", max " << gaps.back() << "; over 1 ms: " << over(1000)
              << ", over 10 ms: " << over(10000) << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(DataFileNames, DosNode, ::testing::Values("VARKPLAY.DAT", "varkplay.dat"),
                         [](const ::testing::TestParamInfo<const char*>& name) {
                           return std::string(name.param[0] == 'V' ? "Capitals" : "SmallLetters");
                         });

}  // namespace
}  // namespace zv::e2e
