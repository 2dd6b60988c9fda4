#include "data/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/runtime_error.h"
#include "platform/interrupts.h"

namespace zv {
namespace {

// Removes a stale lock file. unlink removes a link itself, never its target.
// A lock its holder removed a moment ago is simply gone.
bool RemoveLockFile(const std::string& name) {
  if (::unlink(name.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  throw LastError("erase", name, FileStep::Open);
}

FileTimeNs ChangeTime(const struct stat& info) {
  return FileTimeNs{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
}

std::optional<LockFileSeen> Look(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return std::nullopt;
  return LockFileSeen{name, info.st_dev, info.st_ino, ChangeTime(info)};
}

// Creates the lock file if no entry of that name exists; nothing when one
// does (another program was quicker).
std::optional<FileLock> TryCreateLockFile(const std::string& name, std::optional<FileTimeNs> directoryBefore) {
  int fd;
  for (;;) {
    fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) break;
    ThrowIfTerminating();
  }
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    throw LastError("create", name, FileStep::Open);
  }
  struct stat info {};
  ::fstat(fd, &info);
  // From here on the file is removed on every way out.
  FileLock lock(LockFileSeen{name, info.st_dev, info.st_ino, ChangeTime(info)}, directoryBefore);
  if (::close(fd) != 0 && errno != EINTR) throw LastError("close", name, FileStep::Write);
  return lock;
}

// Tells the observer that the wait is over on every way out of it.
class BusyNotice {
 public:
  explicit BusyNotice(LockWaitObserver* observer) : observer_(observer) {}
  ~BusyNotice() {
    if (shown_) observer_->BusyEnds();
  }
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

  void Show(const std::string& dataFileName) {
    if (!observer_ || shown_) return;
    observer_->BusyBegins(dataFileName);
    shown_ = true;
  }
  // No lock of this program is held in these pauses: a stop acts in them
  // (the editor's Ctrl+Z in the busy notice, kill -TSTP in the shell modes).
  void Pause(Clock& clock, std::uint32_t ms) {
    StopsLetThrough stops;
    if (shown_)
      observer_->BusyPause(ms);
    else
      clock.Sleep(ms);
  }

 private:
  LockWaitObserver* observer_;
  bool shown_ = false;
};

}  // namespace

std::optional<LockFileSeen> FindLockFile(const DataFileNames& names) {
  for (const std::string& name : names.lockSpellings)
    if (std::optional<LockFileSeen> seen = Look(name)) return seen;
  return std::nullopt;
}

bool FileLock::StillOurs() const { return Held() && Look(made_.name) == made_; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (StillOurs()) ::unlink(made_.name.c_str());
    made_ = std::exchange(other.made_, {});
    directoryBefore_ = other.directoryBefore_;
  }
  return *this;
}

FileLock::~FileLock() {
  if (StillOurs()) ::unlink(made_.name.c_str());
}

FileLock AcquireFileLock(const LockWait& wait, const DataFileNames& names, const std::function<void()>& beforeCreate) {
  Clock& clock = wait.clock;
  const std::uint64_t start = clock.NowMs();
  // The lock file being waited for, and since when it has been that file.
  std::optional<LockFileSeen> watched;
  std::uint64_t watchedSince = 0;
  BusyNotice busy(wait.observer);
  for (;;) {
    if (std::optional<LockFileSeen> found = FindLockFile(names)) {
      const std::uint64_t now = clock.NowMs();
      if (found != watched) {
        watched = found;
        watchedSince = now;
      } else if (now - watchedSince >= LockTimeoutMs) {
        if (RemoveLockFile(found->name) && wait.takeovers) ++*wait.takeovers;
        watched.reset();
        continue;
      }
      if (now - start >= LockBusyNoticeMs) busy.Show(names.data);
      busy.Pause(clock, LockPollMs);
      continue;
    }
    watched.reset();
    // Read after the look, before the create: a node's removal of its lock
    // is in it, and the program's own create is not.
    const std::optional<FileTimeNs> before = DirectoryTime(names.directory);
    if (beforeCreate) beforeCreate();
    if (std::optional<FileLock> lock = TryCreateLockFile(names.lock, before)) return std::move(*lock);
  }
}

bool ReleaseFileLock(FileLock& lock) {
  if (!lock.Held()) return false;
  const bool ours = lock.StillOurs();
  const std::string name = std::exchange(lock.made_, {}).name;
  if (!ours) return false;
  if (::unlink(name.c_str()) == 0) return true;
  if (errno != ENOENT) throw LastError("erase", name, FileStep::Open);
  return false;
}

}  // namespace zv
