// Tests of the rules of play: hits, the top of the stack, the waiting line, column merges, the question.
#include <gtest/gtest.h>

#include "game/level_table.h"
#include "tests/game/game_fixture.h"

namespace {

using game_test::GameDevice;
using game_test::GameFixture;

class GameRulesTest : public GameFixture {
 protected:
  void SetUp() override {
    LoadAndStart();
    EmptyPlayingField();
  }
  bool TroubleAudible() {
    const int32_t voice = game().troubleSound.Voice();
    return game().troublePlaying && voice >= 0 && !SoundPlayer().VoiceStopped(voice);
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

TEST_F(GameRulesTest, GroupOfTwoStaysSilentUntilAThirdBlockLandsBesideIt) {
  PutRows({"00.............", kFullBottom});
  Block& third = Put(2, 3, 0);  // falls onto row 13 beside the pair
  Frame();
  ASSERT_EQ(third.state, Block::Falling);
  game().Hit(0, 13);
  EXPECT_EQ(Cell(0, 13), 0);
  EXPECT_EQ(Cell(1, 13), 0);
  EXPECT_EQ(game().explodeSound.Voice(), -1);
  EXPECT_EQ(game().score, 0);
  EXPECT_TRUE(game().flyingBlocks.empty());

  for (int i = 0; i < 40 && third.state != Block::Resting; ++i) {
    Frame();
  }
  Frame();
  ASSERT_EQ(Cell(2, 13), 0);
  game().Hit(1, 13);
  EXPECT_EQ(game().flyingBlocks.size(), 3u);
  EXPECT_EQ(Cell(0, 13), kEmptyCell);
  EXPECT_EQ(Cell(2, 13), kEmptyCell);
  EXPECT_GE(game().explodeSound.Voice(), 0);
  EXPECT_EQ(game().score, 8);
  EXPECT_STREQ(game().scoreText, L"00000008");
}

TEST_F(GameRulesTest, GroupsTouchingAtACornerExplodeSeparately) {
  PutRows({"...000.........",  //
           "000111.........",  //
           kFullBottom});
  game().Hit(0, 13);
  EXPECT_EQ(game().flyingBlocks.size(), 3u);
  EXPECT_EQ(Cell(3, 12), 0);
  EXPECT_EQ(Cell(4, 12), 0);
  EXPECT_EQ(Cell(5, 12), 0);
  game().Hit(3, 12);
  EXPECT_EQ(game().flyingBlocks.size(), 6u);
  EXPECT_EQ(game().score, 16);
}

TEST_F(GameRulesTest, HitWhileBlocksFallTakesOnlyRestingBlocks) {
  PutRows({"000............", kFullBottom});
  Block& falling = Put(3, 0, 0);
  for (int i = 0; i < 5; ++i) {
    Frame();  // well on its way, not yet landed
  }
  ASSERT_EQ(falling.state, Block::Falling);
  game().Hit(0, 13);
  EXPECT_EQ(game().flyingBlocks.size(), 3u);
  for (int i = 0; i < 40; ++i) {
    Frame();
  }
  EXPECT_EQ(falling.state, Block::Resting);
  EXPECT_EQ(Cell(3, 13), 0);
  EXPECT_EQ(game().score, 8);
}

// A block in motion that happens to pass the exact position of a cell of the group, earlier in the
// list than the block resting there, is not taken for it: the resting block explodes, the moving
// one goes on and lands, and every coloured cell keeps its one resting block.
TEST_F(GameRulesTest, HitTakesTheRestingBlockNotOneMovingThroughItsPlace) {
  PutRows({"000............", kFullBottom});
  GameScreen& g = game();
  auto passing = std::make_unique<Block>(g.grid, kFieldColumns, kFieldRows, g.cellWidth, g.cellHeight);
  passing->place(1 * g.cellWidth, 13 * g.cellHeight, 0);
  passing->state = Block::Sliding;
  passing->dx = 0;
  passing->targetX = passing->x;
  g.grid[static_cast<size_t>(13 * kFieldColumns + 1)] = 0;  // the resting block's colour stays in its cell
  Block* moving = passing.get();
  g.fieldBlocks.insert(g.fieldBlocks.begin(), std::move(passing));

  g.Hit(0, 13);
  ASSERT_EQ(g.flyingBlocks.size(), 3u);
  for (const auto& flying : g.flyingBlocks) {
    EXPECT_NE(flying.get(), moving);
  }
  EXPECT_EQ(g.fieldBlocks.front().get(), moving);
}

TEST_F(GameRulesTest, GroupPointsCountTheLevelBonus) {
  settings().level = 1;
  PutRows({"0000...........", kFullBottom});
  game().Hit(2, 13);
  EXPECT_EQ(game().score, 17);
  EXPECT_STREQ(game().scoreText, L"00000017");
}

TEST_F(GameRulesTest, TopOfTheStack) {
  struct Case {
    int32_t top;
    bool inTroubleBefore;
    bool inTroubleAfter;
    int32_t stateAfter;
  };
  const Case cases[] = {
      {3, true, false, GameScreen::Playing},  {2, false, true, GameScreen::Playing},
      {1, false, false, GameScreen::Playing}, {1, true, true, GameScreen::Playing},
      {0, true, true, GameScreen::GameOver},
  };
  for (const Case& c : cases) {
    EmptyPlayingField();
    Column(c.top);
    game().inTrouble = c.inTroubleBefore;
    settings().gameSaved = true;
    settings().continueLevel = 2;
    Frame();
    EXPECT_EQ(game().inTrouble, c.inTroubleAfter) << "top row " << c.top;
    EXPECT_EQ(game().state, c.stateAfter) << "top row " << c.top;
    if (c.top == 0) {
      EXPECT_FALSE(settings().gameSaved);
      EXPECT_EQ(settings().continueLevel, 0);
      EXPECT_GE(game().gameOverSound.Voice(), 0);
    }
  }
}

TEST_F(GameRulesTest, TroubleLoopStartsOnceAtRowTwoAndStopsBelowIt) {
  TowerWithGroupOnTop();
  Frame();
  ASSERT_TRUE(TroubleAudible());
  const int32_t voice = game().troubleSound.Voice();
  Frames(5);
  EXPECT_EQ(game().troubleSound.Voice(), voice);  // not started again
  EXPECT_TRUE(TroubleAudible());

  game().Hit(7, 2);  // the top drops to row 3
  Frame();
  EXPECT_FALSE(game().inTrouble);
  EXPECT_FALSE(TroubleAudible());
  EXPECT_TRUE(SoundPlayer().VoiceStopped(voice));
}

TEST_F(GameRulesTest, TroubleLoopIsSilencedByGameOverMuteAndLevelComplete) {
  // Game over.
  Column(2);
  Frame();
  ASSERT_TRUE(TroubleAudible());
  Put(7, 1, 1);
  Put(7, 0, 0);
  Frame();
  EXPECT_EQ(game().state, GameScreen::GameOver);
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
  game().lines = 0;
  Frame();
  ASSERT_EQ(game().state, GameScreen::LevelComplete);
  EXPECT_EQ(game().flyingBlocks.size(), 13u);
  Frame();
  EXPECT_FALSE(TroubleAudible());
}

TEST_F(GameRulesTest, ToggleSoundSwitchesBothOffWhileEitherIsOnThenBothOn) {
  menus_->SetSoundEffects(false);
  ASSERT_TRUE(settings().musicOn);
  game().ToggleSound();
  EXPECT_FALSE(settings().musicOn);
  EXPECT_FALSE(settings().soundEffectsOn);
  EXPECT_EQ(game().muteButton.currentFrame, 0);
  game().ToggleSound();
  EXPECT_TRUE(settings().musicOn);
  EXPECT_TRUE(settings().soundEffectsOn);
  EXPECT_EQ(game().muteButton.currentFrame, 1);
}

TEST_F(GameRulesTest, LinesReachingZeroByARiseEndTheLevelUnlessTheTopReachesRowZero) {
  struct Case {
    int32_t columnTop;
    int32_t stateAfter;
  };
  for (const Case c : {Case{5, GameScreen::LevelComplete}, Case{1, GameScreen::GameOver}}) {
    EmptyPlayingField();
    Column(c.columnTop);
    game().lines = 1;
    game().nextLineTimeout = 1;
    for (int k = 0; k < 14; ++k) {
      game().newBlocks.push_back(std::make_unique<Block>(game().grid, 15, 15, 16, 16));
      game().newBlocks.back()->colour = k % 4;
    }
    Frame();  // the 15th block appears and the line starts to rise
    ASSERT_EQ(game().state, GameScreen::LineRising);
    Frames(2);
    ASSERT_EQ(game().state, GameScreen::Playing);
    EXPECT_EQ(game().lines, 0);
    EXPECT_STREQ(game().linesText, L"00");
    EXPECT_EQ(BottomRow().substr(0, 14), "01230123012301");
    EXPECT_EQ(Cell(7, c.columnTop - 1), c.columnTop % 2);
    Frame();
    EXPECT_EQ(game().state, c.stateAfter) << "column from row " << c.columnTop;
  }
}

TEST_F(GameRulesTest, NewBlockEveryFrameWithTimeoutOneAndTheFullLineRisesAtOnce) {
  game().nextLineTimeout = 1;
  for (int k = 1; k <= 14; ++k) {
    Frame();
    ASSERT_EQ(game().newBlocks.size(), static_cast<size_t>(k));
    ASSERT_EQ(game().state, GameScreen::Playing);
  }
  Frame();
  EXPECT_EQ(game().state, GameScreen::LineRising);
  EXPECT_EQ(game().newBlocks.size(), 15u);
  Frame();
  EXPECT_TRUE(game().newBlocks.empty());
  EXPECT_EQ(game().fieldBlocks.size(), 15u);
  EXPECT_EQ(game().state, GameScreen::Playing);
}

TEST_F(GameRulesTest, ColumnsSlideTowardTheMiddle) {
  struct Case {
    const char* before;
    const char* after;
    int merges;
  };
  const Case cases[] = {
      {"...012.........", ".....012.......", 2},
      {"..........01...", "........01.....", 2},
      {"0123.....012301", "....0123012301.", 5},
      {".......0.......", ".......0.......", 0},
      {kFullBottom, kFullBottom, 0},
  };
  for (const Case& c : cases) {
    EmptyPlayingField();
    PutRows({c.before});
    int merges = 0;
    int32_t previous = game().state;
    for (int i = 0; i < 120; ++i) {
      Frame();
      if (game().state == GameScreen::Merging && previous != GameScreen::Merging) {
        ++merges;
      }
      previous = game().state;
    }
    EXPECT_EQ(BottomRow(), c.after) << c.before;
    EXPECT_EQ(merges, c.merges) << c.before;
    EXPECT_EQ(game().state, GameScreen::Playing);
  }
}

TEST_F(GameRulesTest, CursorKeysStopAtRowOneAndAKeyHitUsesTheCursor) {
  TheInputState().heldKeys = InputUp | InputLeft;
  for (int i = 0; i < 60; ++i) {
    Frame();
  }
  TheInputState().heldKeys = 0;
  EXPECT_EQ(game().cursorRow, 1);
  EXPECT_EQ(game().cursorColumn, 0);

  // Held for four frames at 24 per second: a step at once, then one more after 100 ms.
  game().cursorColumn = 7;
  game().lastCursorMove = device_.TickCount() - 1000;
  TheInputState().heldKeys = InputRight;
  Frames(4);
  TheInputState().heldKeys = 0;
  EXPECT_EQ(game().cursorColumn, 9);

  game().cursorColumn = 4;
  game().cursorRow = 13;
  PutRows({"....000........", kFullBottom});
  Click(InputAction2);
  Frame();
  EXPECT_EQ(game().flyingBlocks.size(), 3u);
}

TEST_F(GameRulesTest, StylusPointsOutsideTheFieldAndTheMuteButtonsEdge) {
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
  EXPECT_EQ(game().state, GameScreen::ConfirmQuit);
}

// The question's NO lies over the field: the tap that answers must not hit the group under it
// once play goes on, whether the stylus was lifted before the frame or only later.
TEST_F(GameRulesTest, TheTapThatAnswersNoNeverHitsTheFieldUnderIt) {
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
      ASSERT_EQ(game().state, GameScreen::Playing) << "NO answers on the press";
      RecordStylusUp(x, y);
      UpdateInputState();
    } else {
      Tap(x, y);
      Frame();
      ASSERT_EQ(game().state, GameScreen::Playing);
    }
    Frames(3);
    EXPECT_EQ(game().score, 0);
    EXPECT_EQ(Cell(9, 8), 0) << "the group under NO is still there";
    EXPECT_TRUE(game().flyingBlocks.empty());

    // The next tap of the same place is the player's own, and hits.
    Tap(x, y);
    Frame();
    EXPECT_EQ(Cell(9, 8), kEmptyCell);
    EXPECT_GT(game().score, 0);
    game().score = 0;
  }
}

class GameRulesWideTest : public GameFixture {
 protected:
  GameRulesWideTest() : GameFixture(GameDevice{320, 240, false}) {}
};

TEST_F(GameRulesWideTest, StylusJustLeftOfTheFieldHitsColumnZero) {
  LoadAndStart();
  ASSERT_EQ(game().fieldX, 15);
  ASSERT_EQ(game().cellWidth, 14);
  EmptyPlayingField();
  PutRows({"0..............", "0..............", "023123123123123"});
  Tap(0, 13 * 14 + 5);
  Frame();
  EXPECT_TRUE(game().flyingBlocks.empty());
  Tap(13, 13 * 14 + 5);
  Frame();
  EXPECT_EQ(game().flyingBlocks.size(), 3u);
}

class GameRulesSmartphoneTest : public GameFixture {
 protected:
  GameRulesSmartphoneTest() : GameFixture(GameDevice{176, 220, true}) {}
};

TEST_F(GameRulesSmartphoneTest, QuestionTakesTheSoftKeyArrowsAndStart) {
  LoadAndStart();
  EmptyPlayingField();
  PutRows({"..............0", "..............0", "123123123123120"});
  game().cursorColumn = 14;
  game().cursorRow = 13;

  Click(InputSoftRight | InputStart);  // the soft key keeps the start key from hitting
  Frame();
  ASSERT_EQ(game().state, GameScreen::ConfirmQuit);
  EXPECT_TRUE(game().flyingBlocks.empty());
  EXPECT_EQ(game().confirmChoice, 0);

  InputState& input = TheInputState();
  input.heldKeys = InputRight;
  Frame();
  input.heldKeys = 0;
  Frame();
  EXPECT_EQ(game().confirmChoice, 1);  // NO

  input.heldKeys = InputStart;
  Frame();
  input.heldKeys = 0;
  input.clickedKeys = InputStart;
  Frame();
  EXPECT_EQ(game().state, GameScreen::Playing);
  EXPECT_EQ(input.clickedKeys, 0u);
  Frame();
  EXPECT_TRUE(game().flyingBlocks.empty()) << "the start key that answered must not hit";
  EXPECT_EQ(Cell(14, 13), 0);
}

TEST_F(GameRulesSmartphoneTest, SoftLeftTogglesSound) {
  LoadAndStart();
  EmptyPlayingField();
  Click(InputSoftLeft);
  Frame();
  EXPECT_FALSE(settings().soundEffectsOn);
  EXPECT_FALSE(settings().musicOn);
}

}  // namespace
