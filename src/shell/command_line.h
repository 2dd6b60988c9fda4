// What the command line asks for. A first argument that begins with "-" makes
// the whole line one for the shell modes (--help, --version, --check,
// --export, --set, --new-day), where every argument that begins with "-"
// must be one of their options; any other line starts the editor, which
// looks only at /DEBUG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/report.h"

namespace zv {

enum class Mode { Editor, Help, Version, Check, Export, Set, NewDay };

struct CommandLine {
  Mode mode = Mode::Editor;
  // What is wrong with a shell mode's line, if anything: such a line gets
  // this and the usage on stderr, whatever its mode.
  std::string error;
  bool quiet = false;  // --check: findings only
  ExportFile file = ExportFile::Players;  // --export, --set
  ExportFormat format = ExportFormat::JsonLines;
  // --set, --new-day: the record, counted from 1 (as large as written, so
  // that one past the end can be named); 0 for --new-day all.
  std::uint64_t record = 0;
  std::vector<std::string> assignments;  // --set: FIELD=VALUE, as given
  bool debug = false;                    // --set: the shell form of /DEBUG
  bool dryRun = false;                   // --set, --new-day: say what would change, write nothing
};

// arguments excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help shows; also what a wrong command line gets on stderr.
extern const char* const UsageText;

}  // namespace zv
