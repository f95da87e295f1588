// The suspended game's text forms: reading them as a hand-edited file may have left them, writing them back.
#include "persist/saved_game_text.h"

#include <cstdlib>
#include <cwchar>

int32_t DecodeSavedNumber(std::wstring_view piece) {
  size_t i = 0;
  while (i < piece.size() && (piece[i] == L' ' || piece[i] == L'\t')) {
    ++i;
  }
  bool negative = false;
  if (i < piece.size() && (piece[i] == L'-' || piece[i] == L'+')) {
    negative = piece[i] == L'-';
    ++i;
  }
  // Digits stop counting once the value is past the range, so twenty of them cannot overflow.
  int64_t value = 0;
  while (i < piece.size() && piece[i] >= L'0' && piece[i] <= L'9') {
    if (value < 0x80000000LL) {
      value = value * 10 + (piece[i] - L'0');
    }
    ++i;
  }
  if (negative) {
    value = -value;
  }
  if (value > 0x7FFFFFFFLL) {
    value = 0x7FFFFFFFLL;
  }
  if (value < -0x80000000LL) {
    value = -0x80000000LL;
  }
  return static_cast<int32_t>(value);
}

std::wstring EncodeWaitingLine(const std::vector<WaitingBlockRecord>& blocks) {
  std::wstring text;
  wchar_t number[16];
  std::swprintf(number, sizeof number / sizeof number[0], L"%d,", static_cast<int32_t>(blocks.size()));
  text += number;
  for (const WaitingBlockRecord& block : blocks) {
    for (const int32_t value : {block.state, block.x, block.y, block.dx, block.dy, block.colour}) {
      std::swprintf(number, sizeof number / sizeof number[0], L"%d,", value);
      text += number;
    }
  }
  if (text.size() >= static_cast<size_t>(SettingsRecord::kNewBlocksLength)) {
    text.resize(static_cast<size_t>(SettingsRecord::kNewBlocksLength - 1));
  }
  return text;
}

std::vector<WaitingBlockRecord> DecodeWaitingLine(std::wstring_view text, int32_t maxBlocks) {
  std::vector<int32_t> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L',', start);
    if (end == std::wstring_view::npos) {
      end = text.size();
    }
    if (end > start) {
      pieces.push_back(DecodeSavedNumber(text.substr(start, end - start)));
    }
    start = end + 1;
  }
  std::vector<WaitingBlockRecord> blocks;
  if (pieces.empty()) {
    return blocks;
  }
  const int32_t count = pieces[0] < maxBlocks ? pieces[0] : maxBlocks;
  const auto sane = [](int32_t v) { return v > -kLargestWaitingValue && v < kLargestWaitingValue ? v : 0; };
  for (int32_t b = 0; b < count; ++b) {
    const size_t first = 1 + static_cast<size_t>(b) * 6;
    if (first + 6 > pieces.size()) {
      break;
    }
    WaitingBlockRecord block;
    block.x = sane(pieces[first + 1]);
    block.y = sane(pieces[first + 2]);
    block.dx = sane(pieces[first + 3]);
    block.dy = sane(pieces[first + 4]);
    const int32_t colour = pieces[first + 5];
    block.colour = colour >= 0 && colour <= 3 ? colour : 0;
    blocks.push_back(block);
  }
  return blocks;
}

std::wstring EncodeGrid(const int32_t (&grid)[SettingsRecord::kGridCells]) {
  std::wstring text;
  text.reserve(SettingsRecord::kGridCells * 3);
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    wchar_t cell[16];
    std::swprintf(cell, sizeof cell / sizeof cell[0], k + 1 < SettingsRecord::kGridCells ? L"%d," : L"%d",
                  static_cast<int>(grid[k]));
    text += cell;
  }
  return text;
}

namespace {

int32_t GridCell(std::string_view piece) {
  const std::string text(piece);
  const long cell = std::strtol(text.c_str(), nullptr, 10);
  return cell >= -1 && cell <= 3 ? static_cast<int32_t>(cell) : -1;
}

}  // namespace

void DecodeGrid(std::string_view text, int32_t (&grid)[SettingsRecord::kGridCells]) {
  std::string_view rest(text);
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    const size_t comma = rest.find(',');
    grid[k] = GridCell(rest.substr(0, comma));
    if (comma == std::string_view::npos) {
      return;
    }
    rest.remove_prefix(comma + 1);
  }
}
