// What the operator sees while the game nodes keep a data file busy: a lock
// wait that has lasted as long as a stale lock would stand, with the lock
// still being taken again and again by live nodes, shows a plain notice
// until the wait ends. While it shows, no lock of the program is held, so
// Ctrl+C ends the program there as at any pause.
#pragma once

#include <optional>
#include <string>

#include "data/file_lock.h"
#include "platform/machine.h"
#include "toolkit/window.h"

namespace zv {

class BusyFileNotice : public LockWaitObserver {
 public:
  explicit BusyFileNotice(Machine& m) : m_(m) {}

  // A window in the middle of the screen, over whatever is shown.
  void BusyBegins(const std::string& dataFileName) override;
  // Shows the screen and waits, as the program's pauses do; Ctrl+C typed
  // before or meanwhile ends the program.
  void BusyPause(std::uint32_t ms) override;
  // Puts back what the window covered.
  void BusyEnds() override;

 private:
  Machine& m_;
  std::optional<toolkit::Window> window_;
};

}  // namespace zv
