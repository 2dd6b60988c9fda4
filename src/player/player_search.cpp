#include "player/player_parts.h"

namespace zv {

SearchBatch PlayerSearchBatch(Database& db, std::uint16_t first) { return SearchBatchOf(ReadPlayerBatch(db, first)); }

After FindPlayer(Program& p) { return SearchByName(p, PlayerEditor); }

}  // namespace zv
