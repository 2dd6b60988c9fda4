#include "corpse/corpse_parts.h"

namespace zv {

SearchBatch CorpseSearchBatch(Database& db, std::uint16_t first) { return SearchBatchOf(ReadCorpseBatch(db, first)); }

After FindCorpse(Program& p) { return SearchByName(p, CorpseEditor); }

}  // namespace zv
