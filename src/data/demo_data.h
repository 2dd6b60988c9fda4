// Made-up records for the demo and for the tests' fixtures: varied enough to
// show every way a value is displayed, and the odd things a data file may hold.
#pragma once

#include <string>
#include <vector>

#include "data/corpse_record.h"
#include "data/player_record.h"

namespace zv {

std::vector<PlayerRecord> DemoPlayers();
std::vector<CorpseRecord> DemoCorpses();

// Writes a whole file of records, creating or truncating it.
void WritePlayerFile(const std::string& path, const std::vector<PlayerRecord>& records);
void WriteCorpseFile(const std::string& path, const std::vector<CorpseRecord>& records);

}  // namespace zv
