// Tests of the game screen: levels starting, layout per screen size, drawing, leaving, suspending and restoring.
#include "game/game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "game/level_table.h"
#include "persist/reward_pack.h"
#include "platform/host/debug_trace.h"
#include "tests/game/game_fixture.h"

namespace {

using game_test::GameDevice;
using game_test::GameFixture;

int32_t FilledCells(const Grid& grid) {
  int32_t n = 0;
  for (const int32_t cell : grid) {
    n += cell != kEmptyCell ? 1 : 0;
  }
  return n;
}

// Rows r0 to 14 full, the rest empty.
bool RowsFilledFrom(const Grid& grid, int32_t firstRow) {
  for (int32_t i = 0; i < kFieldCells; ++i) {
    const bool filled = grid[static_cast<size_t>(i)] != kEmptyCell;
    if (filled != (i / kFieldColumns >= firstRow)) {
      return false;
    }
  }
  return true;
}

class GameScreenTest : public GameFixture {
 protected:
  using GameFixture::GameFixture;

  // Frames until the game reaches a state, at most n; true when it did.
  bool FramesUntil(int32_t wanted, int n) {
    for (int i = 0; i < n && core().state != wanted; ++i) {
      Frame();
    }
    return core().state == wanted;
  }
  bool ManagerFramesUntil(const std::function<bool()>& done, int n) {
    for (int i = 0; i < n && !done(); ++i) {
      ManagerFrame();
    }
    return done();
  }
  // Pixels of a rectangle of the last frame that differ from the background picture.
  int32_t ChangedPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const CGapiSurface& background = game().background;
    int32_t changed = 0;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        changed += target_->Pixels()[y * target_->Pitch() + x] != background.Pixels()[y * background.Pitch() + x];
      }
    }
    return changed;
  }
  // The screen the game leaves for after "GAME OVER" with that score.
  Screen* GameOverLeadsTo(int32_t finalScore) {
    LoadAndStart();
    EmptyPlayingField();
    core().score = finalScore;
    Put(7, 14, 0);
    core().grid[7] = 1;  // something rests in row 0
    settings().gameSaved = true;
    Frame();
    EXPECT_EQ(core().state, GameScreen::GameOver);
    EXPECT_FALSE(settings().gameSaved);
    Frames(35);
    EXPECT_EQ(menus_->pendingNext, nullptr);
    Frame();
    return menus_->pendingNext;
  }
  void TapYes() {
    const int32_t cx = device_.ScreenWidth() / 2;
    const int32_t p = (kFieldRows * core().cellHeight - inside().messagePanel->Height()) / 2;
    Tap(cx - 30, p + 40);
  }

  // Where the score and lines are written on each screen size: the pixels a frame has and the
  // same frame drawn with empty fonts lacks; counted over the field, over the waiting line, at all.
  struct TextCover {
    int32_t overField = 0;
    int32_t overWaitingLine = 0;
    int32_t leftOfX = 0;
    int32_t total = 0;
  };
  TextCover ScoreTextCover(int32_t width, int32_t height, int32_t firstCheckedRow, int32_t fromX) {
    SetScreen(width, height);
    EmptyPlayingField();
    game().OnFrame(target_.get(), 0);  // lays the screen out for its size
    std::swprintf(inside().scoreText, 12, L"88888888");
    std::swprintf(inside().linesText, 12, L"88");
    game().OnFrame(target_.get(), 0);
    const std::vector<uint16_t> withText(target_->Pixels(), target_->Pixels() + target_->Pitch() * height);
    std::unique_ptr<CGapiBitmapFont> noFont = std::make_unique<CGapiBitmapFont>(sharedKitLibrary);
    std::unique_ptr<CGapiBitmapFont> noSmallFont = std::make_unique<CGapiBitmapFont>(sharedKitLibrary);
    std::swap(menus_->menuFont, noFont);
    std::swap(inside().smallFont, noSmallFont);
    game().OnFrame(target_.get(), 0);
    std::swap(menus_->menuFont, noFont);
    std::swap(inside().smallFont, noSmallFont);

    const GameScreen& g = game();
    const ScreenRect& field = g.Places().field;
    const int32_t fieldRight = field.left + field.width;
    const int32_t fieldBottom = field.top + field.height;
    int32_t lineTop = fieldBottom + 7 + (width == 176 ? 2 : 0) + (width == 240 && height == 240 ? 1 : 0);
    TextCover cover;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y * target_->Pitch() + x);
        if (withText[i] == target_->Pixels()[i]) {
          continue;
        }
        ++cover.total;
        const bool inColumns = x >= field.left && x < fieldRight;
        cover.overField += inColumns && y >= field.top + firstCheckedRow * core().cellHeight && y < fieldBottom ? 1 : 0;
        cover.overWaitingLine += inColumns && y >= lineTop && y < lineTop + core().cellHeight ? 1 : 0;
        cover.leftOfX += x < fromX ? 1 : 0;
      }
    }
    return cover;
  }
  // Every screen size, for the device type of the fixture.
  void ExpectScoreTextsClearOfThePlay() {
    LoadAndStart();
    struct Case {
      int32_t width;
      int32_t height;
      int32_t firstCheckedRow;
      int32_t fromX;
    };
    // 240 x 240 writes its one line over row 0, as designed: no free room for it on that screen,
    // and row 0 holds a block only once the game is lost.
    for (const Case c : {Case{240, 320, 0, 0}, Case{240, 240, 1, 0}, Case{320, 240, 0, 225}, Case{176, 220, 0, 0},
                         Case{320, 320, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
      const TextCover cover = ScoreTextCover(c.width, c.height, c.firstCheckedRow, c.fromX);
      EXPECT_GT(cover.total, 100) << "the score and lines are drawn";
      EXPECT_EQ(cover.overField, 0);
      EXPECT_EQ(cover.overWaitingLine, 0);
      EXPECT_EQ(cover.leftOfX, 0);
      // Nor do the mute and quit buttons, where they are drawn and where the stylus finds them;
      // the screen's edge may cut no more than one column of them.
      const GameLayout& places = game().Places();
      for (const ScreenRect& button : {places.muteDrawn, places.quitDrawn, places.mute, places.quit}) {
        SCOPED_TRACE(testing::Message() << "button at " << button.left << "," << button.top);
        EXPECT_FALSE(Overlap(button, places.field));
        EXPECT_FALSE(Overlap(button, places.waitingLine));
        EXPECT_GE(std::min(button.left + button.width, c.width) - std::max(button.left, 0), button.width - 1);
        EXPECT_GE(button.top, 0);
        EXPECT_LE(button.top + button.height, c.height);
      }
    }
  }
  static bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
  }
};

TEST_F(GameScreenTest, NewGameOnAPocketPc) {
  LoadAndStart();
  EXPECT_EQ(core().fieldBlocks.size(), 120u);
  EXPECT_TRUE(RowsFilledFrom(core().grid, 7));
  EXPECT_STREQ(inside().linesText, L"08");
  EXPECT_STREQ(inside().levelText, L"LEVEL 1");
  EXPECT_STREQ(inside().scoreText, L"00000000");
  EXPECT_EQ(core().state, GameScreen::GetReady);
  Frames(34);
  EXPECT_EQ(core().state, GameScreen::GetReady);
  Frame();
  ASSERT_EQ(core().state, GameScreen::Playing);
  Frames(7);
  EXPECT_TRUE(core().newBlocks.empty());
  Frame();
  EXPECT_EQ(core().newBlocks.size(), 1u);
  Frames(8);
  EXPECT_EQ(core().newBlocks.size(), 2u);
}

// A seeded game started from the menus deals the same field every time, whatever was played before.
TEST_F(GameScreenTest, ASeededGameFromTheMenusIsTheSameGameEachTime) {
  LoadAndStart();
  GameParameters seeded = game().NewGameParameters();
  seeded.seed = 77;
  const auto dealt = [this, &seeded] {
    menus_->StartGame(seeded);
    EXPECT_TRUE(
        ManagerFramesUntil([this] { return menus_->current == &game() && core().state == GameScreen::GetReady; }, 40));
    return core().grid;
  };
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  const Grid first = dealt();
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  Frames(50);
  EXPECT_EQ(dealt(), first);
  EXPECT_EQ(inside().core.Parameters(), seeded);
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  menus_->StartGame(0);
  ASSERT_TRUE(
      ManagerFramesUntil([this] { return menus_->current == &game() && core().state == GameScreen::GetReady; }, 40));
  EXPECT_NE(core().grid, first) << "a game from the menu draws on";
}

TEST_F(GameScreenTest, EachNewLevelReportsItsStageVideo) {
  std::vector<std::wstring> lines;
  const host::TraceHook previous = host::SetTraceHook([&lines](const std::wstring& line) { lines.push_back(line); });
  LoadAndStart(2);
  host::SetTraceHook(previous);
  const std::wstring expected = menus_->CurrentPack()->StageVideoPath(2);
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"Opening " + expected + L"\n"), lines.end());
}

TEST_F(GameScreenTest, NoScoreTextOrButtonCoversTheFieldOrTheWaitingLine) { ExpectScoreTextsClearOfThePlay(); }

class GameScreenSmartphoneTest : public GameScreenTest {
 protected:
  GameScreenSmartphoneTest() : GameScreenTest(GameDevice{240, 320, true}) {}
};

TEST_F(GameScreenSmartphoneTest, NoScoreTextOrButtonCoversTheFieldOrTheWaitingLine) {
  ExpectScoreTextsClearOfThePlay();
}

TEST_F(GameScreenSmartphoneTest, NewGameOnASmartphone) {
  LoadAndStart();
  EXPECT_EQ(core().fieldBlocks.size(), 105u);
  EXPECT_TRUE(RowsFilledFrom(core().grid, 8));
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  Frames(10);
  EXPECT_TRUE(core().newBlocks.empty());
  Frame();
  EXPECT_EQ(core().newBlocks.size(), 1u);
}

TEST_F(GameScreenTest, ReleasesDuringGetReadyAreForgotten) {
  LoadAndStart();
  inside().cursorColumn = 0;
  inside().cursorRow = 14;
  Click(InputStart);
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  Frame();
  EXPECT_TRUE(core().flyingBlocks.empty());
}

TEST_F(GameScreenTest, TurningTheDeviceRescalesTheFieldAndKeepsTheGame) {
  LoadAndStart();
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  const Grid before = core().grid;
  const int32_t blocks = static_cast<int32_t>(core().fieldBlocks.size());
  SetScreen(320, 240);
  Frame();
  EXPECT_EQ(core().cellWidth, 14);
  EXPECT_EQ(game().Places().field.left, 15);
  EXPECT_EQ(inside().layoutWidth, 320);
  EXPECT_EQ(core().state, GameScreen::Playing);
  EXPECT_EQ(core().grid, before);
  ASSERT_EQ(static_cast<int32_t>(core().fieldBlocks.size()), blocks);
  for (const auto& block : core().fieldBlocks) {
    EXPECT_EQ(block->x % 14, 0);
    EXPECT_EQ(block->y % 14, 0);
    EXPECT_EQ(core().grid[static_cast<size_t>(block->y / 14 * kFieldColumns + block->x / 14)], block->colour);
  }
  EXPECT_EQ(inside().muteButton.currentFrame, 1);
}

TEST_F(GameScreenTest, CursorAlternatesItsTwoPicturesEvery200Milliseconds) {
  LoadAndStart();
  // Cursor at column 7, row 14: centred on the cell at (120, 232).
  const auto cursorPixels = [this] {
    std::vector<uint16_t> pixels;
    for (int32_t y = 220; y < 240; ++y) {
      for (int32_t x = 108; x < 132; ++x) {
        pixels.push_back(target_->Pixels()[y * target_->Pitch() + x]);
      }
    }
    return pixels;
  };
  device_.AdvanceTime(400 - device_.TickCount() % 400);  // the start of the first phase
  game().OnFrame(target_.get(), 0);
  const std::vector<uint16_t> first = cursorPixels();
  device_.AdvanceTime(200);
  game().OnFrame(target_.get(), 0);
  const std::vector<uint16_t> second = cursorPixels();
  device_.AdvanceTime(200);
  game().OnFrame(target_.get(), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(cursorPixels(), first);
}

TEST_F(GameScreenTest, AFlightEndingDoesNotKeepTheNextFlyingBlockFromItsFrame) {
  LoadAndStart();
  EmptyPlayingField();
  for (const int32_t y : {239, 100}) {  // the first leaves the field in this frame
    auto block = std::make_unique<Block>(core().grid, kFieldColumns, kFieldRows, 16, 16);
    block->state = Block::Flying;
    block->x = 64;
    block->y = y;
    block->dy = 2;
    block->colour = 1;
    core().flyingBlocks.push_back(std::move(block));
  }
  Frame();
  ASSERT_EQ(core().flyingBlocks.size(), 1u);
  EXPECT_EQ(core().flyingBlocks[0]->y, 102);
  EXPECT_GT(ChangedPixels(64, 102, 80, 118), 20) << "drawn where it flew to";
}

class GameScreenSquareTest : public GameScreenTest {
 protected:
  GameScreenSquareTest() : GameScreenTest(GameDevice{240, 240, false}) {}
};

TEST_F(GameScreenSquareTest, ScoreAtTheTopLeftAndButtonsAtTheTopRight) {
  LoadAndStart();
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  EXPECT_EQ(core().cellWidth, 14);
  EXPECT_GT(ChangedPixels(2, 2, 60, 2 + inside().smallFont->GlyphHeight()), 20);
  EXPECT_GT(ChangedPixels(224, 0, 240, 16), 20);   // mute
  EXPECT_GT(ChangedPixels(224, 16, 240, 32), 20);  // quit below it
  // The mute button, top right: a tap inside switches the sound off.
  Tap(230, 8);
  Frame();
  EXPECT_FALSE(settings().musicOn);
}

TEST_F(GameScreenTest, GameOverWithoutAPlaceInTheTableReturnsToTheMainMenu) {
  EXPECT_EQ(GameOverLeadsTo(10), &menus_->menuMain);  // equal to the tenth entry
}

TEST_F(GameScreenTest, GameOverWithAPlaceInTheTableGoesToNameEntry) {
  EXPECT_EQ(GameOverLeadsTo(11), &menus_->menuEnterScore);
  EXPECT_EQ(menus_->pendingScore, 11);
}

TEST_F(GameScreenTest, CompletedLevelStartsTheNextWithTheScoreCarriedOver) {
  LoadAndStart();
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  core().score = 500;
  core().lines = 0;
  ManagerFrame();
  ASSERT_EQ(core().state, GameScreen::LevelComplete);
  EXPECT_EQ(core().flyingBlocks.size(), 120u);
  EXPECT_EQ(settings().level, 1);
  ASSERT_TRUE(ManagerFramesUntil(
      [this] { return core().state == GameScreen::GetReady && menus_->transition == ScreenManager::Idle; }, 200));
  EXPECT_EQ(core().score, 500);
  EXPECT_STREQ(inside().scoreText, L"00000500");
  EXPECT_STREQ(inside().levelText, L"LEVEL 2");
  EXPECT_EQ(core().fieldBlocks.size(), 120u);
  EXPECT_TRUE(core().flyingBlocks.empty());
  EXPECT_EQ(core().lines, LevelFor(1, LayoutClass::PocketPc).lines);
}

TEST_F(GameScreenTest, SuspendedGameComesBackWithItsCellsAndWaitingLine) {
  LoadAndStart();
  EmptyPlayingField();
  PutRows({"....1..........",  //
           "....2..........",  //
           "....000........",  //
           "123123123123123"});
  core().score = 123;
  core().lines = 4;
  core().nextLineTimeout = 6;
  for (int k = 0; k < 3; ++k) {
    core().newBlocks.push_back(std::make_unique<Block>(core().grid, 15, 15, 16, 16));
    core().newBlocks.back()->colour = 3 - k;
  }
  core().nextLineIndex = 2;
  game().Hit(4, 13);  // the two blocks above fall: they are not in the grid for a while
  Frame();
  Tap(225, 300);  // quit
  Frame();
  ASSERT_EQ(core().state, GameScreen::ConfirmQuit);
  TapYes();
  Frame();
  EXPECT_TRUE(settings().gameSaved);
  EXPECT_EQ(menus_->pendingNext, &menus_->menuMain);
  EXPECT_EQ(settings().savedNewBlocks, L"3,0,0,0,0,0,3,0,0,0,0,0,2,0,0,0,0,0,1,");
  const Grid saved = core().grid;
  EXPECT_EQ(FilledCells(saved), 15) << "the falling blocks are not saved";

  ASSERT_TRUE(ManagerFramesUntil([this] { return menus_->current == &menus_->menuMain; }, 40));
  menus_->ContinueGame(settings().continueLevel);
  EXPECT_EQ(core().grid, saved);
  EXPECT_EQ(core().fieldBlocks.size(), 15u);
  ASSERT_EQ(core().newBlocks.size(), 3u);
  EXPECT_EQ(core().newBlocks[0]->colour, 3);
  EXPECT_EQ(core().newBlocks[2]->colour, 1);
  ASSERT_TRUE(
      ManagerFramesUntil([this] { return menus_->current == &game() && core().state == GameScreen::GetReady; }, 40));
  EXPECT_EQ(core().score, 123 + 8);
  EXPECT_STREQ(inside().scoreText, L"00000131");
  EXPECT_EQ(core().lines, 4);
  EXPECT_EQ(core().nextLineTimeout, 6);
  EXPECT_EQ(core().nextLineIndex, 4);
}

// Continuing sets the generator back to where the suspended game's stood, so the blocks to come
// are the ones it would have had, and its replay records on; a suspended game edited in the file
// is played on, but its replay would no longer tell the game, so it is not recorded.
TEST_F(GameScreenTest, AContinuedGameGetsItsGeneratorBackAndRecordsOnUnlessItsFieldWasEdited) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "as saved");
    LoadAndStart();
    ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
    Frames(30);
    Tap(225, 300);  // quit
    Frame();
    TapYes();
    Frame();
    ASSERT_TRUE(settings().gameSaved);
    ASSERT_NE(menus_->SuspendedGameReplay(), nullptr);
    const uint64_t generator = menus_->SuspendedGameReplay()->randomState;
    if (edited) {
      const std::string text = folder_.ReadDataFile();
      const size_t at = text.find("savescore = ");
      ASSERT_NE(at, std::string::npos);
      // Built piece by piece: GCC 12 at -O3 sees an overlap that cannot be in an insert.
      std::string changed = text.substr(0, at + 12);
      changed.append("1").append(text, at + 12, std::string::npos);
      folder_.WriteDataFile(changed);
    }

    // The program ends and starts again: its generator is another.
    menus_.reset();
    menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
    menus_->LoadFonts();
    menus_->LoadResources();
    ASSERT_NE(game().Core().RandomState(), generator);
    menus_->ContinueGame(settings().continueLevel);
    EXPECT_EQ(game().Core().RandomState() == generator, !edited);
    EXPECT_EQ(game().Recorder().Recording(), !edited);
    menus_.reset();
    folder_.Remove("Tessarock.dat");
    folder_.Remove("Tessarock.replays");
    menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
  }
}

// A new game played while an older one stays suspended must not lend that one its level.
TEST_F(GameScreenTest, TheSuspendedGameKeepsItsLevelWhileANewGameSavesTheFile) {
  LoadAndStart(3);
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  core().score = 4321;
  Tap(225, 300);  // quit
  Frame();
  TapYes();
  Frame();
  ASSERT_TRUE(settings().gameSaved);
  ASSERT_TRUE(ManagerFramesUntil([this] { return menus_->current == &menus_->menuMain; }, 40));

  menus_->StartGame(0);
  ASSERT_TRUE(
      ManagerFramesUntil([this] { return menus_->current == &game() && core().state == GameScreen::Playing; }, 80));
  Tap(225, 280);  // the mute button saves the file
  Frame();
  ASSERT_FALSE(settings().musicOn);
  const auto keys = folder_.ReadDataKeys();
  EXPECT_EQ(keys.at("level"), "0");
  EXPECT_EQ(keys.at("continue"), "3");

  // The program ends and starts again; CONTINUE brings back the fourth level.
  menus_.reset();
  menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
  menus_->LoadFonts();
  menus_->LoadResources();
  ASSERT_TRUE(settings().gameSaved);
  menus_->ContinueGame(settings().continueLevel);
  ASSERT_TRUE(ManagerFramesUntil([this] { return menus_->current == &game(); }, 40));
  EXPECT_EQ(settings().level, 3);
  EXPECT_STREQ(inside().levelText, L"LEVEL 4");
  EXPECT_EQ(core().score, 4321);
}

// The last taps of a lost game fall while "GAME OVER" shows; none may type a letter of the name.
TEST_F(GameScreenTest, ATapWhileGameOverShowsTypesNothingOnTheNameEntry) {
  LoadAndStart();
  EmptyPlayingField();
  core().score = 5000;
  Put(7, 14, 0);
  core().grid[7] = 1;  // something rests in row 0
  Frame();
  ASSERT_EQ(core().state, GameScreen::GameOver);
  Frames(10);
  Tap(120, 60);  // where the name entry's letters lie
  MenuEnterScore& entry = menus_->menuEnterScore;
  ASSERT_TRUE(ManagerFramesUntil([&] { return menus_->current == &entry && entry.inputEnabled; }, 200));
  ManagerFrame();
  ManagerFrame();
  EXPECT_EQ(entry.typedLength, 0);
}

// A close while "WELL DONE" shows keeps the won level: what is saved is the next level's start.
// After "GAME OVER" there is no game left to keep.
TEST_F(GameScreenTest, AClosingProgramKeepsAWonLevelAndNothingAfterGameOver) {
  LoadAndStart(1);
  EmptyPlayingField();
  core().score = 777;
  Put(7, 14, 0);
  core().lines = 0;
  Frame();
  ASSERT_EQ(core().state, GameScreen::LevelComplete);
  ASSERT_EQ(settings().level, 2);
  EXPECT_TRUE(game().SuspendOnClose());
  const LevelData next = LevelFor(2, LayoutClass::PocketPc);
  EXPECT_EQ(folder_.ReadDataKeys().at("continue"), "2");
  EXPECT_EQ(settings().savedLines, next.lines);
  EXPECT_EQ(settings().savedScore, 777);
  EXPECT_TRUE(RowsFilledFrom(core().grid, kFieldRows - next.startRows));
  EXPECT_EQ(std::count_if(std::begin(settings().savedGrid), std::end(settings().savedGrid),
                          [](int32_t cell) { return cell != kEmptyCell; }),
            next.startRows * kFieldColumns);

  settings().gameSaved = false;
  EmptyPlayingField();
  Put(7, 14, 0);
  core().grid[7] = 1;  // something rests in row 0
  Frame();
  ASSERT_EQ(core().state, GameScreen::GameOver);
  EXPECT_FALSE(game().SuspendOnClose());
  EXPECT_FALSE(settings().gameSaved);
}

TEST_F(GameScreenTest, GameSuspendedOnOneScreenContinuesOnAnother) {
  LoadAndStart();
  ASSERT_TRUE(FramesUntil(GameScreen::Playing, 40));
  Tap(225, 300);
  Frame();
  TapYes();
  Frame();
  ASSERT_TRUE(settings().gameSaved);
  const Grid saved = core().grid;

  // The program ends; it starts again on a 176 x 220 device.
  menus_.reset();
  SetScreen(176, 220);
  menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
  menus_->LoadFonts();
  menus_->LoadResources();
  ASSERT_TRUE(settings().gameSaved);
  menus_->ContinueGame(settings().continueLevel);
  EXPECT_EQ(core().cellWidth, 11);
  EXPECT_EQ(core().grid, saved);
  ASSERT_EQ(static_cast<int32_t>(core().fieldBlocks.size()), FilledCells(saved));
  for (const auto& block : core().fieldBlocks) {
    EXPECT_EQ(saved[static_cast<size_t>(block->y / 11 * kFieldColumns + block->x / 11)], block->colour);
    EXPECT_EQ(block->x % 11, 0);
    EXPECT_EQ(block->y % 11, 0);
  }
}

TEST_F(GameScreenTest, RestoredTroubleStaysSilentUntilTheTopComesBackToRowTwo) {
  LoadAndStart();
  menus_->ReturnToMainMenu();
  ASSERT_TRUE(ManagerFramesUntil([this] { return menus_->current == &menus_->menuMain; }, 40));
  SettingsRecord& s = settings();
  for (int32_t& cell : s.savedGrid) {
    cell = kEmptyCell;
  }
  // Columns 6 to 8 from row 3 and a group of three of colour 2 on top in row 2.
  for (int32_t row = 3; row < kFieldRows; ++row) {
    s.savedGrid[row * 15 + 6] = row % 2;
    s.savedGrid[row * 15 + 7] = (row + 1) % 2;
    s.savedGrid[row * 15 + 8] = row % 2;
  }
  s.savedGrid[2 * 15 + 6] = s.savedGrid[2 * 15 + 7] = s.savedGrid[2 * 15 + 8] = 2;
  s.savedInTrouble = true;
  s.savedLines = 3;
  s.savedNextLineTimeout = 100000;
  s.savedNewBlocks = L"0,";
  s.gameSaved = true;
  menus_->SaveSettings();

  menus_->ContinueGame(s.continueLevel);
  ASSERT_TRUE(ManagerFramesUntil(
      [this] {
        return menus_->current == &game() && menus_->transition == ScreenManager::Idle &&
               core().state == GameScreen::Playing;
      },
      120));
  for (int i = 0; i < 10; ++i) {
    ManagerFrame();
    ASSERT_TRUE(core().inTrouble);
    ASSERT_FALSE(inside().troublePlaying);
  }
  game().Hit(7, 2);
  ManagerFrame();
  EXPECT_FALSE(core().inTrouble);
  Put(7, 2, 3);
  ManagerFrame();
  EXPECT_TRUE(core().inTrouble);
  EXPECT_TRUE(inside().troublePlaying);
  EXPECT_FALSE(SoundPlayer().VoiceStopped(inside().troubleSound.Voice()));

  // Leaving the screen silences it.
  menus_->ReturnToMainMenu();
  EXPECT_FALSE(inside().troublePlaying);
  EXPECT_TRUE(SoundPlayer().VoiceStopped(inside().troubleSound.Voice()));
}

// With every sound off, the field in trouble still shows it: the top three rows glow red (over
// the background, under the blocks) and pulse; nothing glows below them, nor once the top drops
// back, nor after the game is lost. The same on every screen size.
TEST_F(GameScreenTest, TheDangerGlowsOverTheTopRowsWhileInTroubleOnEverySize) {
  LoadAndStart();
  menus_->SetSoundEffects(false);
  menus_->SetMusic(false);
  const struct {
    int32_t width;
    int32_t height;
  } sizes[] = {{240, 320}, {240, 240}, {320, 240}, {176, 220}, {320, 320}};
  for (const auto& size : sizes) {
    SetScreen(size.width, size.height);
    Frame();  // lays the screen out for the size
    EmptyPlayingField();
    for (int32_t row = 2; row < kFieldRows; ++row) {
      Put(7, row, row % 2);
    }
    const GameScreen& g = game();
    // The middle of an empty cell in a row of trouble, and one far below (column 13: clear of the
    // score line that 240 x 240 writes over the field's top).
    const auto pixel = [&](int32_t row) {
      const int32_t x = g.Places().CellCentre(13, row).x;
      const int32_t y = g.Places().CellCentre(13, row).y;
      return std::pair{target_->Pixels()[y * target_->Pitch() + x],
                       g.background.Pixels()[y * g.background.Pitch() + x]};
    };
    const auto red = [](uint16_t p) { return p >> 11; };
    uint32_t brightest = 0;
    uint32_t faintest = 255;
    for (int i = 0; i < TroubleWarning::kPulseFrames; ++i) {
      Frame();
      ASSERT_TRUE(core().inTrouble) << size.width << "x" << size.height;
      for (const int32_t row : {0, 1, 2}) {
        const auto [drawn, background] = pixel(row);
        EXPECT_GT(red(drawn), red(background)) << size.width << "x" << size.height << " row " << row;
      }
      const auto [drawn, background] = pixel(8);
      EXPECT_EQ(drawn, background) << size.width << "x" << size.height;
      brightest = std::max(brightest, inside().troubleWarning.Opacity());
      faintest = std::min(faintest, inside().troubleWarning.Opacity());
    }
    EXPECT_EQ(brightest, TroubleWarning::kBrightest);
    EXPECT_EQ(faintest, TroubleWarning::kFaintest);

    // The top drops back: the glow goes with the trouble.
    inside().core.ClearField();
    Put(7, 14, 0);
    Frame();
    ASSERT_FALSE(core().inTrouble);
    EXPECT_EQ(pixel(0).first, pixel(0).second) << size.width << "x" << size.height;
  }
  // Lost: no glow over "GAME OVER".
  EmptyPlayingField();
  core().inTrouble = true;
  Put(7, 14, 0);
  core().grid[7] = 1;
  Frame();
  ASSERT_EQ(core().state, GameScreen::GameOver);
  EXPECT_EQ(inside().troubleWarning.Opacity(), 0u);
}

// The data file hands the core only a line the game writes; anything else leaves the line empty.
TEST_F(GameScreenTest, AWaitingLineReadBackRisesIntoTheField) {
  LoadAndStart();
  inside().core.ReadWaitingLine(L"1,2,0,0,0,0,1,");  // a block in flight
  EXPECT_TRUE(core().newBlocks.empty());
  std::wstring full = L"15,";
  for (int k = 0; k < 15; ++k) {
    full += L"0,0,0,0,0,0,";
  }
  EmptyPlayingField();
  inside().core.ReadWaitingLine(full);
  ASSERT_EQ(core().newBlocks.size(), 15u);
  inside().core.SetCellSize(core().cellWidth, core().cellHeight);
  Frame();
  ASSERT_EQ(core().state, GameScreen::LineRising);
  Frames(2);
  EXPECT_EQ(core().fieldBlocks.size(), 15u);
  EXPECT_EQ(BottomRow(), "000000000000000");
}

// The score may stand anywhere up to the top of its range (a counter past its interval no longer
// reaches the game: the data file refuses it, tests/persist/settings_file_test.cpp).
TEST_F(GameScreenTest, AScoreNearTheTopOfItsRangeStopsThere) {
  LoadAndStart();
  SettingsRecord& s = settings();
  for (int32_t& cell : s.savedGrid) {
    cell = kEmptyCell;
  }
  const char* const bottom = "000123123123123";
  for (int32_t column = 0; column < kFieldColumns; ++column) {
    s.savedGrid[14 * 15 + column] = bottom[column] - '0';
  }
  s.savedScore = std::numeric_limits<int32_t>::max() - 3;
  s.savedNextLineIndex = 0;
  s.savedNextLineTimeout = 3;
  s.savedLines = 5;
  s.savedNewBlocks = L"0,";
  s.gameSaved = true;
  menus_->SaveSettings();
  menus_->ContinueGame(0);
  ASSERT_TRUE(ManagerFramesUntil(
      [this] { return menus_->transition == ScreenManager::Idle && core().state == GameScreen::Playing; }, 120));
  ManagerFrame();
  ManagerFrame();
  ManagerFrame();
  EXPECT_EQ(core().newBlocks.size(), 1u);
  EXPECT_TRUE(settings().gameSaved) << "the game was read from the file";

  game().Hit(0, 14);
  EXPECT_EQ(core().flyingBlocks.size(), 3u);
  EXPECT_EQ(core().score, std::numeric_limits<int32_t>::max());
  EXPECT_STREQ(inside().scoreText, L"2147483647");
}

TEST_F(GameScreenTest, RestoredGridWithAFloatingBlockLetsItFall) {
  LoadAndStart();
  SettingsRecord& s = settings();
  for (int32_t& cell : s.savedGrid) {
    cell = kEmptyCell;
  }
  s.savedGrid[5 * 15 + 3] = 2;
  for (int32_t column = 0; column < kFieldColumns; ++column) {
    s.savedGrid[14 * 15 + column] = 1;
  }
  s.savedLines = 3;
  s.savedNextLineTimeout = 100000;
  s.savedNewBlocks = L"0,";
  s.gameSaved = true;
  menus_->SaveSettings();
  menus_->ContinueGame(0);
  EXPECT_EQ(Cell(3, 5), 2);
  Frames(30);
  EXPECT_EQ(Cell(3, 5), kEmptyCell);
  EXPECT_EQ(Cell(3, 13), 2);
}

}  // namespace
