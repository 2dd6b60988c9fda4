#include "data/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "data/case_blind_name.h"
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

// Creates the lock file if no entry of that name exists; nothing when one
// does (another program was quicker).
std::optional<FileLock> TryCreateLockFile(const std::string& name) {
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
  FileLock lock(name);  // from here on the file is removed on every way out
  if (::close(fd) != 0 && errno != EINTR) throw LastError("close", name, FileStep::Write);
  return lock;
}

}  // namespace

std::string LockFileName(const std::string& dataFileName) {
  if (dataFileName.empty()) return dataFileName;
  std::string name = dataFileName;
  name.back() = 'X';
  return LastComponentInCapitals(name);
}

std::optional<std::string> FindLockFile(const std::string& dataFileName) {
  if (dataFileName.empty()) return std::nullopt;
  std::string name = dataFileName;
  name.back() = name.back() >= 'a' && name.back() <= 'z' ? 'x' : 'X';
  return FindEntryInDosCase(name);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (Held()) ::unlink(name_.c_str());
    name_ = std::exchange(other.name_, {});
  }
  return *this;
}

FileLock::~FileLock() {
  if (Held()) ::unlink(name_.c_str());
}

FileLock AcquireFileLock(Clock& clock, const std::string& dataFileName, int* takeovers,
                         const std::function<void()>& beforeCreate) {
  const std::string name = LockFileName(dataFileName);
  const std::uint64_t start = clock.NowMs();
  bool sawLock = false;
  for (;;) {
    if (std::optional<std::string> found = FindLockFile(dataFileName)) {
      sawLock = true;
      if (clock.NowMs() - start >= LockTimeoutMs) {
        if (RemoveLockFile(*found) && takeovers) ++*takeovers;
      } else {
        clock.Sleep(LockPollMs);
      }
      continue;
    }
    if (sawLock) {
      sawLock = false;
      clock.Sleep(LockSettleMs);
      continue;
    }
    if (beforeCreate) beforeCreate();
    if (std::optional<FileLock> lock = TryCreateLockFile(name)) return std::move(*lock);
  }
}

void ReleaseFileLock(FileLock& lock) {
  if (!lock.Held()) return;
  std::string name = std::exchange(lock.name_, {});
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) throw LastError("erase", name, FileStep::Open);
}

}  // namespace zv
