// Saved games: "Tessarock.dat" texts that put a headless run straight into a chosen moment of play.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace screens {

constexpr int32_t kColumns = 15;
constexpr int32_t kRows = 15;
constexpr int32_t kCells = kColumns * kRows;

// What the data file holds: the table, the switches and one suspended game.
struct SavedGame {
  int32_t level = 0;  // index of the level the game continues at
  int32_t score = 0;
  int32_t lines = 5;  // lines still to rise
  int32_t nextLineTimeout = 20;
  std::array<int32_t, kCells> grid{};  // -1 empty, 0 to 3 a colour; cell = column + 15 x row
  std::vector<int32_t> waitingLine;    // colours of the blocks under the field, left first
  bool inTrouble = false;
  std::array<int32_t, 10> highScores{100, 90, 80, 70, 60, 50, 40, 30, 20, 10};  // the default table's
};

// A field filled from row 3 down with mixed colours, a group of three on the cursor's start cell
// (column 7, bottom row), and a waiting line of ten blocks: what a game in full swing looks like.
SavedGame GameInFullSwing();
// The same field with no line left to rise: the level ends in the first frame of play.
SavedGame LevelAboutToEnd();
// A field whose middle column reaches the top row: the game is over in the first frame of play,
// with a score that takes the first place of the default table.
SavedGame GameAboutToBeLost();

// A field stacked to row 2, the rows of trouble, suspended in trouble: the danger shows from the
// first frame of play (the trouble loop itself waits until the stack has dropped and come back).
SavedGame GameInTrouble();

// The whole data file: switches on, the default table's names with the game's scores, and the
// game suspended.
std::string DataFileText(const SavedGame& game);

// The cell of a group of three or more blocks of one colour, or -1.
int32_t FindGroup(const std::array<int32_t, kCells>& grid);

}  // namespace screens
