/*
 * Forks a child process that holds a lock file the way a busy game node does. The child takes the
 * lock by exclusive creation and tells the parent "s" over a pipe. After that, every everyMs it
 * either renames a fresh file over the lock or removes the lock and takes it again. It counts each
 * time it finds the lock already gone. On SIGTERM it removes its own lock, writes the count and
 * exits, and Stop reads that count and reaps the child.
 */
#include "support/busy_node.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <stdexcept>

namespace zv::test {
namespace {

// Set only by the SIGTERM handler and polled by the child's loops.
volatile sig_atomic_t g_stop = 0;

void Tell(int fd, const std::string& text) {
  // A failed write is dropped, and a short write is not retried.
  if (::write(fd, text.data(), text.size()) < 0) return;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[64];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

BusyNode::BusyNode(const std::string& lockPath, int everyMs, Renew renew) {
  int up[2];
  if (::pipe(up) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    ::close(up[0]);
    // Ends at SIGTERM, between two turns.
    struct sigaction action {};
    action.sa_handler = [](int) { g_stop = 1; };
    ::sigaction(SIGTERM, &action, nullptr);
    int stolen = 0;
    bool held = false;
    auto take = [&] {
      while (!g_stop) {
        // O_EXCL makes the creation fail while any other process has the file in place.
        int fd = ::open(lockPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
        if (fd >= 0) {
          ::close(fd);
          held = true;
          return;
        }
        ::usleep(1000);  // another program holds it: wait as a node does
      }
    };
    take();
    Tell(up[1], "s");
    const std::string fresh = lockPath + ".new";
    while (!g_stop) {
      // everyMs must stay under 1000, because tv_nsec has to be less than one second; 50 gives
      // 50,000,000 ns.
      const timespec pause{0, everyMs * 1000000L};
      ::nanosleep(&pause, nullptr);
      if (renew == Renew::Replace) {
        struct stat info {};
        // If lstat finds no lock before the rename, someone removed it while the node held it.
        if (::lstat(lockPath.c_str(), &info) != 0) ++stolen;
        ::close(::open(fresh.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0666));
        ::rename(fresh.c_str(), lockPath.c_str());
        continue;
      }
      // ENOENT from unlink means another process removed the lock first.
      if (::unlink(lockPath.c_str()) != 0 && errno == ENOENT) ++stolen;
      held = false;
      take();
    }
    // It removes the lock only while it holds it, so a lock made by another program is left alone.
    if (held) ::unlink(lockPath.c_str());
    Tell(up[1], std::to_string(stolen));
    ::_exit(0);
  }
  ::close(up[1]);
  fromChild_ = up[0];
  char started = 0;
  // The constructor blocks until the child holds the lock.
  if (::read(fromChild_, &started, 1) != 1 || started != 's')
    throw std::runtime_error("the busy node could not take " + lockPath);
}

int BusyNode::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // The "0" prefix lets empty output parse as 0, while "3" becomes "03", which is 3.
    stolen_ = std::stoi("0" + ReadAll(fromChild_));
    ::waitpid(pid_, nullptr, 0);
    ::close(fromChild_);
    // Setting pid_ to -1 makes later calls, and the destructor, return the saved count without
    // signalling again.
    pid_ = -1;
  }
  return stolen_;
}

BusyNode::~BusyNode() { Stop(); }

}  // namespace zv::test
