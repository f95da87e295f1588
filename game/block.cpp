// Block: motion of one block on the field, and the grid cells it writes when it comes to rest.
#include "game/block.h"

#include <cstddef>

#include "game/game_random.h"

Block::Block(Grid& field, int32_t columnCount, int32_t rowCount, int32_t cellWidthIn, int32_t cellHeightIn)
    : columns(columnCount), rows(rowCount), grid(&field), cellWidth(cellWidthIn), cellHeight(cellHeightIn) {}

// Cells outside the field read as occupied and are never written, so a block can neither fall out
// of the field nor write past the grid.
int32_t Block::Cell(int32_t column, int32_t row) const {
  if (column < 0 || column >= columns || row < 0 || row >= rows) {
    return 0;
  }
  return (*grid)[static_cast<size_t>(row * columns + column)];
}

void Block::SetCell(int32_t column, int32_t row, int32_t value) {
  if (column < 0 || column >= columns || row < 0 || row >= rows) {
    return;
  }
  (*grid)[static_cast<size_t>(row * columns + column)] = value;
}

void Block::place(int32_t xIn, int32_t yIn, int32_t colourIn) {
  x = xIn;
  y = yIn;
  colour = colourIn;
  state = Resting;
  SetCell(x / cellWidth, y / cellHeight, colour);
}

void Block::explode(GameRandom& random) {
  const int32_t r1 = random.Next();
  const int32_t r2 = random.Next();
  dx = r1 % 12 - 6;
  dy = -(r2 % 8);
  state = Flying;
}

void Block::rise() {
  SetCell(x / cellWidth, y / cellHeight, kEmptyCell);
  state = Rising;
  dy = -(cellHeight / 2);
  targetY = y - cellHeight;
}

void Block::slideRight() {
  SetCell(x / cellWidth, y / cellHeight, kEmptyCell);
  state = Sliding;
  dx = cellWidth / 2;
  targetX = x + cellWidth;
}

void Block::slideLeft() {
  SetCell(x / cellWidth, y / cellHeight, kEmptyCell);
  state = Sliding;
  dx = -(cellWidth / 2);
  targetX = x - cellWidth;
}

// Comes to rest in (column, row). Two blocks falling in one column can pass each other (a block in
// motion is not in the grid); should the cell already hold a block that landed there first, this
// one rests in the nearest free cell above it instead, so that no cell ever holds two blocks.
void Block::LandIn(int32_t column, int32_t row) {
  int32_t landing = row;
  while (landing > 0 && Cell(column, landing) != kEmptyCell) {
    --landing;
  }
  if (Cell(column, landing) != kEmptyCell) {
    landing = row;
    while (landing < rows - 1 && Cell(column, landing) != kEmptyCell) {
      ++landing;
    }
  }
  y = landing * cellHeight;
  state = Resting;
  dx = 0;
  dy = 0;
  SetCell(column, landing, colour);
}

bool Block::step() {
  const int32_t column = x / cellWidth;
  const int32_t row = y / cellHeight;
  switch (state) {
    case Resting:
      if (row < rows - 1 && Cell(column, row + 1) == kEmptyCell) {
        state = Falling;
        dy = 1;
        dx = 0;
        SetCell(column, row, kEmptyCell);
        return false;
      }
      return true;

    case Falling: {
      y += dy;
      dy += 2;
      const int32_t newRow = y / cellHeight;
      // A fast block moves more than a cell per frame; it never passes an occupied cell but stops
      // on the first one below the row it started the frame in.
      const int32_t lastChecked = newRow + 1 < rows - 1 ? newRow + 1 : rows - 1;
      for (int32_t below = row + 1; below <= lastChecked; ++below) {
        if (Cell(column, below) != kEmptyCell) {
          LandIn(column, below - 1);
          return true;
        }
      }
      if (newRow < rows - 1) {
        return false;
      }
      LandIn(column, rows - 1);
      return true;
    }

    case Flying:
      y += dy;
      x += dx;
      dy += 2;
      if (y > rows * cellHeight) {
        state = Resting;
        dx = 0;
        dy = 0;
        return true;
      }
      return false;

    case Rising:
      y += dy;
      // The last pixel of an odd cell size is snapped; a block that was rescaled mid-rise may
      // overshoot its target by more, and is brought back to it as well.
      if (y <= targetY + 1) {
        y = targetY;
      }
      if (y % cellHeight == 0) {
        state = Resting;
        dy = 0;
        SetCell(column, y / cellHeight, colour);
        return true;
      }
      return false;

    case Sliding:
      x += dx;
      if ((dx > 0 && x >= targetX - 1) || (dx < 0 && x <= targetX + 1)) {
        x = targetX;
      }
      if (x % cellWidth == 0) {
        state = Resting;
        dx = 0;
        SetCell(x / cellWidth, row, colour);
        return true;
      }
      return false;

    default:
      return true;
  }
}

// Positions snap to the corner of the cell they were in. A rise or slide under way keeps its
// target cell and goes on at the new size's speed: left at the old size, it would run past its
// cell and out of the field.
void Block::rescale(int32_t newCellWidth, int32_t newCellHeight) {
  x = newCellWidth * (x / cellWidth);
  y = newCellHeight * (y / cellHeight);
  if (state == Rising) {
    targetY = newCellHeight * (targetY / cellHeight);
    dy = -(newCellWidth / 2);
  } else if (state == Sliding) {
    targetX = newCellWidth * (targetX / cellWidth);
    dx = dx > 0 ? newCellWidth / 2 : -(newCellWidth / 2);
  }
  cellWidth = newCellWidth;
  cellHeight = newCellHeight;
}
