// The level table and the points of an exploded group.
#pragma once

#include <cstdint>

#include "game/game_parameters.h"

// The levels of a table; the data file's level indexes are checked against the same count.
constexpr int32_t kLevelCount = 20;

// Six columns of 20 levels: Pocket PC start rows, lines, new-block interval in frames, then the
// same three for Smartphones.
extern const int32_t LevelTable[6 * kLevelCount];

struct LevelData {
  int32_t startRows;
  int32_t lines;
  int32_t nextLineTimeout;
};

// The row of a level table for a level index (clamped to 0..19) and layout class.
LevelData LevelFor(int32_t levelIndex, LayoutClass layout, LevelTableId table = LevelTableId::Classic);

// Points of a group of that many blocks on a level index: 2 to the power of min(n, 16), plus a
// tenth of that times the level index.
int32_t GroupPoints(int32_t blockCount, int32_t levelIndex);
