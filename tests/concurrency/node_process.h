// A game_node process (tools/game_node.cpp) beside the program under test,
// and what it says it did once stopped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

// What one node says it did.
struct NodeReport {
  bool dos = false;  // its increments are of KidsKilled
  int operations = 0, saturated = 0, anomalies = 0, takeovers = 0;
  std::map<std::pair<std::string, int>, int> increments;  // (file, index) -> count
  std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> appends;
  int Increments() const {
    int total = 0;
    for (const auto& [key, count] : increments) total += count;
    return total;
  }
};

NodeReport ParseReport(const std::string& text);

// A game_node process with its standard output on a pipe. It plays on the
// data files in `directory` until a file named STOP appears there; the
// records present at the start are given so that it counts only on those at
// even positions.
class NodeProcess {
 public:
  NodeProcess(const std::string& directory, int number, unsigned seed, std::uint64_t playersAtStart,
              std::uint64_t corpsesAtStart, bool dos = false);
  ~NodeProcess();
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  // Whether the node has said "ready" within the timeout.
  bool WaitReady(std::chrono::milliseconds timeout);

  // Reads to the end of the output and reaps the node; nothing when it does
  // not end within the timeout or ends other than with exit code 0.
  std::optional<NodeReport> Finish(std::chrono::milliseconds timeout, std::string& problem);

 private:
  using Steady = std::chrono::steady_clock;
  // False at the end of the output or at the deadline.
  bool ReadSome(Steady::time_point deadline);

  bool dos_;
  pid_t pid_ = -1;
  int output_ = -1;
  bool closed_ = false;
  std::string text_;
};

}  // namespace zv
