// Fuzz target: the suspended game's text forms. Any bytes read as values in range or are refused
// whole, and what is read encodes and reads again to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "persist/code_page.h"
#include "persist/saved_game_text.h"

namespace {

constexpr int32_t kLineBlocks = 15;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A grid is read whole or not at all, and what is read is the game's and comes back the same.
void CheckGrid(const std::string& text) {
  int32_t grid[SettingsRecord::kGridCells];
  for (int32_t& cell : grid) {
    cell = -1;
  }
  if (!ReadGrid(text, grid)) {
    for (const int32_t cell : grid) {
      if (cell != -1) {
        std::abort();
      }
    }
    return;
  }
  for (const int32_t cell : grid) {
    if (cell < -1 || cell > 3) {
      std::abort();
    }
  }
  int32_t again[SettingsRecord::kGridCells];
  if (!ReadGrid(Narrow(EncodeGrid(grid)), again)) {
    std::abort();
  }
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    if (again[k] != grid[k]) {
      std::abort();
    }
  }
}

// A waiting line is read only as the game could write it, and that line again from its encoding.
void CheckWaitingLine(const std::wstring& text) {
  std::vector<WaitingBlockRecord> line;
  if (!ReadWaitingLine(text, kLineBlocks, line)) {
    return;
  }
  std::vector<WaitingBlockRecord> again;
  if (line.size() > static_cast<size_t>(kLineBlocks) || !ReadWaitingLine(EncodeWaitingLine(line), kLineBlocks, again) ||
      again != line) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckGrid(bytes);
  CheckWaitingLine(codepage::AnsiToWide(bytes));
  return 0;
}
