#include "data/config_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "console/utilities.h"
#include "data/open_file.h"

namespace zv {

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
    offset += got;
    std::size_t i = 0;
    while (i < got && chunk[i] != '\r' && chunk[i] != '\n') ++i;
    line.append(reinterpret_cast<const char*>(chunk.data()), i);
    if (i < got || got < chunk.size() || line.size() >= MaxTextLength) break;
  }
  file.Close(FileStep::Read);
  if (line.size() > MaxTextLength) line.resize(MaxTextLength);
  return line;
}

}  // namespace zv
