// The suspended game's text forms: the waiting line and the grid both ways.
#include "persist/saved_game_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(SavedGameText, AWaitingLineComesBackAsItWasWritten) {
  const std::vector<WaitingBlockRecord> line{{0, 0, 224, 0, 0, 3}, {0, 16, 224, -4, 8, 0}, {0, -99999, 99999, 1, 2, 2}};
  const std::wstring text = EncodeWaitingLine(line);
  EXPECT_EQ(text, L"3,0,0,224,0,0,3,0,16,224,-4,8,0,0,-99999,99999,1,2,2,");
  std::vector<WaitingBlockRecord> read;
  ASSERT_TRUE(ReadWaitingLine(text, 15, read));
  EXPECT_EQ(read, line);
  EXPECT_FALSE(ReadWaitingLine(text, 2, read)) << "more blocks than the line holds";
  EXPECT_EQ(EncodeWaitingLine({}), L"0,");
}

// What the check reads must be exactly what the game writes: the codec's own output passes, and
// every way of being off by one piece, one digit or one value is refused with nothing taken.
TEST(SavedGameText, AWaitingLineIsReadOnlyAsTheGameWritesIt) {
  const std::vector<WaitingBlockRecord> line{{0, 0, 0, 0, 0, 3}, {0, -99999, 99999, 4, -8, 0}};
  std::vector<WaitingBlockRecord> read;
  ASSERT_TRUE(ReadWaitingLine(EncodeWaitingLine(line), 15, read));
  EXPECT_EQ(read, line);
  ASSERT_TRUE(ReadWaitingLine(L"0,", 15, read));
  EXPECT_TRUE(read.empty());
  std::wstring full = L"15,";
  for (int k = 0; k < 15; ++k) {
    full += L"0,0,0,0,0," + std::to_wstring(k % 4) + L",";
  }
  ASSERT_TRUE(ReadWaitingLine(full, 15, read));
  EXPECT_EQ(read.size(), 15u);

  read = line;
  for (const wchar_t* text : {
           L"",
           L",",
           L"0",
           L"1,0,0,0,0,0,3",  // the last comma missing
           L"16,",
           L"9999,",
           L"-1,",               // past the line, or below none
           L"2,0,0,0,0,0,3,",    // fewer blocks than the count
           L"1,0,0,0,0,0,3,0,",  // a number past the last block
           L"1,0,0,0,0,0,4,",
           L"1,0,0,0,0,0,-1,",  // no colour of the game's
           L"1,2,0,0,0,0,1,",   // a block in flight
           L"1,0,100000,0,0,0,1,",
           L"1,0,0,0,0,-100000,1,",
           L"1,,0,0,0,0,0,1,",
           L"1,0,0,0,0,0,1,,",
           L"1, 0,0,0,0,0,1,",
           L"1,0,0,0,0,0,1x,",
           L"1,0,0,0,0,0,+1,",
           L"1,0,0,0,0,0,99999999999,",
       }) {
    EXPECT_FALSE(ReadWaitingLine(text, 15, read)) << text;
    EXPECT_EQ(read, line) << "refused, and nothing taken: " << text;
  }
}

TEST(SavedGameText, TheGridIsReadOnlyAsTheGameWritesIt) {
  int32_t grid[SettingsRecord::kGridCells];
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    grid[k] = k % 5 - 1;
  }
  const std::wstring text = EncodeGrid(grid);
  EXPECT_EQ(text.substr(0, 10), L"-1,0,1,2,3");
  EXPECT_NE(text.back(), L',');
  const std::string narrow(text.begin(), text.end());
  int32_t read[SettingsRecord::kGridCells];
  ASSERT_TRUE(ReadGrid(narrow, read));
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    ASSERT_EQ(read[k], grid[k]) << k;
  }

  std::fill(std::begin(read), std::end(read), 9);
  const std::string tail = narrow.substr(narrow.find(',', 0) + 1);  // cells 1 to 224
  for (const std::string& bad : {
           std::string("1,,2") + narrow.substr(5),  // an empty cell is no red block
           "4," + tail,
           "-2," + tail,
           "x," + tail,
           " 1," + tail,
           "01x," + tail,
           "99999999999," + tail,
           tail,           // 224 cells
           narrow + ",1",  // 226
           narrow + ",",   // a comma after the last
           std::string("1,2"),
           std::string(),
       }) {
    EXPECT_FALSE(ReadGrid(bad, read)) << bad.substr(0, 24);
    EXPECT_EQ(read[0], 9) << "refused, and nothing taken";
  }
}

}  // namespace
