// The names one operation on a data file works with, formed once for it: the
// data file as it lies in the directory, the lock file this program creates,
// and the spellings under which another program's lock file may stand.
//
// File names as DOS programs spell them: a DOS emulator running the game
// nodes may keep varkplay.dat in small letters and makes the names it creates
// in capitals or small letters; for the program and the nodes they are the
// same file. A name is looked for in those spellings only, so a look costs
// the same few system calls however many files the directory holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct DataFileNames {
  // The data file: found as the directory part followed by the name in
  // capitals ("VARKPLAY.DAT") or, when only that exists, in small letters
  // ("varkplay.dat"); the name in capitals when neither exists.
  std::string data;
  // The directory holding it, as given to the system ("." for the current one).
  std::string directory;
  // The lock file this program creates: the data file's name with its last
  // character replaced by "X" and the letters of its last component in
  // capitals, as DOS programs under an emulator create it; the directory
  // part stays as it is. VARKPLAY.DAT and varkplay.dat both give VARKPLAY.DAX.
  std::string lock;
  // Where a lock file stands, looked for in this order: the data file's name
  // with its last character made "X" in that character's case, then that
  // name in capitals, then in small letters (only a-z and A-Z change). A lock
  // in a mixed case spelled otherwise is not seen: finding it would take a
  // scan of the directory on every look.
  std::vector<std::string> lockSpellings;
  // Why the system must never be given these names, if so: then nothing is
  // looked up, and the names name no file.
  std::optional<std::string> unusable;
};

// The names for databasePath followed by fileName ("VARKPLAY.DAT"): the one
// place the data files' names are formed, each operation afresh.
DataFileNames FormDataFileNames(const std::string& databasePath, std::string_view fileName);

// The names that go with a data file's name as it lies in the directory,
// without looking it up.
DataFileNames NamesOfDataFile(const std::string& dataFile);

}  // namespace zv
