// Saved games: "Tessarock.dat" texts that put a headless run straight into a chosen moment of play.
#include "tools/screens/saved_games.h"

#include <deque>
#include <sstream>

namespace screens {

namespace {

constexpr int32_t Cell(int32_t column, int32_t row) { return column + kColumns * row; }

// A fixed mix of colours that looks played rather than patterned; the same every run.
std::array<int32_t, kCells> MixedField(int32_t topRow) {
  std::array<int32_t, kCells> grid{};
  grid.fill(-1);
  uint32_t seed = 0x2545F491u;
  for (int32_t row = topRow; row < kRows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      seed = seed * 1664525u + 1013904223u;
      grid[static_cast<size_t>(Cell(column, row))] = static_cast<int32_t>((seed >> 24) % 4u);
    }
  }
  // A ragged top edge, as a real stack has.
  for (const int32_t column : {0, 1, 5, 9, 10, 14}) {
    grid[static_cast<size_t>(Cell(column, topRow))] = -1;
  }
  grid[static_cast<size_t>(Cell(1, topRow + 1))] = -1;
  grid[static_cast<size_t>(Cell(10, topRow + 1))] = -1;
  return grid;
}

const char* const kDefaultNames[] = {"VELTA", "MORVIK", "TOLA",  "BRANSEL", "KELDO",
                                     "FENRA", "DRUX",   "ZAVRI", "HALDRIM", "NIXEL"};

}  // namespace

SavedGame GameInFullSwing() {
  SavedGame game;
  game.level = 1;
  game.score = 1480;
  game.lines = 7;
  game.grid = MixedField(3);
  // Three reds in an L on the cursor's start cell, so a key press alone makes blocks fly.
  for (const int32_t cell : {Cell(7, 14), Cell(6, 14), Cell(7, 13)}) {
    game.grid[static_cast<size_t>(cell)] = 0;
  }
  for (const int32_t cell : {Cell(8, 14), Cell(5, 14), Cell(6, 13), Cell(8, 13), Cell(7, 12)}) {
    if (game.grid[static_cast<size_t>(cell)] == 0) {
      game.grid[static_cast<size_t>(cell)] = 1;
    }
  }
  game.waitingLine = {2, 0, 3, 1, 1, 2, 0, 3, 2, 1};
  return game;
}

SavedGame LevelAboutToEnd() {
  SavedGame game = GameInFullSwing();
  game.lines = 0;
  game.waitingLine = {1, 3, 0};
  return game;
}

SavedGame GameAboutToBeLost() {
  SavedGame game;
  game.level = 2;
  game.score = 2350;
  game.grid = MixedField(4);
  // The middle column stands to the top in colours that alternate, so nothing there can explode.
  for (int32_t row = 0; row < kRows; ++row) {
    game.grid[static_cast<size_t>(Cell(7, row))] = row % 2 == 0 ? 2 : 3;
  }
  game.waitingLine = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
  return game;
}

SavedGame GameInTrouble() {
  SavedGame game = GameInFullSwing();
  game.score = 2210;
  game.lines = 4;
  game.grid = MixedField(2);
  game.inTrouble = true;
  return game;
}

std::string DataFileText(const SavedGame& game) {
  std::ostringstream file;
  file << "girl = 0\nlevel = " << game.level << "\naudio = 1\nmusic = 1\ncontinue = " << game.level << "\n";
  for (int i = 0; i < 10; ++i) {
    file << "name" << i + 1 << " = " << kDefaultNames[i] << "\n";
  }
  for (int i = 0; i < 10; ++i) {
    file << "high" << i + 1 << " = " << game.highScores[static_cast<size_t>(i)] << "\n";
  }
  file << "isgamesaved = 1\nsavescore = " << game.score << "\nsavestate = 1\nsavegrid = ";
  for (int32_t cell = 0; cell < kCells; ++cell) {
    file << game.grid[static_cast<size_t>(cell)] << (cell + 1 < kCells ? "," : "\n");
  }
  // Resting blocks: state 0, their place in the line, no speed, the colour.
  file << "savenewblocks = " << game.waitingLine.size() << ",";
  for (size_t k = 0; k < game.waitingLine.size(); ++k) {
    file << "0," << k * 16 << ",0,0,0," << game.waitingLine[k] << ",";
  }
  file << "\nsavestateindex = 0\nsavenextlineindex = 0\nsavelines = " << game.lines
       << "\nsavenextlinetimeout = " << game.nextLineTimeout << "\nsaveintrouble = " << (game.inTrouble ? 1 : 0)
       << "\n";
  return file.str();
}

int32_t FindGroup(const std::array<int32_t, kCells>& grid) {
  for (int32_t start = 0; start < kCells; ++start) {
    const int32_t colour = grid[static_cast<size_t>(start)];
    if (colour < 0) {
      continue;
    }
    std::array<bool, kCells> seen{};
    std::deque<int32_t> open{start};
    seen[static_cast<size_t>(start)] = true;
    int32_t size = 0;
    while (!open.empty()) {
      const int32_t cell = open.front();
      open.pop_front();
      ++size;
      const int32_t column = cell % kColumns;
      const int32_t row = cell / kColumns;
      const int32_t around[4][2] = {{column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
      for (const auto& [c, r] : around) {
        if (c < 0 || c >= kColumns || r < 0 || r >= kRows) {
          continue;
        }
        const int32_t next = Cell(c, r);
        if (!seen[static_cast<size_t>(next)] && grid[static_cast<size_t>(next)] == colour) {
          seen[static_cast<size_t>(next)] = true;
          open.push_back(next);
        }
      }
    }
    if (size >= 3) {
      return start;
    }
  }
  return -1;
}

}  // namespace screens
