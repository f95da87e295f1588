// Tests of the level table and of the points of a group.
#include "game/level_table.h"

#include <gtest/gtest.h>

namespace {

// Level indices count from 0. At both ends of the table the Smartphone variant starts with one row
// fewer and a longer timeout: 7 rows and 11 against 8 and 8 at first, 11 rows and 3 against 12 and
// 1 at the last.
TEST(LevelTableTest, FirstAndLastLevelsOfBothVariants) {
  const LevelData pocketFirst = LevelFor(0, LayoutClass::PocketPc);
  EXPECT_EQ(pocketFirst.startRows, 8);
  EXPECT_EQ(pocketFirst.lines, 8);
  EXPECT_EQ(pocketFirst.nextLineTimeout, 8);
  const LevelData phoneFirst = LevelFor(0, LayoutClass::Smartphone);
  EXPECT_EQ(phoneFirst.startRows, 7);
  EXPECT_EQ(phoneFirst.lines, 8);
  EXPECT_EQ(phoneFirst.nextLineTimeout, 11);
  const LevelData pocketFourth = LevelFor(3, LayoutClass::PocketPc);
  EXPECT_EQ(pocketFourth.nextLineTimeout, 7);
  EXPECT_EQ(pocketFourth.lines, 9);
  const LevelData pocketLast = LevelFor(19, LayoutClass::PocketPc);
  EXPECT_EQ(pocketLast.startRows, 12);
  EXPECT_EQ(pocketLast.lines, 200);
  EXPECT_EQ(pocketLast.nextLineTimeout, 1);
  const LevelData phoneLast = LevelFor(19, LayoutClass::Smartphone);
  EXPECT_EQ(phoneLast.startRows, 11);
  EXPECT_EQ(phoneLast.nextLineTimeout, 3);
}

TEST(LevelTableTest, BothVariantsNeedTheSameLinesAndEveryValueIsPlayable) {
  for (int32_t level = 0; level < kLevelCount; ++level) {
    const LevelData pocket = LevelFor(level, LayoutClass::PocketPc);
    const LevelData phone = LevelFor(level, LayoutClass::Smartphone);
    EXPECT_EQ(pocket.lines, phone.lines) << level;
    for (const LevelData& d : {pocket, phone}) {
      // Twelve start rows fill rows 3 to 14 of the 15-row field, one row short of row 2, where the
      // rules core begins to report trouble.
      EXPECT_GE(d.startRows, 7);
      EXPECT_LE(d.startRows, 12);
      EXPECT_GE(d.nextLineTimeout, 1);
    }
  }
}

TEST(GroupPointsTest, PointsPerGroupSizeAndLevel) {
  struct Case {
    int32_t blocks;
    int32_t firstLevel;
    int32_t levelThree;
  };
  // The base doubles with each block, 2 to the power of the size, and stops growing at 16 blocks.
  // Each level adds a tenth of the base, rounded down: 5 blocks at level 3 give 32 + 3 * 3 = 41.
  const Case cases[] = {
      {3, 8, 8},
      {4, 16, 19},
      {5, 32, 41},
      {6, 64, 82},
      {7, 128, 164},
      {8, 256, 331},
      {10, 1024, 1330},
      {16, 65536, 65536 + 3 * 6553},
      {20, 65536, 65536 + 3 * 6553},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupPoints(c.blocks, 0), c.firstLevel) << c.blocks;
    EXPECT_EQ(GroupPoints(c.blocks, 3), c.levelThree) << c.blocks;
  }
  EXPECT_EQ(GroupPoints(4, 1), 17);
  // A tenth of 8 rounds down to 0, so three blocks earn 8 at any level.
  EXPECT_EQ(GroupPoints(3, 19), 8);
  EXPECT_EQ(GroupPoints(20, 19), 65536 + 6553 * 19);
}

}  // namespace
