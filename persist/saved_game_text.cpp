// The suspended game's text forms: written as the game writes them, read back only in that form.
#include "persist/saved_game_text.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <utility>

// Turns the waiting line and the grid into comma-separated decimals and reads them back strictly.
// Both readers pass each piece between commas to WholeDecimal, check its range, and collect the
// values in a local copy that reaches the caller only when the whole text has passed. The two
// forms differ at the end: the waiting line starts with its count and closes with a comma, while
// the grid has a fixed size and no closing comma.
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

std::wstring EncodeGrid(const int32_t (&grid)[SettingsRecord::kGridCells]) {
  std::wstring text;
  // Three characters hold the longest valid cell, "-1,".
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

// An optional "-" and at least one digit, all of the piece, within 32 bits.
template <typename Char>
bool WholeDecimal(std::basic_string_view<Char> piece, int32_t& value) {
  size_t i = piece.size() > 0 && piece[0] == Char('-') ? 1 : 0;
  // Catches both an empty piece and a lone "-", so piece[0] is there to read below.
  if (i == piece.size()) {
    return false;
  }
  int64_t magnitude = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < Char('0') || piece[i] > Char('9')) {
      return false;
    }
    magnitude = magnitude * 10 + (piece[i] - Char('0'));
    // Tested after each digit, so a long run of digits cannot overflow the 64 bits. 2147483648 has
    // to pass here because -2147483648 is a valid value.
    if (magnitude > 0x80000000LL) {
      return false;
    }
  }
  const int64_t signedValue = piece[0] == Char('-') ? -magnitude : magnitude;
  // Without the minus, 2147483648 is one too large and is refused here.
  if (signedValue > 0x7FFFFFFFLL) {
    return false;
  }
  value = static_cast<int32_t>(signedValue);
  return true;
}

}  // namespace

bool ReadWaitingLine(std::wstring_view text, int32_t maxBlocks, std::vector<WaitingBlockRecord>& blocks) {
  // Every number is followed by its comma, so the text ends with one.
  if (text.empty() || text.back() != L',') {
    return false;
  }
  std::vector<int32_t> numbers;
  size_t start = 0;
  while (start < text.size()) {
    // The closing comma makes this search succeed on each pass, so comma + 1 cannot wrap round to
    // the start.
    const size_t comma = text.find(L',', start);
    int32_t value = 0;
    // A count past the line's length is refused before the rest is read: 9999 costs nothing.
    if (!WholeDecimal(text.substr(start, comma - start), value) ||
        (numbers.empty() && (value < 0 || value > maxBlocks))) {
      return false;
    }
    numbers.push_back(value);
    // The count was checked when it was read, so it is not negative in this cast. Reading stops at
    // the first number too many.
    if (numbers.size() > 1 + 6 * static_cast<size_t>(numbers[0])) {
      return false;
    }
    start = comma + 1;
  }
  // A count of 2 needs 1 + 6 * 2 = 13 numbers; "0," alone is a whole line with no blocks.
  if (numbers.size() != 1 + 6 * static_cast<size_t>(numbers[0])) {
    return false;
  }
  std::vector<WaitingBlockRecord> read;
  const auto inside = [](int32_t v) { return v > -kLargestWaitingValue && v < kLargestWaitingValue; };
  // The exact total checked above keeps first + 5 inside numbers.
  for (size_t first = 1; first < numbers.size(); first += 6) {
    const WaitingBlockRecord block{numbers[first],     numbers[first + 1], numbers[first + 2],
                                   numbers[first + 3], numbers[first + 4], numbers[first + 5]};
    if (block.state != 0 || !inside(block.x) || !inside(block.y) || !inside(block.dx) || !inside(block.dy) ||
        block.colour < 0 || block.colour > 3) {
      return false;
    }
    read.push_back(block);
  }
  blocks = std::move(read);
  return true;
}

bool ReadGrid(std::string_view text, int32_t (&grid)[SettingsRecord::kGridCells]) {
  int32_t read[SettingsRecord::kGridCells];
  std::string_view rest(text);
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    const size_t comma = rest.find(',');
    // The last cell has no comma after it; every other one has.
    if ((comma == std::string_view::npos) != (k + 1 == SettingsRecord::kGridCells)) {
      return false;
    }
    // For the last cell comma is npos, and substr then takes all that is left. The range tests run
    // only after WholeDecimal has filled read[k].
    if (!WholeDecimal(rest.substr(0, comma), read[k]) || read[k] < -1 || read[k] > 3) {
      return false;
    }
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
  }
  std::copy(std::begin(read), std::end(read), std::begin(grid));
  return true;
}
