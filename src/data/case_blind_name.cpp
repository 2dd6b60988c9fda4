#include "data/case_blind_name.h"

#include <sys/stat.h>

#include <algorithm>

#include "data/runtime_error.h"
#include "platform/cp437.h"

namespace zv {
namespace {

std::string WithLastComponent(const std::string& path, char (*convert)(char)) {
  const std::size_t from = DirectoryPart(path).size();
  std::string out = path;
  auto start = out.begin() + static_cast<std::ptrdiff_t>(from);
  std::transform(start, out.end(), start, convert);
  return out;
}

char Small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LastComponentInCapitals(const std::string& path) { return WithLastComponent(path, UpperAscii<char>); }

std::vector<std::string> DosSpellings(const std::string& path) {
  std::vector<std::string> spellings{path};
  for (std::string other : {WithLastComponent(path, UpperAscii<char>), WithLastComponent(path, Small)})
    if (std::find(spellings.begin(), spellings.end(), other) == spellings.end()) spellings.push_back(std::move(other));
  return spellings;
}

std::optional<std::string> FindEntryInDosCase(const std::string& path) {
  if (path.empty()) return std::nullopt;
  for (const std::string& name : DosSpellings(path)) {
    struct stat info;
    if (::lstat(name.c_str(), &info) == 0) return name;
  }
  return std::nullopt;
}

}  // namespace zv
