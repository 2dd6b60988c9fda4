// ZEROVIRO.CFG may hold anything a sysop or an editor put there. Its line
// must come back as the bytes before the first CR or LF (after a UTF-8
// byte-order mark), whole up to the longest path or refused, and the data
// directory made of it must stay within 255 characters, end as
// AddTrailingBackslash promises, and survive being written and read again.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/config_file.h"
#include "data/runtime_error.h"
#include "targets/targets.h"

namespace zv::fuzz {
namespace {

constexpr std::size_t LineLimit = 255;  // of the directory the installation writes
constexpr std::string_view ByteOrderMark = "\xef\xbb\xbf";

// A private directory for the file, made once and removed when the process ends.
class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zv-fuzz-config-XXXXXX";
    if (!::mkdtemp(pattern.data())) Fail("cannot make a scratch directory from " + pattern);
    path_ = pattern;
    file_ = path_ + "/ZEROVIRO.CFG";
  }
  ~ScratchDir() {
    ::unlink(file_.c_str());
    ::rmdir(path_.c_str());
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& File() const { return file_; }

 private:
  std::string path_;
  std::string file_;
};

const std::string& ConfigFile() {
  static ScratchDir dir;
  return dir.File();
}

void WriteWhole(const std::string& name, std::string_view bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) Fail("cannot create " + name);
  while (!bytes.empty()) {
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done <= 0) {
      ::close(fd);
      Fail("cannot write " + name);
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  ::close(fd);
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\' || path.back() == ':');
}

}  // namespace

int FuzzConfigFile(const std::uint8_t* data, std::size_t size) {
  const std::string& file = ConfigFile();
  std::string_view content(reinterpret_cast<const char*>(data), size);
  WriteWhole(file, content);

  std::string_view text = content.starts_with(ByteOrderMark) ? content.substr(ByteOrderMark.size()) : content;
  std::string_view expected = text.substr(0, text.find_first_of("\r\n"));
  std::string line;
  try {
    line = ReadFirstLine(file);
  } catch (const RuntimeError&) {
    if (expected.size() <= MaxFirstLineLength) Fail("ReadFirstLine refused a line no longer than a path");
    return 0;
  }
  if (expected.size() > MaxFirstLineLength) Fail("ReadFirstLine took a line longer than any path");
  if (line.find_first_of("\r\n") != std::string::npos) Fail("ReadFirstLine kept a CR or LF");
  if (line != expected) Fail("ReadFirstLine is not the bytes before the first CR or LF");

  // Only the "/" it appends is cut to the installation's limit: a longer
  // line read whole already ends as it must.
  const std::string directory = AddTrailingBackslash(line);
  if (line.empty() || EndsWithSeparator(line)) {
    if (directory != line) Fail("AddTrailingBackslash changed a path that needs no separator");
  } else if (directory != (line + "/").substr(0, LineLimit)) {
    Fail("AddTrailingBackslash did not append \"/\" within the length limit");
  }

  // Start-up writes the directory as the file's line and reads it back later.
  AppendLineToFile(directory, file, true);
  if (ReadFirstLine(file) != directory) Fail("a written directory line does not read back the same");
  return 0;
}

}  // namespace zv::fuzz
