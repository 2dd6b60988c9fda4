// Records with one named oddity, for tests that need that oddity and nothing
// else of the demo data.
#pragma once

#include "data/player_record.h"

namespace zv::test {

// A player whose real name's length byte says 60, more than the 50 characters
// its field holds, as a damaged file or a careless tool may leave it.
inline PlayerRecord PlayerWithOverlongName() {
  PlayerRecord r;
  r.RealName.SetText("Olaf Overlong, whose length byte claims sixty ch..");
  r.RealName.length = 60;
  r.KarnName.SetText("Olaf");
  return r;
}

}  // namespace zv::test
