// Tests of the menu manager: the table's ranking and insertion, level progression, the sound
// switches reaching the file, and resource loading that bears a display reset.
#include "menus/menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/reward_pack.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/game_inside.h"

namespace {

// Calls the manager directly and checks what the calls leave in the settings record, in the sound
// player and in the keys read back from the data file. The ranking and insertion tests start from
// DefaultTable, while the loading tests let LoadResources fill the record from the file or from
// the built-in defaults. The tests never ask for a save themselves, so whatever they find in the
// file was written by the manager's own calls.
class MenuManagerTest : public MenuFixture {
 protected:
  // The default table: 100, 90, ... 10.
  void DefaultTable() {
    // Entry i scores 100 - 10 * i, so the first is N1 with 100 and the last N10 with 10. Only
    // memory is filled: the refusal test relies on no data file existing afterwards.
    for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
      menus_->settings.highScores[i] = 100 - 10 * i;
      std::swprintf(menus_->settings.highScoreNames[i], SettingsRecord::kNameLength, L"N%d", i + 1);
    }
  }
  std::vector<int32_t> Scores() const {
    return std::vector<int32_t>(std::begin(menus_->settings.highScores), std::end(menus_->settings.highScores));
  }
};

TEST_F(MenuManagerTest, RanksAScoreBelowAnEqualEntry) {
  DefaultTable();
  struct Case {
    int32_t score;
    int32_t rank;
  };
  // An equal score goes below the entry it ties with, so 100 ranks 1, the same as 95, which falls
  // between 100 and 90. 11 just beats the tenth entry and takes index 9, while 10 would land below
  // it, off the table, and gives -1.
  for (const Case c : {Case{101, 0}, Case{100, 1}, Case{95, 1}, Case{11, 9}, Case{10, -1}, Case{-5, -1}}) {
    EXPECT_EQ(menus_->HighScoreRank(c.score), c.rank) << "score " << c.score;
  }
}

TEST_F(MenuManagerTest, InsertionShiftsTheTableAndDropsTheTenth) {
  DefaultTable();
  // The new 100 ties with N1 and enters at index 1. N2 to N9 move down one place, N10 with its 10
  // drops out, and N9's 20 becomes the last score.
  ASSERT_TRUE(menus_->InsertHighScore(L"ANNA", 100));
  EXPECT_EQ(Scores(), (std::vector<int32_t>{100, 100, 90, 80, 70, 60, 50, 40, 30, 20}));
  EXPECT_STREQ(menus_->settings.highScoreNames[0], L"N1");
  EXPECT_STREQ(menus_->settings.highScoreNames[1], L"ANNA");
  EXPECT_STREQ(menus_->settings.highScoreNames[2], L"N2");
  EXPECT_STREQ(menus_->settings.highScoreNames[9], L"N9");
  const auto keys = folder_.ReadDataKeys();
  // Keys in the file count from 1 and the arrays from 0, so name2 is index 1 and high10 is index
  // 9.
  EXPECT_EQ(keys.at("name2"), "ANNA");
  EXPECT_EQ(keys.at("high10"), "20");

  // The last score is now 20, so 21 is just enough for index 9; an empty name does not stop the
  // insertion.
  ASSERT_TRUE(menus_->InsertHighScore(L"", 21));
  EXPECT_STREQ(menus_->settings.highScoreNames[9], L"");
  EXPECT_EQ(menus_->settings.highScores[9], 21);
}

TEST_F(MenuManagerTest, AScoreEqualToTheTenthIsRefusedAndNothingIsWritten) {
  DefaultTable();
  EXPECT_FALSE(menus_->InsertHighScore(L"LATE", 10));
  EXPECT_EQ(Scores(), (std::vector<int32_t>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
  EXPECT_FALSE(folder_.HasDataFile());
}

TEST_F(MenuManagerTest, ANameLongerThanAnEntryIsCut) {
  DefaultTable();
  ASSERT_TRUE(menus_->InsertHighScore(L"ABCDEFGHIJKLMNOP", 500));
  EXPECT_STREQ(menus_->settings.highScoreNames[0], L"ABCDEFGHIJK");
}

TEST_F(MenuManagerTest, PlayAdvancesToTheFourthLevelAndRepeatsIt) {
  menus_->settings.continueLevel = 2;  // a suspended game's, which the running game leaves alone
  std::vector<int32_t> reached;
  // Five steps from level 0 go past the last level, index 3, so the final two must leave it
  // unchanged.
  for (int i = 0; i < 5; ++i) {
    menus_->AdvanceLevel();
    reached.push_back(menus_->settings.level);
    EXPECT_EQ(menus_->settings.continueLevel, 2);
  }
  EXPECT_EQ(reached, (std::vector<int32_t>{1, 2, 3, 3, 3}));
  EXPECT_EQ(folder_.ReadDataKeys().at("level"), "3");
  EXPECT_EQ(folder_.ReadDataKeys().at("continue"), "2");
}

TEST_F(MenuManagerTest, ANewGameStartsAtTheFirstLevelWithNoScoreAndANextLevelKeepsIt) {
  menus_->settings.level = 3;
  menus_->settings.continueLevel = 3;
  menus_->StartGame(0);
  EXPECT_EQ(menus_->gameScreen.Core().Score(), 0);
  EXPECT_EQ(menus_->settings.level, 0);
  // Sets the score inside the core, without playing, so that the next StartGame shows whether it
  // carries the score over. Only StartGame(0) clears it.
  GameCoreInside(GameScreenInside(menus_->gameScreen).core).score = 4321;  // played so far
  menus_->StartGame(2);
  EXPECT_EQ(menus_->gameScreen.Core().Score(), 4321);
  EXPECT_EQ(menus_->settings.level, 2);
  menus_->StartGame(0);
  EXPECT_EQ(menus_->gameScreen.Core().Score(), 0);
  EXPECT_EQ(menus_->settings.level, 0);
  EXPECT_EQ(menus_->settings.continueLevel, 3) << "the suspended game keeps its level";
  EXPECT_EQ(timerRestarts_, 3);
  EXPECT_EQ(menus_->current, &menus_->gameScreen);
}

TEST_F(MenuManagerTest, FirstStartWithoutAFileHasTheDefaultsAndPlaysTheMusic) {
  menus_->LoadResources();
  ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
  EXPECT_TRUE(menus_->settings.musicOn);
  EXPECT_TRUE(menus_->settings.soundEffectsOn);
  EXPECT_FALSE(menus_->settings.gameSaved);
  EXPECT_STREQ(menus_->settings.highScoreNames[0], L"VELTA");
  EXPECT_EQ(menus_->settings.highScores[9], 10);
  EXPECT_EQ(SoundPlayer().currentMusic, &menus_->musicModule);
  EXPECT_TRUE(menus_->clickSound.Loaded());
  ASSERT_NE(menus_->CurrentPack(), nullptr);
  EXPECT_FALSE(folder_.HasDataFile());
}

TEST_F(MenuManagerTest, ASecondLoadAddsNoPackLoadsNoSecondModuleAndRereadsTheFile) {
  menus_->LoadResources();
  // An unchanged address after the second load shows that the module was kept and not loaded
  // again.
  const MODULE* module = menus_->musicModule.module;
  menus_->SetMusic(false);
  menus_->settings.musicOn = true;  // only the file should say what it is after the reload
  menus_->LoadResources();
  EXPECT_EQ(menus_->packs.size(), 1u);
  EXPECT_EQ(menus_->musicModule.module, module);
  EXPECT_FALSE(menus_->settings.musicOn);
  EXPECT_FALSE(SoundPlayer().musicEnabled);
}

TEST_F(MenuManagerTest, EachSoundSwitchReachesThePlayerAndTheFileAtOnce) {
  menus_->LoadResources();
  menus_->SetMusic(false);
  EXPECT_FALSE(SoundPlayer().musicEnabled);
  EXPECT_TRUE(SoundPlayer().effectsEnabled);
  EXPECT_EQ(folder_.ReadDataKeys().at("music"), "0");
  // Switching one sound setting writes the other one too, so audio must still read 1 here.
  EXPECT_EQ(folder_.ReadDataKeys().at("audio"), "1");
  menus_->SetSoundEffects(false);
  EXPECT_FALSE(SoundPlayer().effectsEnabled);
  EXPECT_EQ(folder_.ReadDataKeys().at("audio"), "0");
  menus_->SetMusic(true);
  EXPECT_TRUE(SoundPlayer().musicEnabled);
  EXPECT_EQ(SoundPlayer().currentMusic, &menus_->musicModule);
  EXPECT_EQ(folder_.ReadDataKeys().at("music"), "1");
}

TEST_F(MenuManagerTest, MusicSwitchedOffInTheFileIsOffBeforeTheModuleStarts) {
  // The file's girl = 5 must not leave a selection beyond the loaded packs: selectedPack ends at
  // 0, the front pack.
  folder_.WriteDataFile("girl = 5\nlevel = 0\naudio = 1\nmusic = 0\ncontinue = 0\n");
  menus_->LoadResources();
  EXPECT_FALSE(menus_->settings.musicOn);
  EXPECT_FALSE(SoundPlayer().musicEnabled);
  EXPECT_EQ(menus_->settings.selectedPack, 0);
  EXPECT_EQ(menus_->CurrentPack(), menus_->packs.front().get());
}

TEST_F(MenuManagerTest, ScreensAreRegisteredInTheOrderTheyLoad) {
  std::vector<ScreenElement*> expected = {&menus_->menuIntro, &menus_->menuMain,   &menus_->menuHigh,
                                          &menus_->menuHelp,  &menus_->gameScreen, &menus_->menuEnterScore};
  EXPECT_EQ(menus_->children, expected);
  for (ScreenElement* screen : expected) {
    // The children are held as ScreenElement pointers, and the cast is needed to reach manager. It
    // is valid because each expected element is a Screen.
    EXPECT_EQ(static_cast<Screen*>(screen)->manager, menus_.get());
    EXPECT_FALSE(screen->active);
    EXPECT_FALSE(screen->inputEnabled);
  }
}

}  // namespace
