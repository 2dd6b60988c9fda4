#include "player/player_parts.h"

namespace zv {

SearchNames PlayerSearchNames(const Database& db) {
  return {db.SearchPlayer.KarnName.Text(), db.SearchPlayer.RealName.Text()};
}

After FindPlayer(Program& p) { return SearchByName(p, PlayerEditor); }

}  // namespace zv
