// Start-up, the selection menu and the credits box: the program's outer loop.
#pragma once

#include <string>
#include <vector>

#include "editor/program.h"

namespace zv {

constexpr const char* ConfigFileName = "ZEROVIRO.CFG";
constexpr const char* ReleaseDate = "October 31th, 2007.";

// Runs the program from start-up to the closed credits box and returns its
// exit code. arguments excludes the program name.
int RunProgram(Machine& m, const std::vector<std::string>& arguments, const std::string& programDir);

void SelectionMenu(Program& p);
void PauseForKey(Machine& m);
void EchoChoice(Machine& m, char key);
void ShowCredits(Program& p);

// Sets DatabasePath from ZEROVIRO.CFG in the current directory, asking for it first when the file is missing.
void LoadConfiguration(Program& p);
void AskDatabasePath(Machine& m);

}  // namespace zv
