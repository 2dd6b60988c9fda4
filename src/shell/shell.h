// Start-up, the selection menu and the credits box: the program's outer loop.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/program.h"

namespace zv {

constexpr const char* ConfigFileName = "ZEROVIRO.CFG";
constexpr const char* ReleaseDate = "October 31th, 2007.";

// Runs the program from start-up to the closed credits box and returns its
// exit code. arguments excludes the program name.
int RunProgram(Machine& m, const std::vector<std::string>& arguments, const std::string& programDir);

// The modes for a sysop's scripts and cron (--help, --version, --check,
// --export, --set, --new-day), run without the terminal. Nothing when the
// command line is one for the editor; otherwise the exit code, after the
// results on out and any message on err: 64 for a wrong command line, 65
// when --set or --new-day refused a record, field or value, 2 without
// ZEROVIRO.CFG, 3 when the data directory it names is not there, a run-time
// error's number when a file could not be read or written or its lock not
// taken, 70 for anything unforeseen. A terminating signal unwinds as
// zv::Terminated.
std::optional<int> RunShellMode(const std::vector<std::string>& arguments, const std::string& programDir, Clock& clock,
                                std::ostream& out, std::ostream& err);

// DatabasePath as ZEROVIRO.CFG in the current directory names it ("" is the
// current directory, one blank the program's own).
std::string DatabasePathFromConfig(const std::string& programDir);

void SelectionMenu(Program& p);
void PauseForKey(Machine& m);
void EchoChoice(Machine& m, char key);
void ShowCredits(Program& p);

// Sets DatabasePath from ZEROVIRO.CFG in the current directory, asking for it first when the file is missing.
void LoadConfiguration(Program& p);
void AskDatabasePath(Machine& m);

}  // namespace zv
