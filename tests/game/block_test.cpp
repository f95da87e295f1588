// Tests of Block: falling, rising, sliding, flying and rescaling on the grid.
#include "game/block.h"

#include <gtest/gtest.h>

#include <set>

#include "game/game_random.h"

namespace {

class BlockTest : public ::testing::Test {
 protected:
  BlockTest() { grid.fill(kEmptyCell); }

  int32_t& Cell(int32_t column, int32_t row) { return grid[static_cast<size_t>(row * kFieldColumns + column)]; }

  Block Make(int32_t cellSize) { return Block(grid, kFieldColumns, kFieldRows, cellSize, cellSize); }

  // Steps until the block reports rest; returns the number of steps, or -1 after 100.
  static int StepsToRest(Block& block) {
    for (int n = 1; n <= 100; ++n) {
      if (block.step()) {
        return n;
      }
    }
    return -1;
  }

  int OccupiedCells() const {
    int count = 0;
    for (const int32_t cell : grid) {
      count += cell != kEmptyCell ? 1 : 0;
    }
    return count;
  }

  Grid grid;
};

TEST_F(BlockTest, RestingBlockWithEmptyCellBelowStartsToFallAndEmptiesItsCell) {
  Block block = Make(16);
  block.place(3 * 16, 4 * 16, 2);
  EXPECT_EQ(Cell(3, 4), 2);
  EXPECT_FALSE(block.step());
  EXPECT_EQ(block.state, Block::Falling);
  EXPECT_EQ(block.dy, 1);
  EXPECT_EQ(Cell(3, 4), kEmptyCell);
}

TEST_F(BlockTest, RestingBlockOnTheBottomOrOnABlockStaysPut) {
  Block bottom = Make(16);
  bottom.place(0, 14 * 16, 1);
  Block above = Make(16);
  above.place(0, 13 * 16, 3);
  EXPECT_TRUE(bottom.step());
  EXPECT_TRUE(above.step());
  EXPECT_EQ(Cell(0, 14), 1);
  EXPECT_EQ(Cell(0, 13), 3);
}

TEST_F(BlockTest, FallFromRowOneToTheBottomRow) {
  struct Case {
    int32_t cellSize;
    int frames;        // frames of fall until it rests
    int32_t yReached;  // where the last frame's move took it, below the bottom row's top
  };
  for (const Case c : {Case{16, 15, 241}, Case{11, 12, 155}}) {
    grid.fill(kEmptyCell);
    Block block = Make(c.cellSize);
    block.place(5 * c.cellSize, c.cellSize, 3);
    ASSERT_FALSE(block.step());  // starts to fall
    for (int n = 1; n < c.frames; ++n) {
      ASSERT_FALSE(block.step()) << "frame " << n;
      ASSERT_EQ(block.y, c.cellSize + n * n);
    }
    EXPECT_EQ(c.cellSize + c.frames * c.frames, c.yReached);
    EXPECT_TRUE(block.step());
    EXPECT_EQ(block.y, 14 * c.cellSize);
    EXPECT_EQ(block.state, Block::Resting);
    EXPECT_EQ(Cell(5, 14), 3);
    EXPECT_EQ(OccupiedCells(), 1);
  }
}

TEST_F(BlockTest, FallFromRowFiveOntoABlockInRowTen) {
  struct Case {
    int32_t cellSize;
    int steps;
  };
  for (const Case c : {Case{16, 8}, Case{14, 8}, Case{11, 7}}) {
    grid.fill(kEmptyCell);
    Block floor = Make(c.cellSize);
    floor.place(2 * c.cellSize, 10 * c.cellSize, 0);
    Block block = Make(c.cellSize);
    block.place(2 * c.cellSize, 5 * c.cellSize, 1);
    ASSERT_FALSE(block.step());
    EXPECT_EQ(StepsToRest(block), c.steps) << "cell size " << c.cellSize;
    EXPECT_EQ(block.y, 9 * c.cellSize);
    EXPECT_EQ(Cell(2, 9), 1);
    EXPECT_EQ(Cell(2, 10), 0);
    EXPECT_EQ(OccupiedCells(), 2);
  }
}

TEST_F(BlockTest, FastBlockStopsOnTheFirstOccupiedCellItWouldPass) {
  struct Case {
    int32_t cellSize;
    int framesBefore;  // frames of fall before the obstacle appears
    int32_t yBefore;
    int32_t obstacleRow;  // inside the rows the next frame passes, above the one it checks
  };
  // 16: y 144 (row 9) moves 25 pixels to row 10, whose own block would be passed.
  // 11: y 36 (row 3) moves 13 pixels to row 4.
  for (const Case c : {Case{16, 12, 144, 10}, Case{11, 6, 36, 4}}) {
    grid.fill(kEmptyCell);
    Block block = Make(c.cellSize);
    block.place(0, 0, 2);
    ASSERT_FALSE(block.step());
    for (int n = 1; n <= c.framesBefore; ++n) {
      ASSERT_FALSE(block.step());
    }
    ASSERT_EQ(block.y, c.yBefore);
    Cell(0, c.obstacleRow) = 1;
    EXPECT_TRUE(block.step()) << c.cellSize;
    EXPECT_EQ(block.y, (c.obstacleRow - 1) * c.cellSize);
    EXPECT_EQ(Cell(0, c.obstacleRow - 1), 2);
    EXPECT_EQ(OccupiedCells(), 2);
  }
}

TEST_F(BlockTest, TwoBlocksLandingInOneCellRestInDifferentCells) {
  // A falling block overtaken by a faster one (a block in motion is not in the grid): the slow
  // one lands in row 13 first, then the fast one, still in row 13, would land there too.
  Block floor = Make(16);
  floor.place(4 * 16, 14 * 16, 0);
  Block slow = Make(16);
  slow.x = 4 * 16;
  slow.y = 13 * 16 - 1;
  slow.state = Block::Falling;
  slow.dy = 1;
  slow.colour = 1;
  Block fast = Make(16);
  fast.x = 4 * 16;
  fast.y = 13 * 16 + 2;
  fast.state = Block::Falling;
  fast.dy = 21;
  fast.colour = 2;
  EXPECT_TRUE(slow.step());
  EXPECT_TRUE(fast.step());
  EXPECT_EQ(slow.y, 13 * 16);
  EXPECT_EQ(fast.y, 12 * 16);
  EXPECT_EQ(Cell(4, 13), 1);
  EXPECT_EQ(Cell(4, 12), 2);
  EXPECT_EQ(OccupiedCells(), 3);
}

TEST_F(BlockTest, RiseAndSlideTakeTwoFramesAtEveryCellSize) {
  for (const int32_t size : {16, 14, 11}) {
    grid.fill(kEmptyCell);
    Block riser = Make(size);
    riser.place(3 * size, 14 * size, 2);
    riser.rise();
    EXPECT_EQ(riser.dy, -(size / 2));
    EXPECT_EQ(Cell(3, 14), kEmptyCell);
    EXPECT_FALSE(riser.step());
    EXPECT_TRUE(riser.step()) << size;
    EXPECT_EQ(riser.y, 13 * size);
    EXPECT_EQ(Cell(3, 13), 2);

    Block right = Make(size);
    right.place(5 * size, 14 * size, 1);
    right.slideRight();
    EXPECT_EQ(right.dx, size / 2);
    EXPECT_FALSE(right.step());
    EXPECT_TRUE(right.step()) << size;
    EXPECT_EQ(right.x, 6 * size);
    EXPECT_EQ(Cell(6, 14), 1);
    EXPECT_EQ(Cell(5, 14), kEmptyCell);

    Block left = Make(size);
    left.place(9 * size, 14 * size, 3);
    left.slideLeft();
    EXPECT_FALSE(left.step());
    EXPECT_TRUE(left.step()) << size;
    EXPECT_EQ(left.x, 8 * size);
    EXPECT_EQ(Cell(8, 14), 3);
    EXPECT_EQ(OccupiedCells(), 3);
  }
}

TEST_F(BlockTest, ExplodeDrawsItsSpeedsFromTheGeneratorInRange) {
  GameRandom random(7);
  std::set<int32_t> dxSeen;
  std::set<int32_t> dySeen;
  for (int i = 0; i < 2000; ++i) {
    Block block = Make(16);
    block.explode(random);
    EXPECT_EQ(block.state, Block::Flying);
    ASSERT_GE(block.dx, -6);
    ASSERT_LE(block.dx, 5);
    ASSERT_GE(block.dy, -7);
    ASSERT_LE(block.dy, 0);
    dxSeen.insert(block.dx);
    dySeen.insert(block.dy);
  }
  EXPECT_EQ(dxSeen.size(), 12u);
  EXPECT_EQ(dySeen.size(), 8u);

  // dx from the first value, dy from the second.
  GameRandom a(99);
  GameRandom b(99);
  const int32_t r1 = b.Next();
  const int32_t r2 = b.Next();
  Block block = Make(16);
  block.explode(a);
  EXPECT_EQ(block.dx, r1 % 12 - 6);
  EXPECT_EQ(block.dy, -(r2 % 8));
}

TEST_F(BlockTest, FlightLengthDependsOnTheStartingRowAndNeverTouchesTheGrid) {
  struct Case {
    int32_t row;
    int32_t dy;
    int frames;
  };
  for (const Case c : {Case{0, 0, 17}, Case{14, 0, 5}, Case{14, -7, 10}}) {
    grid.fill(kEmptyCell);
    Cell(0, 14) = 2;
    Block block = Make(16);
    block.x = 0;
    block.y = c.row * 16;
    block.state = Block::Flying;
    block.dx = -6;
    block.dy = c.dy;
    EXPECT_EQ(StepsToRest(block), c.frames) << "row " << c.row;
    EXPECT_EQ(Cell(0, 14), 2);
    EXPECT_EQ(OccupiedCells(), 1);
  }
}

TEST_F(BlockTest, RescaleSnapsToTheCornerOfTheCellAtTheNewSize) {
  Block block = Make(16);
  block.x = 40;
  block.y = 200;
  block.rescale(14, 14);
  EXPECT_EQ(block.x, 28);
  EXPECT_EQ(block.y, 168);
  EXPECT_EQ(block.cellWidth, 14);
  EXPECT_EQ(block.cellHeight, 14);
}

TEST_F(BlockTest, RescaleDuringARiseOrSlideEndsInTheTargetCell) {
  // Turning the device between the two frames of a rise or a slide: the block still ends exactly
  // one cell from where it started, inside the field.
  Block riser = Make(16);
  riser.place(2 * 16, 14 * 16, 1);
  riser.rise();
  ASSERT_FALSE(riser.step());
  riser.rescale(11, 11);
  EXPECT_EQ(StepsToRest(riser), 1);
  EXPECT_EQ(riser.y, 13 * 11);
  EXPECT_EQ(Cell(2, 13), 1);

  Block slider = Make(16);
  slider.place(14 * 16 - 16, 0, 3);  // column 13
  slider.slideRight();
  ASSERT_FALSE(slider.step());
  slider.rescale(14, 14);
  EXPECT_EQ(StepsToRest(slider), 2);
  EXPECT_EQ(slider.x, 14 * 14);
  EXPECT_EQ(Cell(14, 0), 3);

  Block leftward = Make(11);
  leftward.place(11, 5 * 11, 2);  // column 1
  leftward.slideLeft();
  ASSERT_FALSE(leftward.step());
  leftward.rescale(16, 16);
  EXPECT_EQ(StepsToRest(leftward), 1);
  EXPECT_EQ(leftward.x, 0);
  EXPECT_EQ(Cell(0, 5), 2);
  EXPECT_EQ(OccupiedCells(), 3);
}

}  // namespace
