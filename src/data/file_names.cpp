#include "data/file_names.h"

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

// path as given, then its last component in capitals, then in small letters;
// each once.
std::vector<std::string> DosSpellings(const std::string& path) {
  std::vector<std::string> spellings{path};
  for (std::string other : {WithLastComponent(path, UpperAscii<char>), WithLastComponent(path, Small)})
    if (std::find(spellings.begin(), spellings.end(), other) == spellings.end()) spellings.push_back(std::move(other));
  return spellings;
}

bool EntryExists(const std::string& name) {
  struct stat info;
  return ::lstat(name.c_str(), &info) == 0;
}

// Why the system must never be given this data file's names. A NUL byte cuts
// a name where the system reads it, and a name whose lock name is the same
// file would have its own data taken for a stale lock and deleted.
std::optional<std::string> Unusable(const DataFileNames& names) {
  if (names.data.find('\0') != std::string::npos) return "the name holds a NUL byte";
  if (names.lock == names.data) return "the name is that of its own lock file";
  return std::nullopt;
}

}  // namespace

DataFileNames NamesOfDataFile(const std::string& dataFile) {
  DataFileNames names;
  names.data = dataFile;
  const std::string directory = DirectoryPart(dataFile);
  names.directory = directory.empty() ? "." : directory;
  if (!dataFile.empty()) {
    std::string x = dataFile;
    x.back() = x.back() >= 'a' && x.back() <= 'z' ? 'x' : 'X';
    names.lockSpellings = DosSpellings(x);
    names.lock = WithLastComponent(x, UpperAscii<char>);
  }
  names.unusable = Unusable(names);
  return names;
}

DataFileNames FormDataFileNames(const std::string& databasePath, std::string_view fileName) {
  const std::string exact = databasePath + std::string(fileName);
  DataFileNames names = NamesOfDataFile(exact);
  if (names.unusable || EntryExists(exact)) return names;
  for (const std::string& other : DosSpellings(exact))
    if (other != exact && EntryExists(other)) return NamesOfDataFile(other);
  return names;
}

}  // namespace zv
