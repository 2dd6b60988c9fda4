#include "data/config_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "console/utilities.h"
#include "data/open_file.h"

namespace zv {
namespace {

constexpr std::array<std::uint8_t, 3> ByteOrderMark = {0xEF, 0xBB, 0xBF};

}  // namespace

std::uint8_t EraseFile(const std::string& name) {
  if (!FileExists(name)) return 255;
  return ::unlink(name.c_str()) == 0 ? 0 : 1;
}

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty()) return path;
  char last = path.back();
  if (last == '/' || last == '\\' || last == ':') return path;
  return (path + "/").substr(0, MaxTextLength);
}

void AppendLineToFile(const std::string& line, const std::string& name, bool deleteFirst) {
  if (deleteFirst) EraseFile(name);
  if (!FileExists(name)) CreateEmptyFile(name);
  OpenFile file(name, O_WRONLY | O_APPEND);
  file.Append(line + "\r\n");
  file.Close(FileStep::Write);
}

void CreateEmptyFile(const std::string& name) {
  OpenFile file(name, O_WRONLY | O_CREAT | O_TRUNC, 0666, "create");
  file.Close(FileStep::Write);
}

std::string ReadFirstLine(const std::string& name) {
  // Never blocks: a FIFO or device there is refused before it is opened.
  OpenFile file(name, O_RDONLY, FinalLink::Follow);
  std::string line;
  std::array<std::uint8_t, 256> chunk;
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t got = file.ReadAt(chunk, offset);
    std::size_t i = 0;
    if (offset == 0 && got >= ByteOrderMark.size() &&
        std::equal(ByteOrderMark.begin(), ByteOrderMark.end(), chunk.begin()))
      i = ByteOrderMark.size();
    offset += got;
    const std::size_t from = i;
    while (i < got && chunk[i] != '\r' && chunk[i] != '\n') ++i;
    line.append(reinterpret_cast<const char*>(chunk.data() + from), i - from);
    if (line.size() > MaxFirstLineLength)
      throw RuntimeError(
          PathNotFound, "read", name,
          "its first line is longer than " + std::to_string(MaxFirstLineLength) + " bytes, longer than any path");
    if (i < got || got < chunk.size()) break;
  }
  file.Close(FileStep::Read);
  return line;
}

}  // namespace zv
