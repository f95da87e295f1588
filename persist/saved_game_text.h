// The suspended game's text forms: the grid, the waiting line and the numbers in them, as a codec.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/settings_file.h"

// One block of the waiting line as the suspended game writes it: the six numbers, in their order.
struct WaitingBlockRecord {
  int32_t state = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t colour = 0;

  bool operator==(const WaitingBlockRecord&) const = default;
};

// The bound of a waiting block's pixel position or speed; positions play no part while a block
// waits, and a wild one would overflow when the block is rescaled.
constexpr int32_t kLargestWaitingValue = 100000;

// "count," then the six numbers of each block, each followed by a comma; cut to what the file
// may hold (SettingsRecord::kNewBlocksLength - 1 characters).
std::wstring EncodeWaitingLine(const std::vector<WaitingBlockRecord>& blocks);
// The line exactly as the game writes it, or false: the count from 0 to maxBlocks and six numbers
// for each of its blocks, every number decimal within 32 bits and followed by ","; each block
// resting (state 0), positions and speeds inside kLargestWaitingValue, a colour from 0 to 3. Nothing
// is mended: blocks is left as it was unless the whole line is well formed.
bool ReadWaitingLine(std::wstring_view text, int32_t maxBlocks, std::vector<WaitingBlockRecord>& blocks);

// The 225 cells, each followed by a comma but the last.
std::wstring EncodeGrid(const int32_t (&grid)[SettingsRecord::kGridCells]);
// Exactly 225 cells split by ",", each -1 (empty) or a colour from 0 to 3 in plain decimal, or false
// with the grid as it was: "1,,2", a cell of 7 or a 226th cell is no grid the game wrote.
bool ReadGrid(std::string_view text, int32_t (&grid)[SettingsRecord::kGridCells]);
