#include "data_test_support.h"

#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <stdexcept>

#include "data/runtime_error.h"

namespace zv::test {
namespace {

void WriteAllTo(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

char ReadOne(int fd) {
  char c = 0;
  return ::read(fd, &c, 1) == 1 ? c : '\0';
}

}  // namespace

Bytes ReadBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot read " + path);
  std::string text = ReadAllFrom(fd);
  ::close(fd);
  return Bytes(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  WriteAllTo(fd, std::string(bytes.begin(), bytes.end()));
  ::close(fd);
}

void PatchBytes(const std::string& path, std::uint64_t offset, const Bytes& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot patch " + path);
  ::close(fd);
}

bool EntryExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return names;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

int OpenDescriptorCount() { return static_cast<int>(ListDirectory("/proc/self/fd").size()); }

LockHolder::LockHolder(const std::string& lockPath) {
  int down[2], up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    ::close(down[1]);
    ::close(up[0]);
    int fd = ::open(lockPath.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    char made = fd >= 0 ? 'c' : 'e';
    if (fd >= 0) ::close(fd);
    WriteAllTo(up[1], std::string(1, made));
    while (ReadOne(down[0]) == 'r') {
      ::unlink(lockPath.c_str());
      WriteAllTo(up[1], "r");
    }
    ::_exit(0);
  }
  ::close(down[0]);
  ::close(up[1]);
  toChild_ = down[1];
  fromChild_ = up[0];
  if (ReadOne(fromChild_) != 'c') throw std::runtime_error("the lock holder could not create " + lockPath);
}

LockHolder::~LockHolder() {
  ::close(toChild_);  // the process sees the end of its commands and exits
  ::close(fromChild_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

void LockHolder::Release() {
  WriteAllTo(toChild_, "r");
  if (ReadOne(fromChild_) != 'r') throw std::runtime_error("the lock holder did not answer");
}

void SetDirectoryTime(const std::string& dir, FileTimeNs time) {
  const timespec at{static_cast<time_t>(time / 1000000000), static_cast<long>(time % 1000000000)};
  const timespec times[2] = {at, at};
  if (::utimensat(AT_FDCWD, dir.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the time of " + dir);
}

ChildOutcome RunInChild(const std::function<void()>& body) {
  int up[2];
  if (::pipe(up) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(up[0]);
    std::string report;
    try {
      body();
      report = "returned";
    } catch (const RuntimeError& error) {
      report = "E\n" + std::to_string(error.code) + "\n" + error.operation + "\n" + error.fileName;
    } catch (const std::exception& error) {
      report = std::string("exception: ") + error.what();
    } catch (...) {
      report = "unknown exception";
    }
    WriteAllTo(up[1], report);
    ::_exit(0);
  }
  ::close(up[1]);
  std::string report = ReadAllFrom(up[0]);
  ::close(up[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildOutcome outcome;
  if (WIFSIGNALED(status)) {
    outcome.other = "ended by signal " + std::to_string(WTERMSIG(status));
  } else if (report.rfind("E\n", 0) == 0) {
    outcome.threwRuntimeError = true;
    std::size_t a = report.find('\n', 2), b = report.find('\n', a + 1);
    outcome.code = std::stoi(report.substr(2, a - 2));
    outcome.operation = report.substr(a + 1, b - a - 1);
    outcome.fileName = report.substr(b + 1);
  } else {
    outcome.other = report;
  }
  return outcome;
}

void BecomeOrdinaryUser() {
  if (::geteuid() != 0) return;
  const gid_t nogroup = 65534;
  const uid_t nobody = 65534;
  if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)
    throw std::runtime_error("cannot become an ordinary user");
}

}  // namespace zv::test
