// A second process that plays a busy game node honouring the lock: it holds
// the lock file, and every `everyMs` it makes it anew, until stopped. It
// never removes a lock it did not make.
#pragma once

#include <sys/types.h>

#include <string>

namespace zv::test {

class BusyNode {
 public:
  enum class Renew {
    // Removes its lock and at once creates it again (exclusively): another
    // program may slip in between, when the node is not quick enough.
    RemoveAndCreate,
    // Puts a new lock file in place of its own in one step: the lock is
    // never absent.
    Replace,
  };
  BusyNode(const std::string& lockPath, int everyMs, Renew renew = Renew::RemoveAndCreate);
  ~BusyNode();  // stops the node if Stop was not called
  BusyNode(const BusyNode&) = delete;
  BusyNode& operator=(const BusyNode&) = delete;
  // Stops the node, its lock removed. How many times it found its lock gone
  // when it went to remove it: removed by someone else while it held it.
  int Stop();

 private:
  pid_t pid_ = -1;
  int fromChild_ = -1;
  int stolen_ = -1;
};

}  // namespace zv::test
