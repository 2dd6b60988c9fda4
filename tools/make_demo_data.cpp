// Writes demo data files, VARKPLAY.DAT and VARKCORP.DAT, into a directory:
//   make_demo_data <directory>
// The same records every time.
#include <iostream>
#include <string>

#include "data/demo_data.h"
#include "data/runtime_error.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: make_demo_data <directory>\n"
                 "Writes VARKPLAY.DAT and VARKCORP.DAT of made-up records into <directory>.\n";
    return 1;
  }
  std::string directory = argv[1];
  if (!directory.empty() && directory.back() != '/') directory += '/';
  try {
    zv::WritePlayerFile(directory + "VARKPLAY.DAT", zv::DemoPlayers());
    zv::WriteCorpseFile(directory + "VARKCORP.DAT", zv::DemoCorpses());
  } catch (const zv::RuntimeError& error) {
    std::cerr << error.Message() << '\n';
    return error.code;
  }
  return 0;
}
