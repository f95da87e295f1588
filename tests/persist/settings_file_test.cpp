// LoadSettings and SaveSettings on "Tessarock.dat": defaults, text forms, the suspended game, input checks.
#include "persist/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "tests/persist/settings_fixture.h"

namespace {

class SettingsFileTest : public SettingsFixture {};

std::vector<std::string> KeysOf(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    keys.push_back(line.substr(0, line.find(" = ")));
  }
  return keys;
}

std::string ValueOf(const std::string& text, const std::string& key) {
  const std::string start = "\n" + key + " = ";
  const size_t at = ("\n" + text).find(start);
  if (at == std::string::npos) {
    return "<absent>";
  }
  const size_t from = at + start.size() - 1;
  return text.substr(from, text.find('\n', from) - from);
}

SettingsRecord SuspendedGame() {
  SettingsRecord r;
  r.level = 2;
  r.continueLevel = 2;
  r.soundEffectsOn = false;
  r.gameSaved = true;
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    std::swprintf(r.highScoreNames[i], SettingsRecord::kNameLength, L"P\u00e9%d", i);
    r.highScores[i] = 1000 - i * 7;
  }
  r.savedState = 4;
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    r.savedGrid[k] = k % 5 - 1;
  }
  r.savedNewBlocks = L"2,0,0,0,0,0,3,0,0,0,0,0,0,";
  r.savedStateIndex = 12;
  r.savedNextLineIndex = 3;
  r.savedLines = 9;
  r.savedScore = 4321;
  r.savedNextLineTimeout = -7;
  r.savedInTrouble = true;
  return r;
}

void ExpectSameSuspendedGame(const SettingsRecord& a, const SettingsRecord& b) {
  EXPECT_EQ(a.savedState, b.savedState);
  EXPECT_TRUE(std::equal(std::begin(a.savedGrid), std::end(a.savedGrid), std::begin(b.savedGrid)));
  EXPECT_EQ(a.savedNewBlocks, b.savedNewBlocks);
  EXPECT_EQ(a.savedStateIndex, b.savedStateIndex);
  EXPECT_EQ(a.savedNextLineIndex, b.savedNextLineIndex);
  EXPECT_EQ(a.savedLines, b.savedLines);
  EXPECT_EQ(a.savedScore, b.savedScore);
  EXPECT_EQ(a.savedNextLineTimeout, b.savedNextLineTimeout);
  EXPECT_EQ(a.savedInTrouble, b.savedInTrouble);
  EXPECT_EQ(a.savedLayout, b.savedLayout);
  EXPECT_EQ(a.savedLevelTable, b.savedLevelTable);
  EXPECT_EQ(a.savedSeed, b.savedSeed);
  EXPECT_EQ(a.savedVariant, b.savedVariant);
}

TEST_F(SettingsFileTest, FirstStartWithoutAFileGivesTheDefaults) {
  SettingsRecord r = SuspendedGame();
  r.selectedPack = 3;
  r.musicOn = false;
  const SettingsRecord before = r;
  EXPECT_FALSE(LoadSettings(r, kLevelCount));
  EXPECT_TRUE(r.soundEffectsOn);
  EXPECT_TRUE(r.musicOn);
  EXPECT_FALSE(r.gameSaved);
  EXPECT_EQ(r.level, 0);
  EXPECT_EQ(r.continueLevel, 0);
  EXPECT_EQ(r.selectedPack, 0);
  const wchar_t* names[] = {L"VELTA", L"MORVIK", L"TOLA",  L"BRANSEL", L"KELDO",
                            L"FENRA", L"DRUX",   L"ZAVRI", L"HALDRIM", L"NIXEL"};
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    EXPECT_STREQ(r.highScoreNames[i], names[i]);
    EXPECT_EQ(r.highScores[i], 100 - 10 * i);
  }
  ExpectSameSuspendedGame(r, before);
  EXPECT_FALSE(folder_.Exists("Tessarock.dat"));
}

TEST_F(SettingsFileTest, SavedDefaultsInKeyOrderAndTextForm) {
  SettingsRecord r;
  LoadSettings(r, kLevelCount);
  ASSERT_TRUE(SaveSettings(r));
  EXPECT_EQ(DataFile(),
            "girl = 0\nlevel = 0\naudio = 1\nmusic = 1\ncontinue = 0\n"
            "name1 = VELTA\nname2 = MORVIK\nname3 = TOLA\nname4 = BRANSEL\nname5 = KELDO\n"
            "name6 = FENRA\nname7 = DRUX\nname8 = ZAVRI\nname9 = HALDRIM\nname10 = NIXEL\n"
            "high1 = 100\nhigh2 = 90\nhigh3 = 80\nhigh4 = 70\nhigh5 = 60\n"
            "high6 = 50\nhigh7 = 40\nhigh8 = 30\nhigh9 = 20\nhigh10 = 10\nisgamesaved = 0\n");
}

TEST_F(SettingsFileTest, StoredValuesAreReadBack) {
  WriteDataFile(
      "girl = 2\nlevel = 010\naudio = 1\nmusic = 0\ncontinue = 0x3\n"
      "name1 = Zo\xEB\nname2 = ABCDEFGHIJKLMNOP\nhigh1 = 500\nhigh2 = 400\n");
  SettingsRecord r;
  std::wcscpy(r.highScoreNames[2], L"KEPT");
  r.highScores[2] = 55;
  ASSERT_TRUE(LoadSettings(r, kLevelCount));
  EXPECT_EQ(r.selectedPack, 0);
  EXPECT_EQ(r.level, 8);
  EXPECT_EQ(r.continueLevel, 3);
  EXPECT_TRUE(r.soundEffectsOn);
  EXPECT_FALSE(r.musicOn);
  EXPECT_STREQ(r.highScoreNames[0], L"Zo\u00eb");
  EXPECT_STREQ(r.highScoreNames[1], L"ABCDEFGHIJK");
  // A missing name stays as it was; a missing score reads as 0.
  EXPECT_STREQ(r.highScoreNames[2], L"KEPT");
  EXPECT_EQ(r.highScores[2], 0);
  EXPECT_EQ(r.highScores[0], 500);
  EXPECT_FALSE(r.gameSaved);
}

TEST_F(SettingsFileTest, SuspendedGameWrittenAndReadBackUnchanged) {
  const SettingsRecord saved = SuspendedGame();
  ASSERT_TRUE(SaveSettings(saved));
  const std::string text = DataFile();
  EXPECT_EQ(KeysOf(text), (std::vector<std::string>{"girl",           "level",
                                                    "audio",          "music",
                                                    "continue",       "name1",
                                                    "name2",          "name3",
                                                    "name4",          "name5",
                                                    "name6",          "name7",
                                                    "name8",          "name9",
                                                    "name10",         "high1",
                                                    "high2",          "high3",
                                                    "high4",          "high5",
                                                    "high6",          "high7",
                                                    "high8",          "high9",
                                                    "high10",         "isgamesaved",
                                                    "savescore",      "savestate",
                                                    "savegrid",       "savenewblocks",
                                                    "savestateindex", "savenextlineindex",
                                                    "savelines",      "savenextlinetimeout",
                                                    "saveintrouble"}));
  const std::string grid = ValueOf(text, "savegrid");
  EXPECT_EQ(std::count(grid.begin(), grid.end(), ','), 224);
  EXPECT_EQ(grid.substr(0, 12), "-1,0,1,2,3,-");
  EXPECT_NE(grid.back(), ',');
  EXPECT_EQ(ValueOf(text, "savenewblocks"), "2,0,0,0,0,0,3,0,0,0,0,0,0,");
  EXPECT_EQ(ValueOf(text, "name1"),
            "P\xE9"
            "0");
  EXPECT_EQ(ValueOf(text, "saveintrouble"), "1");

  SettingsRecord loaded;
  ASSERT_TRUE(LoadSettings(loaded, kLevelCount));
  EXPECT_EQ(loaded.level, saved.level);
  EXPECT_EQ(loaded.continueLevel, saved.continueLevel);
  EXPECT_FALSE(loaded.soundEffectsOn);
  EXPECT_TRUE(loaded.musicOn);
  EXPECT_TRUE(loaded.gameSaved);
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    EXPECT_STREQ(loaded.highScoreNames[i], saved.highScoreNames[i]);
    EXPECT_EQ(loaded.highScores[i], saved.highScores[i]);
  }
  ExpectSameSuspendedGame(loaded, saved);
}

// A game saved before games had parameters has none of their keys and keeps reading so; a game's
// own come back whole, the seed over its full 64 bits.
TEST_F(SettingsFileTest, TheGamesParametersAreKeptWithItAndAnOlderGameHasNone) {
  SettingsRecord saved = SuspendedGame();
  saved.savedLayout = 1;
  saved.savedLevelTable = 0;
  saved.savedSeed = 18446744073709551615ull;
  saved.savedVariant = 0;
  ASSERT_TRUE(SaveSettings(saved));
  const std::string text = DataFile();
  const std::vector<std::string> keys = KeysOf(text);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
            (std::vector<std::string>{"savelayout", "savetable", "saveseed", "savevariant"}));
  EXPECT_EQ(ValueOf(text, "saveseed"), "18446744073709551615");
  SettingsRecord loaded;
  ASSERT_TRUE(LoadSettings(loaded, kLevelCount));
  ExpectSameSuspendedGame(loaded, saved);

  const std::vector<std::pair<std::string, uint64_t>> seeds = {
      {"", 0}, {"42", 42}, {"18446744073709551616", 0}, {"-5", 0}, {"7x", 7}};
  for (const auto& [seed, expected] : seeds) {
    WriteDataFile("isgamesaved = 1\nsavelayout = 0\nsaveseed = " + seed + "\n");
    SettingsRecord r;
    ASSERT_TRUE(LoadSettings(r, kLevelCount));
    EXPECT_EQ(r.savedLayout, 0);
    EXPECT_EQ(r.savedSeed, expected) << seed;
  }

  WriteDataFile("isgamesaved = 1\nsavescore = 5\n");
  SettingsRecord older;
  ASSERT_TRUE(LoadSettings(older, kLevelCount));
  EXPECT_EQ(older.savedLayout, SettingsRecord::kNoSavedLayout);
  ASSERT_TRUE(SaveSettings(older));
  EXPECT_EQ(DataFile().find("savelayout"), std::string::npos) << "saved again, it stays an older game";
}

TEST_F(SettingsFileTest, FileWithoutASavedGameLeavesTheRecordInMemory) {
  SettingsRecord quiet = SuspendedGame();
  quiet.gameSaved = false;
  ASSERT_TRUE(SaveSettings(quiet));
  const std::vector<std::string> keys = KeysOf(DataFile());
  ASSERT_EQ(keys.size(), 26u);
  EXPECT_EQ(keys.back(), "isgamesaved");

  SettingsRecord r = SuspendedGame();
  r.savedScore = 999;
  r.savedNewBlocks = L"0,";
  const SettingsRecord before = r;
  ASSERT_TRUE(LoadSettings(r, kLevelCount));
  EXPECT_FALSE(r.gameSaved);
  ExpectSameSuspendedGame(r, before);
}

TEST_F(SettingsFileTest, LevelIndexesOutsideTheTableReadAsZero) {
  const std::vector<std::pair<std::string, int32_t>> cases = {{"19", 19}, {"0x13", 19},       {"20", 0},
                                                              {"-1", 0},  {"99999999999", 0}, {"seven", 0}};
  for (const auto& [text, expected] : cases) {
    WriteDataFile("level = " + text + "\ncontinue = " + text + "\n");
    SettingsRecord r;
    ASSERT_TRUE(LoadSettings(r, kLevelCount));
    EXPECT_EQ(r.level, expected) << text;
    EXPECT_EQ(r.continueLevel, expected) << text;
  }
}

TEST_F(SettingsFileTest, SuspendedGameInputIsCheckedAndCut) {
  struct GridCase {
    std::string text;
    std::vector<int32_t> firstCells;
    int32_t lastCell;
  };
  std::string many;
  for (int k = 0; k < 300; ++k) {
    many += std::to_string(k % 4) + ",";
  }
  const std::vector<GridCase> cases = {
      // Cells outside -1 to 3 are empty; an empty piece reads as 0.
      {"7,-2,3,-1,,2x,1000000000000", {-1, -1, 3, -1, 0, 2, -1}, 9},
      // Fewer pieces than cells: the rest of the grid stays as it was.
      {"1,2", {1, 2, 9}, 9},
      {many, {0, 1, 2, 3}, 224 % 4},
  };
  for (const GridCase& c : cases) {
    WriteDataFile("isgamesaved = 1\nsavegrid = " + c.text + "\nsavenewblocks = " + std::string(2000, '5') + "\n");
    SettingsRecord r;
    std::fill(std::begin(r.savedGrid), std::end(r.savedGrid), 9);
    ASSERT_TRUE(LoadSettings(r, kLevelCount));
    for (size_t k = 0; k < c.firstCells.size(); ++k) {
      EXPECT_EQ(r.savedGrid[k], c.firstCells[k]) << c.text.substr(0, 20) << " cell " << k;
    }
    EXPECT_EQ(r.savedGrid[SettingsRecord::kGridCells - 1], c.lastCell) << c.text.substr(0, 20);
    EXPECT_EQ(r.savedNewBlocks, std::wstring(1124, L'5'));
  }

  // Saved without a grid or a block list: the grid stays and the list is empty.
  WriteDataFile("isgamesaved = 1\n");
  SettingsRecord r;
  EXPECT_EQ(r.savedGrid[1], -1);
  r.savedGrid[0] = 2;
  r.savedNewBlocks = L"1,0,0,0,0,0,1,";
  ASSERT_TRUE(LoadSettings(r, kLevelCount));
  EXPECT_EQ(r.savedGrid[0], 2);
  EXPECT_EQ(r.savedNewBlocks, L"");
}

TEST_F(SettingsFileTest, UnwritableFileKeepsTheOldOneAndTheRecord) {
  SettingsRecord r;
  LoadSettings(r, kLevelCount);
  ASSERT_TRUE(SaveSettings(r));
  const std::string before = DataFile();
  // A read-only mount: no new file can be made.
  device_.InjectWriteError(folder_.File("Tessarock.dat"), EROFS, 0);
  r.level = 3;
  EXPECT_FALSE(SaveSettings(r));
  EXPECT_EQ(DataFile(), before);
  EXPECT_EQ(r.level, 3);
}

}  // namespace
