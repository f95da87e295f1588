// Block: one coloured block of the 15 x 15 field, with its pixel position and its motion state.
#pragma once

#include <array>
#include <cstdint>

class GameRandom;

constexpr int32_t kFieldColumns = 15;
constexpr int32_t kFieldRows = 15;
constexpr int32_t kFieldCells = kFieldColumns * kFieldRows;
constexpr int32_t kEmptyCell = -1;

// Cell (column c, row r) is at r * 15 + c; -1 is empty, 0 to 3 the colour of the block resting
// there. A cell holds a colour exactly while a block rests in it: blocks in motion are not in it.
using Grid = std::array<int32_t, kFieldCells>;

class Block {
 public:
  enum State : int32_t {
    Resting = 0,
    Falling = 1,
    Flying = 2,
    Rising = 3,
    Sliding = 4,
  };

  Block(Grid& field, int32_t columnCount, int32_t rowCount, int32_t cellWidthIn, int32_t cellHeightIn);

  // At rest at (xIn, yIn) with that colour, which goes into the cell under the point.
  void place(int32_t xIn, int32_t yIn, int32_t colourIn);
  // Off into the air with a random push; the caller has already emptied the block's cell.
  void explode(GameRandom& random);
  // One cell up, one cell right or one cell left, in two frames; each empties the block's cell.
  void rise();
  void slideRight();
  void slideLeft();
  bool isAt(int32_t xIn, int32_t yIn) const { return x == xIn && y == yIn; }
  // One frame of motion. True when the block is at rest afterwards; for a flying block, true in
  // the frame its flight ends (the owner then deletes it).
  bool step();
  // Snaps the block to the top-left corner of its cell at the new cell size.
  void rescale(int32_t newCellWidth, int32_t newCellHeight);

  int32_t state = Resting;
  int32_t x = 0;
  int32_t targetX = 0;
  int32_t y = 0;
  int32_t targetY = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t columns;
  int32_t rows;
  int32_t colour = 0;
  Grid* grid;
  int32_t cellWidth;
  int32_t cellHeight;

 private:
  int32_t Cell(int32_t column, int32_t row) const;
  void SetCell(int32_t column, int32_t row, int32_t value);
  void LandIn(int32_t column, int32_t row);
};
