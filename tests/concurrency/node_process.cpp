/*
 * Starts a game node binary as a child process whose standard output is a pipe, gathers that
 * output as text, then reaps the child and parses the text into a report. ReadSome is the only
 * reader: each call polls once until the deadline and appends what one read returns, and WaitReady
 * and Finish loop on it. Finish needs the end of output before it waits for the child, and the
 * destructor kills and reaps any child not yet reaped.
 */
#include "node_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zv {
namespace {

// Takes two hex digits per byte, so an odd last digit is dropped; a non-hex pair makes stoi throw.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

// Unknown first words are ignored and a repeated counter keeps its last value. Increment lines for
// one (file, index) add up, so "increment F 3 2" twice gives 4, while a later append for a key
// replaces the earlier one.
NodeReport ParseReport(const std::string& text) {
  NodeReport report;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word, file, hex;
    int index = 0, count = 0;
    words >> word;
    if (word == "operations") words >> report.operations;
    if (word == "saturated") words >> report.saturated;
    if (word == "anomalies") words >> report.anomalies;
    if (word == "takeovers") words >> report.takeovers;
    if (word == "increment" && words >> file >> index >> count) report.increments[{file, index}] += count;
    if (word == "append" && words >> file >> index >> hex) report.appends[{file, index}] = FromHex(hex);
  }
  return report;
}

NodeProcess::NodeProcess(const std::string& directory, int number, unsigned seed, std::uint64_t playersAtStart,
                         std::uint64_t corpsesAtStart, bool dos)
    : dos_(dos) {
  int fds[2];
  // The spawn's dup2 gives the child its own stdout copy without the close-on-exec flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  output_ = fds[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> args = {GAME_NODE_BINARY,
                                   directory,
                                   std::to_string(number),
                                   std::to_string(seed),
                                   std::to_string(playersAtStart),
                                   std::to_string(corpsesAtStart)};
  // The flag goes right after the binary path, before the directory.
  if (dos) args.insert(args.begin() + 1, "--dos");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int failed = posix_spawn(&pid_, GAME_NODE_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent's write end is closed, read returns 0 after the child exits, which is what
  // sets closed_.
  close(fds[1]);
  if (failed != 0) {
    // With pid_ at -1 the destructor skips kill and waitpid.
    pid_ = -1;
    throw std::runtime_error("cannot start " + std::string(GAME_NODE_BINARY));
  }
}

NodeProcess::~NodeProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(output_);
}

bool NodeProcess::WaitReady(std::chrono::milliseconds timeout) {
  const auto deadline = Steady::now() + timeout;
  while (text_.find("ready\n") == std::string::npos) {
    if (!ReadSome(deadline)) return false;
  }
  return true;
}

std::optional<NodeReport> NodeProcess::Finish(std::chrono::milliseconds timeout, std::string& problem) {
  const auto deadline = Steady::now() + timeout;
  while (ReadSome(deadline)) {
  }
  // The loop stops at end of output or at the deadline, and only the first sets closed_.
  if (!closed_) {
    problem = "did not stop";
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    problem = "ended with status " + std::to_string(status);
    return std::nullopt;
  }
  NodeReport report = ParseReport(text_);
  report.dos = dos_;
  return report;
}

bool NodeProcess::ReadSome(Steady::time_point deadline) {
  if (closed_) return false;
  // Rounded down to milliseconds, so less than 1 ms left counts as timed out.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  if (left <= 0) return false;
  pollfd p{output_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(output_, buffer, sizeof buffer);
  if (n <= 0) {
    // A read error leaves closed_ false, so Finish reports "did not stop".
    closed_ = n == 0;
    return false;
  }
  text_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace zv
