// LoadSettings and SaveSettings on "Tessarock.dat": defaults, text forms, the suspended game, input checks.
#include "persist/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_core.h"
#include "persist/settings_store.h"
#include "tests/persist/settings_fixture.h"

namespace {

// These tests drive LoadSettings, SaveSettings, ReadSettingsFile and SettingsStore against a real
// "Tessarock.dat" in the fixture's own folder. Records go out through a save and the raw text is
// checked with KeysOf and ValueOf, or hand-written text goes in and the loaded record is checked.
// SuspendedGame supplies a filled record and ExpectSameSuspendedGame compares the part that
// belongs to the game. The later tests begin with a file the game itself wrote and change it
// through WithKey, so that a refusal can be put down to the edited key.
class SettingsFileTest : public SettingsFixture {};

// Lists the keys in file order with duplicates kept, so a comparison pins the order as well as the
// set. A line without " = " comes back whole, since substr then runs to its end.
std::vector<std::string> KeysOf(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    keys.push_back(line.substr(0, line.find(" = ")));
  }
  return keys;
}

// The leading newline ties the match to the start of a line and the " = " to the end of the key,
// so "name1" does not find "name10". A missing key gives "<absent>", which keeps it apart from a
// key with an empty value.
std::string ValueOf(const std::string& text, const std::string& key) {
  const std::string start = "\n" + key + " = ";
  const size_t at = ("\n" + text).find(start);
  if (at == std::string::npos) {
    return "<absent>";
  }
  // The position was found in a copy with one newline in front, so 1 comes off to index the
  // original. For "level = 2\n" and "level", at is 0 and start has 9 characters, so from is 8, the
  // place of the 2. On a last line without a newline the count becomes huge and substr stops at
  // the end of the text.
  const size_t from = at + start.size() - 1;
  return text.substr(from, text.find('\n', from) - from);
}

// Builds a game that the suspend rules accept, with values unlike the defaults so that a field
// lost on the way shows up. The layout is left at kNoSavedLayout, so a save writes no parameter
// keys unless a test sets it.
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
    // Cells cycle through -1, 0, 1, 2, 3, so both the negative value and each of the others pass
    // through the text form.
    r.savedGrid[k] = k % 5 - 1;
  }
  // The first number is the count of blocks, and six numbers follow for each: here two blocks
  // whose last numbers are 3 and 0. The trailing comma is part of the format.
  r.savedNewBlocks = L"2,0,0,0,0,0,3,0,0,0,0,0,0,";
  r.savedStateIndex = 12;
  r.savedNextLineIndex = 3;
  // Nine is the most that level 2 allows; the check tests below see 10 refused. Changing
  // continueLevel here means choosing this number again.
  r.savedLines = 9;
  r.savedScore = 4321;
  r.savedNextLineTimeout = 8;
  r.savedInTrouble = true;
  return r;
}

// Compares just the saved fields; gameSaved, the levels, the switches and the score table are left
// to the caller. The checks are EXPECTs, so one run reports all the fields that differ.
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
  // The record starts out filled with other values, so the test can tell what the defaults
  // overwrite (switches, levels, pack, table, gameSaved) from what they leave alone (the game's
  // own fields).
  SettingsRecord r = SuspendedGame();
  r.selectedPack = 3;
  r.musicOn = false;
  const SettingsRecord before = r;
  EXPECT_FALSE(LoadSettings(r, GameCore::SuspendRules()));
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
  // Loading must not create the file as a side effect.
  EXPECT_FALSE(folder_.Exists("Tessarock.dat"));
}

TEST_F(SettingsFileTest, SavedDefaultsInKeyOrderAndTextForm) {
  SettingsRecord r;
  // With no file yet, this load is what fills in the default names and scores that the save then
  // writes.
  LoadSettings(r, GameCore::SuspendRules());
  ASSERT_TRUE(SaveSettings(r));
  // The whole text is compared, so a change in key order, spacing or number form fails here. With
  // no game saved, the text ends at isgamesaved.
  EXPECT_EQ(DataFile(),
            "girl = 0\nlevel = 0\naudio = 1\nmusic = 1\ncontinue = 0\n"
            "name1 = VELTA\nname2 = MORVIK\nname3 = TOLA\nname4 = BRANSEL\nname5 = KELDO\n"
            "name6 = FENRA\nname7 = DRUX\nname8 = ZAVRI\nname9 = HALDRIM\nname10 = NIXEL\n"
            "high1 = 100\nhigh2 = 90\nhigh3 = 80\nhigh4 = 70\nhigh5 = 60\n"
            "high6 = 50\nhigh7 = 40\nhigh8 = 30\nhigh9 = 20\nhigh10 = 10\nisgamesaved = 0\n");
}

TEST_F(SettingsFileTest, StoredValuesAreReadBack) {
  // The numbers take C-style prefixes: 010 is octal and reads as 8, 0x3 reads as 3. The byte EB is
  // the single-byte form of the accented letter, and the 16-letter name is cut to its first 11
  // letters.
  WriteDataFile(
      "girl = 2\nlevel = 010\naudio = 1\nmusic = 0\ncontinue = 0x3\n"
      "name1 = Zo\xEB\nname2 = ABCDEFGHIJKLMNOP\nhigh1 = 500\nhigh2 = 400\n");
  SettingsRecord r;
  // Entry 2 has neither a name nor a score in the file. Filling both beforehand shows that the two
  // are treated differently when missing.
  std::wcscpy(r.highScoreNames[2], L"KEPT");
  r.highScores[2] = 55;
  ASSERT_TRUE(LoadSettings(r, GameCore::SuspendRules()));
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
  // 224 commas separate 225 cells, with none after the last. The waiting line differs in this, as
  // it does end in a comma.
  EXPECT_EQ(std::count(grid.begin(), grid.end(), ','), 224);
  // Twelve characters reach just into the sixth cell, where the cycle starts again at -1.
  EXPECT_EQ(grid.substr(0, 12), "-1,0,1,2,3,-");
  EXPECT_NE(grid.back(), ',');
  EXPECT_EQ(ValueOf(text, "savenewblocks"), "2,0,0,0,0,0,3,0,0,0,0,0,0,");
  // The literal is split because a hex escape takes in all the hex digits after it; written as one
  // piece, the 0 would become part of the escape.
  EXPECT_EQ(ValueOf(text, "name1"),
            "P\xE9"
            "0");
  EXPECT_EQ(ValueOf(text, "saveintrouble"), "1");

  // A fresh record is used so that equal values can only have come from the file.
  SettingsRecord loaded;
  ASSERT_TRUE(LoadSettings(loaded, GameCore::SuspendRules()));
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
  // This is 2^64 - 1, the largest seed. Reading it through a signed or a 32-bit type would not
  // give it back.
  saved.savedSeed = 18446744073709551615ull;
  saved.savedVariant = 0;
  ASSERT_TRUE(SaveSettings(saved));
  const std::string text = DataFile();
  const std::vector<std::string> keys = KeysOf(text);
  // The four parameter keys come last, after saveintrouble, so the keys before them keep their
  // places whether or not a game has parameters.
  EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
            (std::vector<std::string>{"savelayout", "savetable", "saveseed", "savevariant"}));
  EXPECT_EQ(ValueOf(text, "saveseed"), "18446744073709551615");
  SettingsRecord loaded;
  ASSERT_TRUE(LoadSettings(loaded, GameCore::SuspendRules()));
  ExpectSameSuspendedGame(loaded, saved);

  SettingsRecord older = SuspendedGame();
  ASSERT_TRUE(SaveSettings(older));
  EXPECT_EQ(DataFile().find("savelayout"), std::string::npos);
  // A layout is planted in memory so that the load has something to clear. If a file without the
  // keys left it alone, the older game would take on the parameters of whichever game was in
  // memory before.
  older.savedLayout = 1;
  ASSERT_TRUE(LoadSettings(older, GameCore::SuspendRules()));
  EXPECT_TRUE(older.gameSaved);
  EXPECT_EQ(older.savedLayout, SettingsRecord::kNoSavedLayout);
  ASSERT_TRUE(SaveSettings(older));
  EXPECT_EQ(DataFile().find("savelayout"), std::string::npos) << "saved again, it stays an older game";
}

TEST_F(SettingsFileTest, FileWithoutASavedGameLeavesTheRecordInMemory) {
  // The game's fields stay filled and only the flag is cleared, which shows that gameSaved alone
  // decides whether they are written.
  SettingsRecord quiet = SuspendedGame();
  quiet.gameSaved = false;
  ASSERT_TRUE(SaveSettings(quiet));
  const std::vector<std::string> keys = KeysOf(DataFile());
  // Five settings, ten names, ten scores and isgamesaved make 26.
  ASSERT_EQ(keys.size(), 26u);
  EXPECT_EQ(keys.back(), "isgamesaved");

  SettingsRecord r = SuspendedGame();
  // These two values differ from what SuspendedGame sets, so a load that reset or refilled the
  // fields would be noticed. Only gameSaved may change.
  r.savedScore = 999;
  r.savedNewBlocks = L"0,";
  const SettingsRecord before = r;
  ASSERT_TRUE(LoadSettings(r, GameCore::SuspendRules()));
  EXPECT_FALSE(r.gameSaved);
  ExpectSameSuspendedGame(r, before);
}

TEST_F(SettingsFileTest, LevelIndexesOutsideTheTableReadAsZero) {
  // 19 is the last index, in decimal and as 0x13, and 20 is the first one outside. Numbers that
  // are too large and words give 0 as well; nothing is clamped to 19.
  const std::vector<std::pair<std::string, int32_t>> cases = {{"19", 19}, {"0x13", 19},       {"20", 0},
                                                              {"-1", 0},  {"99999999999", 0}, {"seven", 0}};
  for (const auto& [text, expected] : cases) {
    WriteDataFile("level = " + text + "\ncontinue = " + text + "\n");
    SettingsRecord r;
    ASSERT_TRUE(LoadSettings(r, GameCore::SuspendRules()));
    EXPECT_EQ(r.level, expected) << text;
    EXPECT_EQ(r.continueLevel, expected) << text;
  }
}

// The text with one key's line given a new value, or taken out (nullptr), or added at the end.
std::string WithKey(const std::string& text, const std::string& key, const char* value) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    // The whole key is compared, so editing "savestate" leaves "savestateindex" alone. Each line
    // with that key is changed, and the others are copied in their order.
    if (line.substr(0, line.find(" = ")) == key) {
      found = true;
      if (value != nullptr) {
        out += key + " = " + value + "\n";
      }
    } else {
      out += line + "\n";
    }
  }
  // An absent key is appended at the end, after whatever the text already holds.
  if (!found && value != nullptr) {
    out += key + " = " + value + "\n";
  }
  return out;
}

// A game at level 2 (9 lines) with its parameters, as the game writes it, to edit.
class SuspendedGameCheckTest : public SettingsFileTest {
 protected:
  // The base fixture is built first, so the folder and the device exist before this save. EXPECT
  // is used because the ASSERT macros return from the function, which a constructor does not
  // allow.
  SuspendedGameCheckTest() {
    SettingsRecord game = SuspendedGame();
    // Setting a layout makes the save write all four parameter keys, which the cases below need in
    // order to edit or remove them.
    game.savedLayout = 0;
    game.savedSeed = 77;
    EXPECT_TRUE(SaveSettings(game));
    possible_ = DataFile();
  }
  std::string possible_;
};

// Every way a record can be one the game never wrote is refused: the game is dropped whole, the
// record in memory keeps what it had, and the settings and table are read as ever.
TEST_F(SuspendedGameCheckTest, AnImpossibleSuspendedGameIsDroppedWholeAndTheRestOfTheFileIsRead) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: the key is missing
  };
  // grid224 is one cell short, while gridRed has its 225 places with cell 1 left empty:
  // "-1,,-1,...". An empty cell must not pass as 0, which is a block's colour.
  std::string grid224;
  std::string gridRed;
  for (int k = 0; k < 225; ++k) {
    grid224 += k < 224 ? std::string("-1") + (k < 223 ? "," : "") : "";
    gridRed += k == 1 ? "" : "-1";
    gridRed += k < 224 ? "," : "";
  }
  // All 16 blocks are present and well formed, so the count alone has to cause the refusal. The
  // bare "16," among the cases is wrong in its length too.
  const std::string full16 = [] {
    std::string t = "16,";
    for (int k = 0; k < 16; ++k) {
      t += "0,0,0,0,0,1,";
    }
    return t;
  }();
  // Many values sit one step past a limit: 10 lines at level 2, next-line index 8 when 7 is
  // allowed, and a seed of 2^64. State 6 is refused although 5 and 7 are accepted, so the states
  // are not one plain range. "08" fails because a leading 0 means octal, and "0x" because no digit
  // follows. Taking out savelayout leaves three parameters without it, which is refused, whereas a
  // file lacking all four is an older game.
  const Case cases[] = {
      {"continue", "20"},
      {"continue", "-1"},
      {"continue", "seven"},
      {"savescore", "-2147483648"},
      {"savescore", "-1"},
      {"savescore", "2147483648"},
      {"savescore", ""},
      {"savescore", "12 34"},
      {"savescore", "0x"},
      {"savescore", "08"},
      {"savescore", "1e3"},
      {"savestate", "6"},
      {"savestate", "8"},
      {"savestate", "-1"},
      {"savestateindex", "-1"},
      {"savenextlinetimeout", "0"},
      {"savenextlinetimeout", "-7"},
      {"savenextlineindex", "8"},
      {"savenextlineindex", "-1"},
      {"savenextlineindex", "2147483647"},
      {"savelines", "10"},
      {"savelines", "2147483647"},
      {"savelines", "-1"},
      {"saveintrouble", "2"},
      {"savegrid", gridRed.c_str()},
      {"savegrid", grid224.c_str()},
      {"savegrid", "7"},
      {"savenewblocks", "16,"},
      {"savenewblocks", "9999,"},
      {"savenewblocks", full16.c_str()},
      {"savenewblocks", "1,0,0,0,0,0,7,"},
      {"savenewblocks", "2,0,0,0,0,0,3,"},
      {"savenewblocks", ""},
      {"savelayout", "2"},
      {"savelayout", "-1"},
      {"savetable", "1"},
      {"savevariant", "1"},
      {"saveseed", "-5"},
      {"saveseed", "7x"},
      {"saveseed", "18446744073709551616"},
      {"saveseed", ""},
      {"savelayout", nullptr},  // the other three without it
      {"continue", nullptr},
      {"savescore", nullptr},
      {"savestate", nullptr},
      {"savegrid", nullptr},
      {"savenewblocks", nullptr},
      {"savestateindex", nullptr},
      {"savenextlineindex", nullptr},
      {"savelines", nullptr},
      {"savenextlinetimeout", nullptr},
      {"saveintrouble", nullptr},
      {"savetable", nullptr},
      {"saveseed", nullptr},
      {"savevariant", nullptr},
  };
  for (const Case& c : cases) {
    // The null test comes first because a std::string must not be built from a null pointer. The
    // cut to 30 characters keeps the long grids out of the trace.
    const std::string shown =
        std::string(c.key) + " = " + std::string(c.value == nullptr ? "<missing>" : c.value).substr(0, 30);
    SCOPED_TRACE(shown);
    WriteDataFile(WithKey(possible_, c.key, c.value));
    SettingsRecord r;
    // The file holds 4321 and -1 in these places. If 31 and 2 survive, nothing of the refused game
    // was copied, not even the fields that were valid.
    r.savedScore = 31;
    r.savedGrid[0] = 2;
    const SettingsLoad loaded = ReadSettingsFile(r, GameCore::SuspendRules());
    // A dropped game does not make the file count as unread; the state stays kRead and droppedGame
    // carries the reason, which must name the offending key.
    EXPECT_EQ(loaded.state, SettingsLoad::kRead);
    EXPECT_FALSE(r.gameSaved);
    EXPECT_NE(loaded.droppedGame.find(c.key), std::string::npos) << loaded.droppedGame;
    EXPECT_EQ(r.savedScore, 31);
    EXPECT_EQ(r.savedGrid[0], 2);
    EXPECT_EQ(r.savedLayout, SettingsRecord::kNoSavedLayout);
    // Off is the file's value and on is the default, so this shows that the settings came from the
    // file. The last table entry, 937, does the same for the scores.
    EXPECT_FALSE(r.soundEffectsOn);
    EXPECT_STREQ(r.highScoreNames[9], L"P\u00e99");
    EXPECT_EQ(r.highScores[9], 1000 - 9 * 7);
  }

  // A file holding only the mark of a game (or a game that cannot be) holds no one's table either:
  // the designed one, not a blank one, is played with and saved.
  for (const char* text : {"isgamesaved = 1\n", "continue = 0\nisgamesaved = 1\nsavescore = -5\n"}) {
    WriteDataFile(text);
    SettingsRecord r;
    // Music is switched off so that the default, on, can be seen to replace it. The state is
    // kNoFile here, yet droppedGame is still filled in.
    r.musicOn = false;
    const SettingsLoad loaded = ReadSettingsFile(r, GameCore::SuspendRules());
    EXPECT_EQ(loaded.state, SettingsLoad::kNoFile) << text;
    EXPECT_NE(loaded.droppedGame, "");
    EXPECT_FALSE(r.gameSaved);
    EXPECT_TRUE(r.musicOn);
    EXPECT_STREQ(r.highScoreNames[0], L"VELTA");
    EXPECT_EQ(r.highScores[9], 10);
  }
}

// What the rules do allow is read, GetInt's forms included, and the layout's quota is its own.
TEST_F(SuspendedGameCheckTest, APossibleGameIsReadInEveryFormTheNumbersTake) {
  struct Case {
    const char* key;
    const char* value;
    // A pointer to member lets one loop check a different field for each case.
    int32_t SettingsRecord::*field;
    int32_t expected;
  };
  // 0x10 reads as 16, and 011 is octal 9, exactly the limit for level 2; read as decimal 11 it
  // would be refused. A leading plus sign is accepted, and so are 2147483647 as a score and 0 as a
  // line count.
  const Case cases[] = {
      {"savescore", "0x10", &SettingsRecord::savedScore, 16},
      {"savescore", "2147483647", &SettingsRecord::savedScore, 2147483647},
      {"savelines", "011", &SettingsRecord::savedLines, 9},
      {"savelines", "0", &SettingsRecord::savedLines, 0},
      {"savestate", "7", &SettingsRecord::savedState, 7},
      {"savestate", "+5", &SettingsRecord::savedState, 5},
      {"savenextlineindex", "7", &SettingsRecord::savedNextLineIndex, 7},
      {"savenextlinetimeout", "100000", &SettingsRecord::savedNextLineTimeout, 100000},
      {"continue", "19", &SettingsRecord::continueLevel, 19},
      {"savelayout", "1", &SettingsRecord::savedLayout, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    WriteDataFile(WithKey(possible_, c.key, c.value));
    SettingsRecord r;
    const SettingsLoad loaded = ReadSettingsFile(r, GameCore::SuspendRules());
    EXPECT_EQ(loaded.droppedGame, "");
    EXPECT_TRUE(r.gameSaved);
    EXPECT_EQ(r.*c.field, c.expected);
  }
  // Level 19 plays 200 lines.
  WriteDataFile(WithKey(WithKey(possible_, "continue", "19"), "savelines", "200"));
  SettingsRecord r;
  EXPECT_TRUE(LoadSettings(r, GameCore::SuspendRules()));
  EXPECT_TRUE(r.gameSaved);
  // The two keys are edited together because the limit on lines follows the continue level: 200
  // passes with 19, while level 2 already refuses 10.
  EXPECT_EQ(r.savedLines, 200);
  EXPECT_EQ(r.savedSeed, 77u);
}

// Told once, and the file written back at once: its table and switches whole, no game in it.
TEST_F(SuspendedGameCheckTest, ADroppedGameIsToldOnceAndTheFileSavedBackWithoutIt) {
  WriteDataFile(WithKey(possible_, "savenewblocks", "9999,"));
  SettingsStore store(GameCore::SuspendRules());
  SettingsRecord r;
  // One Load does all of it: it reads the file, drops the game, gives the notice and writes the
  // file back.
  store.Load(r);
  ASSERT_EQ(device_.Notices().size(), 1u);
  EXPECT_NE(device_.Notices()[0].find(L"savenewblocks"), std::wstring::npos) << device_.Notices()[0];
  EXPECT_NE(device_.Notices()[0].find(L"Tessarock.dat"), std::wstring::npos);
  EXPECT_FALSE(store.TakeScreenNotice()) << "nothing failed to save";
  const std::string written = DataFile();
  EXPECT_EQ(ValueOf(written, "isgamesaved"), "0");
  EXPECT_EQ(ValueOf(written, "savenewblocks"), "<absent>");
  // Both sides are brought to the same form before comparing. On the left the written 0 becomes 1;
  // on the right the original is cut just before isgamesaved, and WithKey appends the line again.
  // What remains to differ is the settings and the table, which must match byte for byte.
  EXPECT_EQ(WithKey(written, "isgamesaved", "1"),
            WithKey(possible_.substr(0, possible_.find("isgamesaved")), "isgamesaved", "1"))
      << "the settings and table are written back as they were";
  // The file now says isgamesaved = 0, so the second load finds no game to drop and the count of
  // notices stays at 1.
  store.Load(r);
  EXPECT_EQ(device_.Notices().size(), 1u);
  EXPECT_FALSE(r.gameSaved);
}

// A game the player can still continue after thousands of lines of others before its keys.
TEST_F(SuspendedGameCheckTest, TheGamesOwnKeysAreReadPastAnyNumberOfForeignOnes) {
  std::string foreign;
  for (int i = 0; i < 5000; ++i) {
    foreign.append("plugin").append(std::to_string(i)).append(" = x\n");
  }
  // The foreign lines go in front, so the settings and the table as well as the game lie beyond
  // them.
  WriteDataFile(foreign + possible_);
  SettingsRecord r;
  const SettingsLoad loaded = ReadSettingsFile(r, GameCore::SuspendRules());
  EXPECT_EQ(loaded.droppedGame, "");
  EXPECT_TRUE(r.gameSaved);
  EXPECT_EQ(r.savedScore, 4321);
  EXPECT_EQ(r.highScores[9], 1000 - 9 * 7);
  EXPECT_EQ(r.savedSeed, 77u);
}

TEST_F(SettingsFileTest, UnwritableFileKeepsTheOldOneAndTheRecord) {
  SettingsRecord r;
  LoadSettings(r, GameCore::SuspendRules());
  ASSERT_TRUE(SaveSettings(r));
  const std::string before = DataFile();
  // A read-only mount: no new file can be made.
  device_.InjectWriteError(folder_.File("Tessarock.dat"), EROFS, 0);
  // The level is changed so that a save that did get through would alter the bytes. After the
  // failure the file must still hold the old level and the record the new one.
  r.level = 3;
  EXPECT_FALSE(SaveSettings(r));
  EXPECT_EQ(DataFile(), before);
  EXPECT_EQ(r.level, 3);
}

}  // namespace
