// The level table: start rows, line quotas and new-block intervals of the twenty levels.
#include "game/level_table.h"

// clang-format off
const int32_t LevelTable[6 * kLevelCount] = {
  // Pocket PC start rows
   8,  8,  8,  8,  9,  9,  9,  9, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 12,
  // Pocket PC lines
   8,  8,  9,  9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 15, 16, 17, 18, 19, 20, 200,
  // Pocket PC frames between new blocks
   8,  8,  8,  7,  7,  7,  6,  6,  6,  5,  5,  4,  4,  3,  3,  2,  2,  1,  1,  1,
  // Smartphone start rows
   7,  7,  7,  7,  8,  8,  8,  8,  8,  9,  9,  9,  9, 10, 10, 10, 11, 11, 11, 11,
  // Smartphone lines
   8,  8,  9,  9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 15, 16, 17, 18, 19, 20, 200,
  // Smartphone frames between new blocks
  11, 11, 11, 11, 11, 11, 11, 10, 10, 10, 10, 10,  9,  9,  9,  9,  8,  8,  8,  3,
};
// clang-format on

// One table so far: every id reads the classic one.
LevelData LevelFor(int32_t levelIndex, LayoutClass layout, LevelTableId /*table*/) {
  const int32_t level = levelIndex < 0 ? 0 : (levelIndex >= kLevelCount ? kLevelCount - 1 : levelIndex);
  const int32_t base = layout == LayoutClass::Smartphone ? 3 * kLevelCount : 0;
  return LevelData{LevelTable[base + level], LevelTable[base + kLevelCount + level],
                   LevelTable[base + 2 * kLevelCount + level]};
}

int32_t GroupPoints(int32_t blockCount, int32_t levelIndex) {
  int32_t multiplier = 1;
  for (int32_t i = 0; i < blockCount; ++i) {
    if (multiplier < 65536) {
      multiplier *= 2;
    }
  }
  int32_t points = multiplier;
  const int32_t bonus = (multiplier / 10) * levelIndex;
  if (bonus > 0) {
    points += bonus;
  }
  return points;
}
