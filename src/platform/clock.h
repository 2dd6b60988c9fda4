// Time as the program sees it. The program's own pauses (Delay) and the lock
// wait's polling (Now, Sleep) go through here, so tests run them on a fake
// clock that records each pause instead of waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zv {

class Clock {
 public:
  virtual ~Clock() = default;
  // A fixed pause of the program (1500 ms after a menu choice, and so on).
  // The real clock shows the screen before it waits.
  virtual void Delay(std::uint32_t ms) = 0;
  // Monotonic milliseconds; only differences mean anything.
  virtual std::uint64_t NowMs() = 0;
  // A short wait inside a polling loop.
  virtual void Sleep(std::uint32_t ms) = 0;
};

// Real time without a terminal, for tools and tests whose lock waits must
// wait in earnest against other processes. Its pauses (Delay) are skipped:
// there is no screen for them to show.
class SteadyClock : public Clock {
 public:
  void Delay(std::uint32_t) override {}
  std::uint64_t NowMs() override;
  void Sleep(std::uint32_t ms) override;
};

// A clock that never waits: Delay and Sleep advance its time and are recorded.
class FakeClock : public Clock {
 public:
  void Delay(std::uint32_t ms) override {
    delays.push_back(ms);
    now_ += ms;
  }
  std::uint64_t NowMs() override { return now_; }
  void Sleep(std::uint32_t ms) override {
    ++sleeps;
    now_ += ms;
    if (onSleep) onSleep(now_);
  }
  void Advance(std::uint64_t ms) { now_ += ms; }

  std::vector<std::uint32_t> delays;
  int sleeps = 0;
  std::function<void(std::uint64_t now)> onSleep;  // lets a test act "meanwhile"

 private:
  std::uint64_t now_ = 1000000;
};

}  // namespace zv
