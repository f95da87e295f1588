// The suspended game's text forms: numbers as a hand-edited file may hold them, the waiting line and the grid both
// ways.
#include "persist/saved_game_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SavedGameText, NumbersReadTheirLeadingDigitsAndSaturate) {
  struct Case {
    const wchar_t* text;
    int32_t value;
  };
  const Case cases[] = {
      {L"", 0},
      {L"abc", 0},
      {L"-", 0},
      {L"42", 42},
      {L" \t-17", -17},
      {L"+8x9", 8},
      {L"2147483647", 2147483647},
      {L"2147483648", 2147483647},
      {L"-2147483648", -2147483647 - 1},
      {L"-2147483649", -2147483647 - 1},
      // Nineteen digits and more would overflow 64 bits without the guard.
      {L"9999999999999999999", 2147483647},
      {L"123456789012345678901234567890", 2147483647},
      {L"-99999999999999999999999", -2147483647 - 1},
      {L"00000000000000000000000000007", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSavedNumber(c.text), c.value) << std::wstring(c.text).size();
  }
}

TEST(SavedGameText, AWaitingLineComesBackAsItWasWritten) {
  const std::vector<WaitingBlockRecord> line{{0, 0, 224, 0, 0, 3}, {0, 16, 224, -4, 8, 0}, {0, -99999, 99999, 1, 2, 2}};
  const std::wstring text = EncodeWaitingLine(line);
  EXPECT_EQ(text, L"3,0,0,224,0,0,3,0,16,224,-4,8,0,0,-99999,99999,1,2,2,");
  EXPECT_EQ(DecodeWaitingLine(text, 15), line);
  EXPECT_EQ(DecodeWaitingLine(text, 2).size(), 2u);
  EXPECT_EQ(EncodeWaitingLine({}), L"0,");
}

TEST(SavedGameText, AHandEditedWaitingLineIsMended) {
  // A moving block waits at rest; wild positions and colours read as 0.
  const std::vector<WaitingBlockRecord> line = DecodeWaitingLine(L"1,3,100000,-100000,5,6,4,", 15);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0], (WaitingBlockRecord{0, 0, 0, 5, 6, 0}));
  EXPECT_TRUE(DecodeWaitingLine(L"-3,0,0,0,0,0,1,", 15).empty());
}

TEST(SavedGameText, TheGridComesBackAsItWasWrittenAndMendsWhatIsOutOfRange) {
  int32_t grid[SettingsRecord::kGridCells];
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    grid[k] = k % 5 - 1;
  }
  const std::wstring text = EncodeGrid(grid);
  EXPECT_EQ(text.substr(0, 10), L"-1,0,1,2,3");
  EXPECT_NE(text.back(), L',');
  int32_t read[SettingsRecord::kGridCells];
  DecodeGrid(std::string(text.begin(), text.end()), read);
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    ASSERT_EQ(read[k], grid[k]) << k;
  }
  // Out of range reads as empty; cells the text does not reach stay as they were.
  DecodeGrid("4,-2,x,99999999999999999999,2", read);
  EXPECT_EQ(read[0], -1);
  EXPECT_EQ(read[1], -1);
  EXPECT_EQ(read[2], 0);
  EXPECT_EQ(read[3], -1);
  EXPECT_EQ(read[4], 2);
  EXPECT_EQ(read[5], grid[5]);
}

}  // namespace
