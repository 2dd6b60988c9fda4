// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the test ends; optionally the current directory while it lives.
#pragma once

#include <unistd.h>

#include <string>

namespace zv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }  // without a trailing "/"
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  std::string Read(const std::string& name) const;  // whole file; "" when missing
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Makes a directory the current one for the lifetime of the object.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

}  // namespace zv::test

namespace zv::test {
// Whether dir holds an entry of that name.
inline bool FileExistsIn(const TempDir& dir, const std::string& name) { return access((dir / name).c_str(), F_OK) == 0; }
}  // namespace zv::test
