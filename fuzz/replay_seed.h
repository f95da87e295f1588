// The recorded game the replay seed writers start from: a finished game on today's seed, with no moves yet.
#pragma once

#include "persist/replay_file.h"

inline ReplayRecord SeedReplay() {
  ReplayRecord r;
  r.gameVersion = "1.0.0";
  r.seed = 20261221;
  r.frames = 3000;
  r.finalScore = 1234;
  r.finished = true;
  r.fieldHash = 0x1290a2c731d825b1ull;
  return r;
}
