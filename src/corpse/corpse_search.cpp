#include "corpse/corpse_parts.h"

namespace zv {

SearchNames CorpseSearchNames(const Database& db) {
  return {db.SearchCorpse.KarnName.Text(), db.SearchCorpse.RealName.Text()};
}

After FindCorpse(Program& p) { return SearchByName(p, CorpseEditor); }

}  // namespace zv
