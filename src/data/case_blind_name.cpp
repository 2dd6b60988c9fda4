#include "data/case_blind_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include "console/utilities.h"
#include "data/runtime_error.h"

namespace zv {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCaseText(a) == UpperCaseText(b);
}

std::optional<std::string> FindEntryIgnoringCase(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0) return path;

  std::string directory = DirectoryPart(path);
  std::string wanted = path.substr(directory.size());
  if (wanted.empty()) return std::nullopt;
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!listing) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (SameNameIgnoringCase(name, wanted) && (!best || name < *best)) best = name;
  }
  ::closedir(listing);
  if (!best) return std::nullopt;
  return directory + *best;
}

}  // namespace zv
