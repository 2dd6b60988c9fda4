// What the tests of the shell modes share: a current directory whose
// ZEROVIRO.CFG names a data directory of its own.
#pragma once

#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

namespace zv::test {

// The current directory while it lives; its ZEROVIRO.CFG names the data
// directory `data` (or holds the line given).
struct Installation {
  TempDir dir;
  std::string data = dir / "data";
  ScopedChdir here{dir.path()};
  explicit Installation(const std::string& configLine = "") {
    mkdir(data.c_str(), 0755);
    dir.Write("ZEROVIRO.CFG", (configLine.empty() ? data + "/" : configLine) + "\r\n");
  }
  std::string Players() const { return dir.Read("data/VARKPLAY.DAT"); }
  std::string Corpses() const { return dir.Read("data/VARKCORP.DAT"); }
};

}  // namespace zv::test
