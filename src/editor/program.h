// The program-wide state: the machine, the data files with the records in
// memory, and the settings start-up derives. One plain struct, made fresh for
// each run (and for each test).
#pragma once

#include <string>

#include "data/database.h"
#include "platform/machine.h"

namespace zv {

struct Program {
  Machine& machine;
  Database& database;
  bool DebugMode = false;
  std::string ProgramDir;  // the program's own directory, with its trailing "/"
};

}  // namespace zv
