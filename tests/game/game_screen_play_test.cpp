// The game screen around the rules: their sounds, the menus' part, the trouble loop, keys, the stylus and the question.
#include <gtest/gtest.h>

#include "game/level_table.h"
#include "tests/game/game_fixture.h"

namespace {

using game_test::GameDevice;
using game_test::GameFixture;

class GameScreenPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    LoadAndStart();
    EmptyPlayingField();
  }
  bool TroubleAudible() {
    const int32_t voice = inside().troubleSound.Voice();
    return inside().troublePlaying && voice >= 0 && !SoundPlayer().VoiceStopped(voice);
  }
  // A single column of alternating colours in column 7 from row top down: no group, never merged.
  void Column(int32_t top) {
    for (int32_t row = top; row < kFieldRows; ++row) {
      Put(7, row, row % 2);
    }
  }
  // Columns 6 to 8 from row 3 down in alternating colours, and a group of three of colour 2 on
  // them in row 2.
  void TowerWithGroupOnTop() {
    for (int32_t row = 3; row < kFieldRows; ++row) {
      Put(6, row, row % 2);
      Put(7, row, (row + 1) % 2);
      Put(8, row, row % 2);
    }
    Put(6, 2, 2);
    Put(7, 2, 2);
    Put(8, 2, 2);
  }
};

// A bottom row with no three of a colour in a row keeps the field from merging.
const char* const kFullBottom = "123123123123123";

TEST_F(GameScreenPlayTest, AHitPlaysTheExplosionAndWritesTheScoreAMissIsSilent) {
  PutRows({"00.............", kFullBottom});
  game().Hit(0, 13);
  EXPECT_EQ(inside().explodeSound.Voice(), -1);
  EXPECT_STREQ(inside().scoreText, L"00000000");
  Put(2, 13, 0);
  game().Hit(1, 13);
  EXPECT_EQ(core().flyingBlocks.size(), 3u);
  EXPECT_GE(inside().explodeSound.Voice(), 0);
  EXPECT_EQ(core().score, 8);
  EXPECT_STREQ(inside().scoreText, L"00000008");
}

TEST_F(GameScreenPlayTest, GroupPointsCountTheLevelBonus) {
  inside().core.StartLevel(1);
  EmptyPlayingField();
  PutRows({"0000...........", kFullBottom});
  game().Hit(2, 13);
  EXPECT_EQ(core().score, 17);
  EXPECT_STREQ(inside().scoreText, L"00000017");
}

TEST_F(GameScreenPlayTest, GameOverForgetsTheSuspendedGameAndPlaysItsSound) {
  Column(0);
  settings().gameSaved = true;
  settings().continueLevel = 2;
  Frame();
  EXPECT_EQ(core().state, GameScreen::GameOver);
  EXPECT_FALSE(settings().gameSaved);
  EXPECT_EQ(settings().continueLevel, 0);
  EXPECT_GE(inside().gameOverSound.Voice(), 0);
}

TEST_F(GameScreenPlayTest, TroubleLoopStartsOnceAtRowTwoAndStopsBelowIt) {
  TowerWithGroupOnTop();
  Frame();
  ASSERT_TRUE(TroubleAudible());
  const int32_t voice = inside().troubleSound.Voice();
  Frames(5);
  EXPECT_EQ(inside().troubleSound.Voice(), voice);  // not started again
  EXPECT_TRUE(TroubleAudible());

  game().Hit(7, 2);  // the top drops to row 3
  Frame();
  EXPECT_FALSE(core().inTrouble);
  EXPECT_FALSE(TroubleAudible());
  EXPECT_TRUE(SoundPlayer().VoiceStopped(voice));
}

TEST_F(GameScreenPlayTest, TroubleLoopIsSilencedByGameOverMuteAndLevelComplete) {
  // Game over.
  Column(2);
  Frame();
  ASSERT_TRUE(TroubleAudible());
  Put(7, 1, 1);
  Put(7, 0, 0);
  Frame();
  EXPECT_EQ(core().state, GameScreen::GameOver);
  EXPECT_FALSE(TroubleAudible());

  // Sound switched off.
  EmptyPlayingField();
  Column(2);
  Frame();
  ASSERT_TRUE(TroubleAudible());
  game().ToggleSound();
  EXPECT_FALSE(TroubleAudible());
  game().ToggleSound();

  // Level complete: stopped in the first frame of the state.
  EmptyPlayingField();
  Column(2);
  Frame();
  ASSERT_TRUE(TroubleAudible());
  core().lines = 0;
  Frame();
  ASSERT_EQ(core().state, GameScreen::LevelComplete);
  EXPECT_EQ(core().flyingBlocks.size(), 13u);
  Frame();
  EXPECT_FALSE(TroubleAudible());
}

TEST_F(GameScreenPlayTest, ToggleSoundSwitchesBothOffWhileEitherIsOnThenBothOn) {
  menus_->SetSoundEffects(false);
  ASSERT_TRUE(settings().musicOn);
  game().ToggleSound();
  EXPECT_FALSE(settings().musicOn);
  EXPECT_FALSE(settings().soundEffectsOn);
  EXPECT_EQ(inside().muteButton.currentFrame, 0);
  game().ToggleSound();
  EXPECT_TRUE(settings().musicOn);
  EXPECT_TRUE(settings().soundEffectsOn);
  EXPECT_EQ(inside().muteButton.currentFrame, 1);
}

TEST_F(GameScreenPlayTest, ARisenLineRewritesTheLinesText) {
  Column(5);
  core().lines = 1;
  core().nextLineTimeout = 1;
  for (int k = 0; k < 14; ++k) {
    core().newBlocks.push_back(std::make_unique<Block>(core().grid, 15, 15, 16, 16));
  }
  Frames(3);
  ASSERT_EQ(core().lines, 0);
  EXPECT_STREQ(inside().linesText, L"00");
  Frame();
  EXPECT_EQ(core().state, GameScreen::LevelComplete);
}

TEST_F(GameScreenPlayTest, CursorKeysStopAtRowOneAndAKeyHitUsesTheCursor) {
  TheInputState().heldKeys = InputUp | InputLeft;
  for (int i = 0; i < 60; ++i) {
    Frame();
  }
  TheInputState().heldKeys = 0;
  EXPECT_EQ(inside().cursorRow, 1);
  EXPECT_EQ(inside().cursorColumn, 0);

  // Held for four frames at 24 per second: a step at once, then one more after 100 ms.
  inside().cursorColumn = 7;
  inside().lastCursorMove = device_.TickCount() - 1000;
  TheInputState().heldKeys = InputRight;
  Frames(4);
  TheInputState().heldKeys = 0;
  EXPECT_EQ(inside().cursorColumn, 9);

  inside().cursorColumn = 4;
  inside().cursorRow = 13;
  PutRows({"....000........", kFullBottom});
  Click(InputAction2);
  Frame();
  EXPECT_EQ(core().flyingBlocks.size(), 3u);
}

TEST_F(GameScreenPlayTest, StylusPointsOutsideTheFieldAndTheMuteButtonsEdge) {
  // 240 x 320: mute rectangle from (218, 276), 16 x 16, edges excluded.
  Tap(218, 280);
  Frame();
  EXPECT_TRUE(settings().musicOn);
  Tap(225, 280);
  Frame();
  EXPECT_FALSE(settings().musicOn);
  EXPECT_FALSE(settings().soundEffectsOn);

  // The quit button opens the question.
  Tap(225, 300);
  Frame();
  EXPECT_EQ(core().state, GameScreen::ConfirmQuit);
}

// The question's NO lies over the field: the tap that answers must not hit the group under it
// once play goes on, whether the stylus was lifted before the frame or only later.
TEST_F(GameScreenPlayTest, TheTapThatAnswersNoNeverHitsTheFieldUnderIt) {
  // 240 x 320: NO is centred on (150, 130), which is cell (9, 8), the top of a group of three.
  const int32_t x = 150;
  const int32_t y = 130;
  for (const bool liftedLater : {false, true}) {
    SCOPED_TRACE(liftedLater ? "lifted in a later frame" : "tapped within one frame");
    EmptyPlayingField();
    PutRows({".........0.....", ".........0.....", ".........0.....", ".........1.....", ".........2.....",
             ".........1.....", kFullBottom});
    ASSERT_EQ(Cell(9, 8), 0);
    game().AskQuit();
    Frame();
    if (liftedLater) {
      RecordStylusDown(x, y);
      UpdateInputState();
      Frame();
      ASSERT_EQ(core().state, GameScreen::Playing) << "NO answers on the press";
      RecordStylusUp(x, y);
      UpdateInputState();
    } else {
      Tap(x, y);
      Frame();
      ASSERT_EQ(core().state, GameScreen::Playing);
    }
    Frames(3);
    EXPECT_EQ(core().score, 0);
    EXPECT_EQ(Cell(9, 8), 0) << "the group under NO is still there";
    EXPECT_TRUE(core().flyingBlocks.empty());

    // The next tap of the same place is the player's own, and hits.
    Tap(x, y);
    Frame();
    EXPECT_EQ(Cell(9, 8), kEmptyCell);
    EXPECT_GT(core().score, 0);
    core().score = 0;
  }
}

class GameScreenPlayWideTest : public GameFixture {
 protected:
  GameScreenPlayWideTest() : GameFixture(GameDevice{320, 240, false}) {}
};

TEST_F(GameScreenPlayWideTest, StylusJustLeftOfTheFieldHitsColumnZero) {
  LoadAndStart();
  ASSERT_EQ(game().Places().field.left, 15);
  ASSERT_EQ(core().cellWidth, 14);
  EmptyPlayingField();
  PutRows({"0..............", "0..............", "023123123123123"});
  Tap(0, 13 * 14 + 5);
  Frame();
  EXPECT_TRUE(core().flyingBlocks.empty());
  Tap(13, 13 * 14 + 5);
  Frame();
  EXPECT_EQ(core().flyingBlocks.size(), 3u);
}

class GameScreenPlaySmartphoneTest : public GameFixture {
 protected:
  GameScreenPlaySmartphoneTest() : GameFixture(GameDevice{176, 220, true}) {}
};

TEST_F(GameScreenPlaySmartphoneTest, QuestionTakesTheSoftKeyArrowsAndStart) {
  LoadAndStart();
  EmptyPlayingField();
  PutRows({"..............0", "..............0", "123123123123120"});
  inside().cursorColumn = 14;
  inside().cursorRow = 13;

  Click(InputSoftRight | InputStart);  // the soft key keeps the start key from hitting
  Frame();
  ASSERT_EQ(core().state, GameScreen::ConfirmQuit);
  EXPECT_TRUE(core().flyingBlocks.empty());
  EXPECT_EQ(inside().confirmChoice, 0);

  InputState& input = TheInputState();
  input.heldKeys = InputRight;
  Frame();
  input.heldKeys = 0;
  Frame();
  EXPECT_EQ(inside().confirmChoice, 1);  // NO

  input.heldKeys = InputStart;
  Frame();
  input.heldKeys = 0;
  input.clickedKeys = InputStart;
  Frame();
  EXPECT_EQ(core().state, GameScreen::Playing);
  EXPECT_EQ(input.clickedKeys, 0u);
  Frame();
  EXPECT_TRUE(core().flyingBlocks.empty()) << "the start key that answered must not hit";
  EXPECT_EQ(Cell(14, 13), 0);
}

TEST_F(GameScreenPlaySmartphoneTest, SoftLeftTogglesSound) {
  LoadAndStart();
  EmptyPlayingField();
  Click(InputSoftLeft);
  Frame();
  EXPECT_FALSE(settings().soundEffectsOn);
  EXPECT_FALSE(settings().musicOn);
}

}  // namespace
