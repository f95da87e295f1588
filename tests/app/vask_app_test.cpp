// Whole-program tests: the real game application on a headless device with the generated data,
// played by taps and keys on the virtual clock.
#include "app/vask_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/host/utf8.h"
#include "tests/app/app_runner.h"
#include "tests/support/game_inside.h"
#include "tools/screens/saved_games.h"

namespace {

using test_support::AppRunner;
using test_support::Device;
using test_support::GameFolder;

// In RGB565 the low five bits are blue, so this is full blue with no red or green. The tests read
// it at a corner pixel to tell that the error screen has been painted.
constexpr uint16_t kBlue565 = 0x001F;

// Averages red, green and blue summed over the last frame. The factors 8, 4 and 8 bring the 5, 6
// and 5 bit channels to nearly the same range, so a white pixel counts 248 + 252 + 248 = 748 and a
// black one 0. A device without a frame gives 0 instead of a division by zero.
double MeanBrightness(const host::HeadlessHost& device) {
  double sum = 0;
  for (const uint16_t pixel : device.LastFrame()) {
    sum += ((pixel >> 11) & 0x1F) * 8 + ((pixel >> 5) & 0x3F) * 4 + (pixel & 0x1F) * 8;
  }
  return device.LastFrame().empty() ? 0 : sum / static_cast<double>(device.LastFrame().size());
}

// True when at least part of the element overlaps the screen; one that only touches an edge, such
// as right == 0, is off. The tests use it to see whether CONTINUE is offered, because a button
// that is not offered lies outside the screen.
bool OnScreen(const ScreenElement& element, int32_t width, int32_t height) {
  return element.right > 0 && element.left < width && element.bottom > 0 && element.top < height;
}

// A suspended game whose field is full up to row 1, in a checkerboard without any group, so the
// next line to rise ends it with a score of 0; the tenth place of the table holds lowest.
std::string NearlyLostGame(int32_t lowest) {
  screens::SavedGame game;
  game.lines = 0;
  game.nextLineTimeout = 8;
  // Index 9 is the tenth place. The game ends with a score of 0, so a lowest of -1 is beaten and
  // leads to the name entry, while a lowest of 0 is only equalled and does not rank.
  game.highScores[9] = lowest;
  for (int32_t cell = 0; cell < kFieldCells; ++cell) {
    const int32_t row = cell / kFieldColumns;
    const int32_t column = cell % kFieldColumns;
    // Row 0 stays empty (-1). Below it the parity of row + column alternates the values 0 and 1:
    // row 1 starts 1, 0, 1 and row 2 starts 0, 1, 0, so no cell equals the one beside, above or
    // below it.
    game.grid[static_cast<size_t>(cell)] = row == 0 ? -1 : (row + column) % 2;
  }
  return screens::DataFileText(game);
}

using screens::FindGroup;

// A list of n values holds n - 1 commas, so the 224 expected of the saved grid stand for 225
// cells.
int CountCommas(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), ',')); }

// The helpers add named steps to an AppRunner, and a test then checks the exit code that Execute()
// returns. A step's lambda must capture only things that live until Execute() is done. The
// helpers' local references qualify, since they refer to objects inside run and not to the
// helper's own stack.
class VaskAppTest : public testing::Test {
 protected:
  // The intro, ended by a tap (or, on a Smartphone, the start key), then the settled main menu.
  static void ToMainMenu(AppRunner& run, bool smartphone = false) {
    MenuManager& menus = run.Menus();
    if (smartphone) {
      run.WaitForScreen("the intro", &menus.menuIntro);
      run.PressKey("start ends the intro", AppRunner::kStart);
    } else {
      run.WaitForScreen("the intro", &menus.menuIntro, [&run] { run.Host().Tap(120, 160); });
    }
    // Callers tap or press a key straight after this, so the helper ends on the main menu being
    // ready for input and not merely on the intro being gone.
    run.WaitForScreen("the main menu", &menus.menuMain);
  }
  // From the settled main menu: START, then a hit on a group once play begins, until it scores.
  static void StartAndScore(AppRunner& run) {
    // Leaves the game in play with a score above 0, which lets later checks tell a real saved
    // score from a default one.
    MenuManager& menus = run.Menus();
    GameScreen& game = menus.gameScreen;
    run.Then("start", [&] { run.TapCentre(menus.menuMain.startButton); });
    run.WaitFor(
        "play", [&] { return run.Settled(&game) && game.Core().CurrentState() == GameScreen::Playing; },
        [&] {
          const int32_t cell = FindGroup(game.Core().Cells());
          // ASSERT_GE returns from this lambda only. It keeps a negative cell from reaching
          // TapCell, and the wait for a score that follows can then not be met by this hit.
          ASSERT_GE(cell, 0) << "the first level holds no group to hit";
          run.TapCell(cell);
        });
    // The score is polled and not read in the step that taps, because the hit takes effect only
    // after the tap has been handled.
    run.WaitFor("the hit scores", [&] { return game.Core().Score() > 0; });
  }
  // Continue a suspended game that ends at once, then wait for where the game over leads.
  static void ContinueLostGame(AppRunner& run, Screen* after) {
    // Needs a data file from NearlyLostGame, written before the run is created, since CONTINUE is
    // offered only for a suspended game. The caller names the screen it expects: the name entry if
    // a score of 0 ranks, otherwise the main menu.
    MenuManager& menus = run.Menus();
    ToMainMenu(run);
    run.Then("continue", [&run, &menus] { run.TapCentre(menus.menuMain.continueButton); });
    run.WaitFor("game over", [&menus] { return menus.gameScreen.Core().CurrentState() == GameScreen::GameOver; });
    run.WaitForScreen("after the game", after);
  }

  // GoogleTest builds a new fixture for each test, so tests do not share this object. Tests that
  // loop over several cases make a GameFolder inside the loop instead, because this one would
  // carry the data file of one pass into the next.
  GameFolder folder_;
};

TEST_F(VaskAppTest, FirstStartShowsLoadingThenTheDefaultsWithoutContinue) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  // This has to be the first step: it catches the short state in which LOADING is on show but the
  // resources are not yet loaded.
  run.Then("the first frame", [&run] {
    EXPECT_TRUE(run.App().loadingShown);
    EXPECT_FALSE(run.App().resourcesLoaded);
    EXPECT_EQ(run.Host().PixelAt(0, 0), 0) << "LOADING is white on black";
    EXPECT_GT(MeanBrightness(run.Host()), 0.0) << "LOADING is drawn";
  });
  ToMainMenu(run);
  run.Then("look at the menu", [&] {
    EXPECT_FALSE(AppRunner::ErrorShown()) << TheErrorState().errorLine1;
    EXPECT_TRUE(menus.settings.musicOn);
    EXPECT_TRUE(menus.settings.soundEffectsOn);
    EXPECT_TRUE(menus.menuMain.musicSwitch.IsOn());
    EXPECT_TRUE(menus.menuMain.soundEffectsSwitch.IsOn());
    EXPECT_EQ(SoundPlayer().currentMusic, &menus.musicModule);
    // Without a suspended game the CONTINUE button is placed outside the 240 x 320 screen, so its
    // position is what tells that it is not offered.
    EXPECT_FALSE(OnScreen(menus.menuMain.continueButton, 240, 320));
    EXPECT_EQ(menus.menuMain.todayButton.top, 105) << "the column closes up without Continue";
    run.TapCentre(menus.menuMain.highButton);
  });
  run.WaitForScreen("the table", &menus.menuHigh, [&] {
    // The first and the tenth place are checked, the two ends of the default table, from 100 down
    // to 10.
    EXPECT_STREQ(menus.settings.highScoreNames[0], L"VELTA");
    EXPECT_EQ(menus.settings.highScores[0], 100);
    EXPECT_STREQ(menus.settings.highScoreNames[9], L"NIXEL");
    EXPECT_EQ(menus.settings.highScores[9], 10);
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
  EXPECT_FALSE(folder_.HasDataFile()) << "nothing was changed, so nothing was written";
}

// The stylus goes down on the intro and is held there. It is lifted only once the intro is on its
// way out, so the press alone must have ended it.
TEST_F(VaskAppTest, ATouchEndsTheIntroBeforeTheLift) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  run.WaitForScreen("the intro", &menus.menuIntro, [&run] { run.Host().StylusDown(100, 100); });
  // The change of screen may be seen while it is still pending or when it is already done, so
  // either state counts as leaving.
  run.WaitFor(
      "the intro leaves", [&menus] { return menus.pendingNext == &menus.menuMain || menus.current == &menus.menuMain; },
      [&run] { run.Host().StylusUp(100, 100); });
  run.WaitForScreen("the main menu", &menus.menuMain);
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

TEST_F(VaskAppTest, AGameQuitWithYesIsSuspendedAndContinuedByTheNextRun) {
  // Declared outside the first run's block, because the grid copied there is compared with the
  // field of the second run.
  Grid saved{};
  {
    AppRunner run(folder_);
    MenuManager& menus = run.Menus();
    GameScreen& game = menus.gameScreen;
    ToMainMenu(run);
    StartAndScore(run);
    run.WaitFrames(30);
    run.Then("quit", [&] { run.TapQuitButton(); });
    run.WaitFor(
        "the question", [&] { return game.Core().CurrentState() == GameScreen::ConfirmQuit; }, [&] { run.TapYes(); });
    run.WaitForScreen("the main menu", &menus.menuMain, [&] {
      EXPECT_TRUE(menus.settings.gameSaved);
      EXPECT_TRUE(OnScreen(menus.menuMain.continueButton, 240, 320));
      // Taken from the settings once the quit is complete, so this is the grid as suspended and
      // not a field still in play.
      std::copy(std::begin(menus.settings.savedGrid), std::end(menus.settings.savedGrid), saved.begin());
    });
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
  // Read after the first run's block has ended, so this is what that run left behind for the next
  // one.
  const auto keys = folder_.ReadDataKeys();
  EXPECT_EQ(keys.at("isgamesaved"), "1");
  int saveKeys = 0;
  for (const auto& [key, value] : keys) {
    // rfind with position 0 matches only at the start of the key, so "savegrid" counts and
    // "isgamesaved" does not.
    saveKeys += key.rfind("save", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(saveKeys, 13);
  // The game's parameters: this device's columns of the classic table, the classic game.
  EXPECT_EQ(keys.at("savelayout"), "0");
  EXPECT_EQ(keys.at("savetable"), "0");
  EXPECT_EQ(keys.at("savevariant"), "0");
  EXPECT_EQ(CountCommas(keys.at("savegrid")), 224);
  // StartAndScore waited for a score above 0, so a "0" here would mean that the score was lost on
  // the way to the file.
  EXPECT_NE(keys.at("savescore"), "0");

  AppRunner again(folder_);
  MenuManager& menus = again.Menus();
  ToMainMenu(again);
  again.Then("continue", [&] { again.TapCentre(menus.menuMain.continueButton); });
  // The comparison is made as soon as the game screen is current, without waiting for it to
  // settle, because a game that moves on would change the cells and the score.
  again.WaitFor(
      "the game", [&] { return menus.current == &menus.gameScreen; },
      [&] {
        EXPECT_EQ(menus.gameScreen.Core().Cells(), saved);
        EXPECT_EQ(std::to_string(menus.gameScreen.Core().Score()), keys.at("savescore"));
      });
  again.Close();
  EXPECT_EQ(again.Execute(), 0);
}

// Closing the window in the middle of a game (or with the quit question up) suspends it as YES
// does, so the next run continues it with its score.
TEST_F(VaskAppTest, ClosingTheWindowDuringAGameSuspendsAndSavesIt) {
  for (const bool questionUp : {false, true}) {
    SCOPED_TRACE(questionUp ? "with the question up" : "in play");
    // Each pass has its own folder; otherwise the second would begin with the game that the first
    // one suspended.
    GameFolder folder;
    int32_t score = 0;
    Grid grid{};
    {
      AppRunner run(folder);
      MenuManager& menus = run.Menus();
      GameScreen& game = menus.gameScreen;
      ToMainMenu(run);
      StartAndScore(run);
      run.WaitFrames(30);
      if (questionUp) {
        run.Then("quit", [&] { run.TapQuitButton(); });
        run.WaitFor("the question", [&] { return game.Core().CurrentState() == GameScreen::ConfirmQuit; });
      }
      // Score and grid are read in the same step that closes the window, so no frame of play can
      // come between the values expected and the values saved.
      run.Then("close", [&] {
        score = game.Core().Score();
        grid = game.Core().Cells();
        run.Host().Close();
      });
      EXPECT_EQ(run.Execute(), 0);
    }
    const auto keys = folder.ReadDataKeys();
    // Stops the test here if the key is absent, before the at() calls below would throw.
    ASSERT_EQ(keys.count("isgamesaved"), 1u) << "the close wrote the file";
    EXPECT_EQ(keys.at("isgamesaved"), "1");
    EXPECT_EQ(keys.at("savescore"), std::to_string(score));
    EXPECT_EQ(keys.at("continue"), "0");

    AppRunner again(folder);
    MenuManager& menus = again.Menus();
    ToMainMenu(again);
    again.Then("continue", [&] { again.TapCentre(menus.menuMain.continueButton); });
    again.WaitFor(
        "the game", [&] { return menus.current == &menus.gameScreen; },
        [&] {
          EXPECT_EQ(menus.gameScreen.Core().Score(), score);
          EXPECT_EQ(menus.gameScreen.Core().Cells(), grid);
          EXPECT_TRUE(menus.gameScreen.Recorder().Recording()) << "the close kept its replay so far, recorded on";
        });
    again.Close();
    EXPECT_EQ(again.Execute(), 0);
  }
}

// The tenth place holds -1, so the final 0 beats it. The name is tapped on the letter grid and
// must show up in the settings during the run and in the data file after it.
TEST_F(VaskAppTest, AQualifyingScoreLeadsToNameEntryAndIntoTheTable) {
  folder_.WriteDataFile(NearlyLostGame(-1));
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  MenuEnterScore& entry = menus.menuEnterScore;
  ContinueLostGame(run, &entry);
  // Taps the middle of a cell in a grid of nine columns, each 20 wide, centred on the 240 wide
  // screen. The left edge is 120 - 90 = 30, so index 26 is column 8 of row 2: x = 30 + 160 + 10 =
  // 200, and y lies two and a half cell heights below 40.
  const auto tapLetter = [&](int32_t index) {
    const int32_t cellHeight = menus.menuFont->GlyphHeight() + 1;
    const int32_t gridLeft = 240 / 2 - (9 * 20) / 2;
    run.Host().Tap(gridLeft + (index % 9) * 20 + 10, 40 + (index / 9) * cellHeight + cellHeight / 2);
  };
  // Letters are numbered from 1 for A, so Z is 26, O is 15 and E is 5. Index 0 is a cell before
  // the A.
  run.Then("Z", [&] { tapLetter(26); });
  run.Then("O", [&] { tapLetter(15); });
  run.Then("E", [&] { tapLetter(5); });
  // OK is tapped only once all three letters have arrived, so a letter still on its way cannot be
  // cut off.
  run.WaitFor(
      "the name", [&] { return entry.typedLength == 3; },
      [&] {
        EXPECT_STREQ(entry.typedName, L"ZOE");
        run.TapCentre(entry.okButton);
      });
  run.WaitForScreen("the table", &menus.menuHigh, [&] {
    EXPECT_STREQ(menus.settings.highScoreNames[9], L"ZOE");
    EXPECT_EQ(menus.settings.highScores[9], 0);
    // The ninth place still holds its default name, so the new entry replaced the tenth and moved
    // no other down.
    EXPECT_STREQ(menus.settings.highScoreNames[8], L"HALDRIM");
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
  const auto keys = folder_.ReadDataKeys();
  // The keys in the file count from 1 and the arrays from 0, so name10 and high10 belong to index
  // 9.
  EXPECT_EQ(keys.at("name10"), "ZOE");
  EXPECT_EQ(keys.at("high10"), "0");
  EXPECT_EQ(keys.at("isgamesaved"), "0");
}

// A score has to be higher than the tenth to rank. Here both are 0, so the game over leads past
// the name entry and the table keeps its default name.
TEST_F(VaskAppTest, AScoreEqualToTheTenthGoesBackToTheMainMenu) {
  folder_.WriteDataFile(NearlyLostGame(0));
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  ContinueLostGame(run, &menus.menuMain);
  run.Then("the table is unchanged", [&] {
    EXPECT_STREQ(menus.settings.highScoreNames[9], L"NIXEL");
    EXPECT_FALSE(menus.settings.gameSaved);
    EXPECT_FALSE(OnScreen(menus.menuMain.continueButton, 240, 320));
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// The lost game was the suspended one: it is gone from the file at GAME OVER, so however the run
// ends (EXIT, or the window closed at GAME OVER) the next one offers no CONTINUE.
TEST_F(VaskAppTest, AContinuedGameThatEndsIsNotOfferedAgain) {
  for (const bool closeAtGameOver : {false, true}) {
    SCOPED_TRACE(closeAtGameOver ? "closed at GAME OVER" : "EXIT from the main menu");
    GameFolder folder;
    folder.WriteDataFile(NearlyLostGame(0));
    {
      AppRunner run(folder);
      MenuManager& menus = run.Menus();
      ToMainMenu(run);
      run.Then("continue", [&] { run.TapCentre(menus.menuMain.continueButton); });
      run.WaitFor("game over", [&] { return menus.gameScreen.Core().CurrentState() == GameScreen::GameOver; });
      if (closeAtGameOver) {
        // The close follows directly on GAME OVER, with no wait for the main menu, so the
        // suspended game must already be gone from the file or be removed by the close itself.
        run.Close();
      } else {
        // The other way out lets GAME OVER run its course to the main menu and leaves through
        // EXIT.
        run.WaitForScreen("the main menu", &menus.menuMain, [&] { run.TapCentre(menus.menuMain.exitButton); });
      }
      EXPECT_EQ(run.Execute(), 0);
    }
    EXPECT_EQ(folder.ReadDataKeys().at("isgamesaved"), "0");
    AppRunner again(folder);
    MenuManager& menus = again.Menus();
    ToMainMenu(again);
    again.Then("no continue", [&] {
      EXPECT_FALSE(menus.settings.gameSaved);
      EXPECT_FALSE(OnScreen(menus.menuMain.continueButton, 240, 320));
    });
    again.Close();
    EXPECT_EQ(again.Execute(), 0);
  }
}

// A close (window or signal) after a game whose score ranks enters it as OK would: at GAME OVER
// under the last name used, on the name entry under what is typed so far.
TEST_F(VaskAppTest, ClosingAfterARankingGameEntersTheScore) {
  // One way to close after a ranking game. lastName is put into the name entry before the game;
  // typed replaces it, but only if onNameEntry is set; entered is what name10 must hold in the
  // file afterwards.
  struct Case {
    const char* where;
    bool onNameEntry;
    const wchar_t* lastName;
    const wchar_t* typed;
    const char* entered;
  };
  // The third case leaves the name empty, to show that the score is entered even without one.
  for (const Case& c :
       {Case{"at GAME OVER", false, L"ZOE", L"", "ZOE"}, Case{"on the name entry", true, L"ZOE", L"ZO", "ZO"},
        Case{"on the name entry, nothing typed", true, L"", L"", ""}}) {
    SCOPED_TRACE(c.where);
    GameFolder folder;
    folder.WriteDataFile(NearlyLostGame(-1));
    {
      AppRunner run(folder);
      MenuManager& menus = run.Menus();
      MenuEnterScore& entry = menus.menuEnterScore;
      ToMainMenu(run);
      run.Then("continue", [&] {
        // The name this run last entered, offered again at the next entry.
        std::wcsncpy(entry.typedName, c.lastName, MenuEnterScore::kMaxNameLength);
        // The entry screen keeps the length beside the text, so both have to be set together for
        // the name to count as typed.
        entry.typedLength = static_cast<int32_t>(std::wcslen(entry.typedName));
        run.TapCentre(menus.menuMain.continueButton);
      });
      run.WaitFor("game over", [&] { return menus.gameScreen.Core().CurrentState() == GameScreen::GameOver; });
      if (c.onNameEntry) {
        run.WaitForScreen("the name entry", &entry, [&] {
          // Typed on the keyboard over the name offered: Backspace through it, then the letters.
          const uint32_t now = run.Host().TickCount();
          // One Backspace (character 0x08) is posted for each letter of the name on offer. With
          // "ZOE" and "ZO" that makes three Backspaces, then Z and O; with an empty name nothing
          // is posted.
          for (size_t i = 0; i < std::wcslen(c.lastName); ++i) {
            run.Host().PostAt(now, host::kMsgChar, 0x08, 0);
          }
          for (const wchar_t* letter = c.typed; *letter != L'\0'; ++letter) {
            run.Host().PostAt(now, host::kMsgChar, static_cast<uintptr_t>(*letter), 0);
          }
        });
        // The close must not overtake the posted characters, so the typed text has to be complete
        // first. When nothing is to be typed, the empty name matches at once.
        run.WaitFor("the name typed", [&] { return std::wcscmp(entry.typedName, c.typed) == 0; });
      }
      run.Close();
      EXPECT_EQ(run.Execute(), 0);
    }
    const auto keys = folder.ReadDataKeys();
    EXPECT_EQ(keys.at("high10"), "0");
    // An absent key becomes "(none)" instead of an exception from at(), which keeps a missing name
    // apart from one saved as empty.
    EXPECT_EQ(keys.count("name10") == 1 ? keys.at("name10") : std::string("(none)"), c.entered);
    EXPECT_EQ(keys.at("name9"), "HALDRIM");
    EXPECT_EQ(keys.at("isgamesaved"), "0");
  }
}

// A size none of the handhelds had: every menu is reached and left again, with the stylus on a
// Pocket PC and with the keys on a Smartphone.
TEST_F(VaskAppTest, AtAnUnlistedSizeEveryMenuIsReachedAndLeft) {
  for (const bool smartphone : {false, true}) {
    SCOPED_TRACE(smartphone ? "Smartphone" : "Pocket PC");
    GameFolder folder;
    AppRunner run(folder, Device{300, 400, smartphone});
    MenuManager& menus = run.Menus();
    MenuMain& main = menus.menuMain;
    ToMainMenu(run, smartphone);
    // Adds the steps of one round trip: from the main menu to a screen and back. The stylus taps
    // item and then back. On a Smartphone the cursor moves up ups times from wherever the last
    // visit left it, so the order of the visits matters, and the start key both opens and leaves
    // the screen.
    const auto visit = [&](const char* what, ScreenButton& item, int ups, Screen* screen, ScreenButton& back) {
      run.Then(what, [&] {
        EXPECT_TRUE(OnScreen(item, 300, 400));
        // OnScreen accepts a button that is partly cut off, so the lower edge is checked as well.
        EXPECT_LE(item.bottom, 400);
        if (!smartphone) {
          run.TapCentre(item);
        }
      });
      // The condition includes smartphone, so on a Pocket PC the loop adds no key presses.
      for (int i = 0; smartphone && i < ups; ++i) {
        run.PressKey("up", AppRunner::kUp);
      }
      if (smartphone) {
        run.PressKey("open", AppRunner::kStart);
      }
      run.WaitForScreen(what, screen, [&] {
        EXPECT_LE(back.bottom, 400);
        if (!smartphone) {
          run.TapCentre(back);
        }
      });
      if (smartphone) {
        run.PressKey("back", AppRunner::kStart);
      }
      run.WaitForScreen("the main menu again", &main);
    };
    // From START the cursor goes up to EXIT, then HELP; back from Help it is still on HELP.
    visit("help", main.helpButton, 2, &menus.menuHelp, menus.menuHelp.backButton);
    // The cursor is still on HELP, so a single step up reaches the table's button.
    visit("the table", main.highButton, 1, &menus.menuHigh, menus.menuHigh.backButton);
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
}

// A save that fails is told on the game's own screen too, once: the notice covers the menu until
// the player acts, and that tap or key does nothing else.
TEST_F(VaskAppTest, ASaveThatFailsShowsCannotSaveOnceOnTheMenu) {
  for (const bool smartphone : {false, true}) {
    SCOPED_TRACE(smartphone ? "Smartphone" : "Pocket PC");
    GameFolder folder;
    AppRunner run(folder, Device{240, 320, smartphone});
    // ENOSPC is the error for a full disk. It is set before the first step, so the first save of
    // the run already meets it.
    run.Host().InjectWriteError(folder.DataFile().string(), ENOSPC);
    MenuManager& menus = run.Menus();
    MenuMain& main = menus.menuMain;
    ToMainMenu(run, smartphone);
    // Sound effects off: the save fails.
    if (smartphone) {
      // From START, Down goes to Today because CONTINUE is not offered, and a second Down reaches
      // the sound effects.
      run.PressKey("down to today", AppRunner::kDown);
      run.PressKey("down to the sound effects", AppRunner::kDown);
      run.PressKey("switch them", AppRunner::kStart);
    } else {
      run.Then("switch them", [&] { run.TapCentre(main.soundEffectsSwitch); });
    }
    run.WaitFor("the notice", [&] { return main.saveNotice.Showing(); });
    // The input that ends the notice is chosen to land on something live: the start key on the
    // focused effects switch, the tap on the music switch. If it were passed on to the menu, one
    // of the two settings would flip.
    if (smartphone) {
      run.PressKey("a key ends it", AppRunner::kStart);
    } else {
      run.Then("a tap on the music switch ends it", [&] { run.TapCentre(main.musicSwitch); });
    }
    run.WaitFor("the notice gone", [&] { return !main.saveNotice.Showing(); });
    // A few frames give an input that had slipped through the time to show its effect before the
    // check.
    run.WaitFrames(5);
    run.Then("that input did nothing else", [&] {
      EXPECT_FALSE(menus.settings.soundEffectsOn);
      EXPECT_TRUE(menus.settings.musicOn);
      // The keys had moved the cursor to the effects switch, where it must remain; the stylus taps
      // leave it on START, where it began.
      EXPECT_EQ(main.focusIndex, smartphone ? MenuMain::ItemSoundEffects : MenuMain::ItemStart);
    });
    // A second failure is not told again.
    if (smartphone) {
      run.PressKey("switch them back", AppRunner::kStart);
    } else {
      run.Then("switch them back", [&] { run.TapCentre(main.soundEffectsSwitch); });
    }
    // The switch works in memory although saving fails, so this wait ends even without a written
    // file.
    run.WaitFor("switched", [&] { return menus.settings.soundEffectsOn; });
    run.WaitFrames(5);
    run.Then("no second notice", [&] { EXPECT_FALSE(main.saveNotice.Showing()); });
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
    int told = 0;
    // Two saves failed during the run, yet the host must have been given a single notice about it.
    for (const std::wstring& notice : run.Host().Notices()) {
      told += notice.find(L"could not save") != std::wstring::npos ? 1 : 0;
    }
    EXPECT_EQ(told, 1);
  }
}

// Each switch is tapped in one step and looked at in the next, so the program can handle the tap
// in between. The file is read while the program is still running, which shows that the setting is
// not held back until exit.
TEST_F(VaskAppTest, EachSoundSwitchReachesTheFileAtOnce) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  ToMainMenu(run);
  run.Then("effects off", [&] { run.TapCentre(menus.menuMain.soundEffectsSwitch); });
  run.Then("look", [&] {
    const auto keys = folder_.ReadDataKeys();
    EXPECT_EQ(keys.at("audio"), "0");
    EXPECT_EQ(keys.at("music"), "1");
    EXPECT_FALSE(SoundPlayer().effectsEnabled);
    run.TapCentre(menus.menuMain.musicSwitch);
  });
  run.Then("look again", [&] {
    EXPECT_EQ(folder_.ReadDataKeys().at("music"), "0");
    EXPECT_FALSE(SoundPlayer().musicEnabled);
    EXPECT_FALSE(menus.menuMain.musicSwitch.IsOn());
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// A screen size and the highest first line that scrolling may reach there. The text has 18 lines,
// so 10 at 240 x 240 leaves 8 lines in view, and 8 at 240 x 320 leaves 10.
struct HelpCase {
  int32_t width;
  int32_t height;
  int32_t lastFirstLine;
};

class HelpScrollingTest : public VaskAppTest, public testing::WithParamInterface<HelpCase> {};

TEST_P(HelpScrollingTest, StopsWithTheLastLineInViewAndStartsAgainAtTheTop) {
  const HelpCase c = GetParam();
  AppRunner run(folder_, Device{c.width, c.height, false});
  MenuManager& menus = run.Menus();
  MenuHelp& help = menus.menuHelp;
  ToMainMenu(run);
  run.Then("help", [&] { run.TapCentre(menus.menuMain.helpButton); });
  run.WaitForScreen("the help", &help, [&] { run.TapCentre(help.upButton); });
  run.Then("up at the top did nothing", [&] { EXPECT_EQ(help.text.firstLine, 0); });
  // The loop taps once more than is needed to reach the end, eleven times for a last first line of
  // 10, so the extra tap shows that scrolling stops there.
  for (int32_t i = 0; i <= c.lastFirstLine; ++i) {
    run.Then("down", [&] { run.TapCentre(help.downButton); });
  }
  run.Then("at the end", [&] {
    EXPECT_EQ(help.text.firstLine, c.lastFirstLine);
    EXPECT_EQ(help.text.lines.size(), 18u);
    run.TapCentre(help.backButton);
  });
  run.WaitForScreen("the main menu", &menus.menuMain, [&] { run.TapCentre(menus.menuMain.helpButton); });
  run.WaitForScreen("the help again", &help, [&] { EXPECT_EQ(help.text.firstLine, 0); });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpScrollingTest, testing::Values(HelpCase{240, 240, 10}, HelpCase{240, 320, 8}),
                         [](const testing::TestParamInfo<HelpCase>& param) {
                           // GoogleTest needs test names that are unique and made of letters,
                           // digits and underscores; this gives "240x240" and "240x320".
                           return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

// START has the focus at first, so Up wraps round to EXIT and Down wraps back. A second Down skips
// CONTINUE, as no game is suspended. The focused button is drawn in its pressed state, while a
// switch has a flag of its own for it.
TEST_F(VaskAppTest, SmartphoneKeysWorkTheMainMenu) {
  AppRunner run(folder_, Device{176, 220, true});
  MenuManager& menus = run.Menus();
  MenuMain& main = menus.menuMain;
  ToMainMenu(run, true);
  run.PressKey("up", AppRunner::kUp);
  run.Then("on Exit", [&] {
    EXPECT_EQ(main.focusIndex, MenuMain::ItemExit);
    EXPECT_EQ(main.exitButton.state, ButtonPressed);
  });
  run.PressKey("down", AppRunner::kDown);
  run.Then("on Start", [&] { EXPECT_EQ(main.focusIndex, MenuMain::ItemStart); });
  run.PressKey("down", AppRunner::kDown);
  run.Then("past Continue to Today", [&] {
    EXPECT_EQ(main.focusIndex, MenuMain::ItemToday);
    EXPECT_EQ(main.todayButton.state, ButtonPressed);
  });
  run.PressKey("down", AppRunner::kDown);
  run.Then("on the effects", [&] {
    EXPECT_EQ(main.focusIndex, MenuMain::ItemSoundEffects);
    EXPECT_TRUE(main.soundEffectsSwitch.focused);
  });
  run.PressKey("effects off", AppRunner::kAction1);
  run.Then("switched", [&] {
    EXPECT_FALSE(menus.settings.soundEffectsOn);
    EXPECT_EQ(folder_.ReadDataKeys().at("audio"), "0");
  });
  run.Then("the picture follows", [&] { EXPECT_FALSE(main.soundEffectsSwitch.IsOn()); });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// With a suspended game CONTINUE takes part in the cursor's round, so one Down from START reaches
// it.
TEST_F(VaskAppTest, SmartphoneKeysTypeANameOnTheLetterGrid) {
  folder_.WriteDataFile(NearlyLostGame(-1));
  AppRunner run(folder_, Device{240, 320, true});
  MenuManager& menus = run.Menus();
  MenuEnterScore& entry = menus.menuEnterScore;
  ToMainMenu(run, true);
  run.PressKey("down to Continue", AppRunner::kDown);
  run.PressKey("continue", AppRunner::kStart);
  run.WaitFor("game over", [&] { return menus.gameScreen.Core().CurrentState() == GameScreen::GameOver; });
  run.WaitForScreen("name entry", &entry, [&] { EXPECT_EQ(entry.focusIndex, 0); });
  // The cursor starts at index 0, and Right takes it to A at 1. Left goes back to 0, and Left
  // again wraps within the row of nine to index 8, the H. Up from the top row leads to OK.
  run.PressKey("right", AppRunner::kRight);
  run.PressKey("A", AppRunner::kStart);
  run.PressKey("left", AppRunner::kLeft);
  run.PressKey("left wraps", AppRunner::kLeft);
  run.Then("on H", [&] { EXPECT_EQ(entry.focusIndex, 8); });
  run.PressKey("H", AppRunner::kStart);
  run.PressKey("up from H", AppRunner::kUp);
  run.Then("on OK", [&] {
    EXPECT_EQ(entry.focusIndex, MenuEnterScore::kFocusOk);
    EXPECT_EQ(entry.okButton.state, ButtonPressed);
    EXPECT_STREQ(entry.typedName, L"AH");
  });
  run.PressKey("OK", AppRunner::kStart);
  run.WaitForScreen("the table", &menus.menuHigh, [&] { EXPECT_STREQ(menus.settings.highScoreNames[9], L"AH"); });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// No close is added to the steps: the tap on EXIT has to end the run by itself, or Execute() would
// not return.
TEST_F(VaskAppTest, ExitFadesToBlackAndEndsWithCodeZero) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  double menuBrightness = 0;
  ToMainMenu(run);
  run.Then("exit", [&] {
    // Measured before the tap in the same step, so the fade has not begun yet.
    menuBrightness = MeanBrightness(run.Host());
    run.TapCentre(menus.menuMain.exitButton);
  });
  EXPECT_EQ(run.Execute(), 0);
  EXPECT_TRUE(run.App().QuitRequested());
  // Makes the next comparison meaningful, since a menu that was dark to begin with would say
  // little about a fade. The last frame has to fall below a twentieth of this brightness.
  EXPECT_GT(menuBrightness, 20.0);
  EXPECT_LT(MeanBrightness(run.Host()), menuBrightness * 0.05);
}

// Two files are removed, and the first error line must name the picture. The key is pressed in one
// step and released in a later one to show which of the two ends the screen.
TEST_F(VaskAppTest, AMissingFileShowsTheErrorScreenUntilAKeyIsReleased) {
  folder_.Remove("menu/button_help.png");
  folder_.Remove("audio/click.wav");
  AppRunner run(folder_);
  // The error state can be set before its screen is drawn, so the wait also asks for a blue corner
  // pixel.
  run.WaitFor(
      "the error screen", [&] { return AppRunner::ErrorShown() && run.Host().PixelAt(0, 0) == kBlue565; },
      [&] {
        EXPECT_NE(std::wstring(TheErrorState().errorLine1).find(L"button_help.png"), std::wstring::npos)
            << TheErrorState().errorLine1;
        EXPECT_STREQ(TheErrorState().errorAdvice, L"Please reinstall the software");
        run.Host().KeyDown(run.Key(AppRunner::kStart));
      });
  run.WaitFrames(3);
  run.Then("a press changes nothing", [&] {
    // The opposite corner from the one the wait looked at is still blue, so the error screen stays
    // up while the key is held.
    EXPECT_EQ(run.Host().PixelAt(239, 319), kBlue565);
    EXPECT_FALSE(run.App().QuitRequested());
    run.Host().KeyUp(run.Key(AppRunner::kStart));
  });
  // The run ended on the error screen: it could not play, and says so in its result.
  EXPECT_EQ(run.Execute(), result::kFail);
  EXPECT_TRUE(run.App().QuitRequested());
}

// The same sequence with the stylus: it stays down for three frames without effect, and the lift
// then ends the run with the failure code.
TEST_F(VaskAppTest, AStylusLiftEndsTheErrorScreenAndThePressDoesNot) {
  folder_.Remove("game/blocks.png");
  AppRunner run(folder_);
  run.WaitFor(
      "the error screen", [&] { return AppRunner::ErrorShown() && run.Host().PixelAt(0, 0) == kBlue565; },
      [&] { run.Host().StylusDown(120, 160); });
  run.WaitFrames(3);
  run.Then("a press changes nothing", [&] {
    EXPECT_EQ(run.Host().PixelAt(239, 319), kBlue565);
    EXPECT_FALSE(run.App().QuitRequested());
    run.Host().StylusUp(120, 160);
  });
  EXPECT_EQ(run.Execute(), result::kFail);
  EXPECT_TRUE(run.App().QuitRequested());
}

// The missing file's name is what the player needs to read, on the narrowest screen too.
TEST_F(VaskAppTest, TheErrorScreenBreaksItsLinesAtSpacesToFitTheScreen) {
  for (const Device& device : {Device{176, 220, true}, Device{240, 320, false}}) {
    SCOPED_TRACE(device.width);
    GameFolder folder;
    folder.Remove("menu/button_help.png");
    AppRunner run(folder, device);
    run.WaitFor(
        "the error screen", [&] { return AppRunner::ErrorShown() && run.Host().PixelAt(0, 0) == kBlue565; },
        [&] {
          const int32_t w = device.width;
          // Ink is any pixel that differs from the blue background. A line that is too long would
          // leave some in the last two columns. Rows are scanned from top to bottom, so lowestInk
          // ends as the lowest row with ink.
          int32_t inkAtTheEdge = 0;
          int32_t lowestInk = 0;
          for (int32_t y = 0; y < device.height; ++y) {
            for (int32_t x = 0; x < w; ++x) {
              if (run.Host().PixelAt(x, y) != kBlue565) {
                inkAtTheEdge += x >= w - 2 ? 1 : 0;
                lowestInk = y;
              }
            }
          }
          EXPECT_EQ(inkAtTheEdge, 0) << "a line runs off the screen";
          // The lines are broken again here with the program's own font and a width 4 less than
          // the screen, 172 on the 176 wide device, to compare them with what was drawn.
          const std::vector<std::wstring> lines = ErrorScreenLines(TheErrorState(), *run.App().appFont, w - 4);
          std::wstring all;
          for (const std::wstring& line : lines) {
            EXPECT_LE(run.App().appFont->TextWidth(line.c_str()), w - 4) << host::WideToUtf8(line);
            for (const wchar_t c : line) {
              // Spaces are dropped because a break may take the place of one. What is left, joined
              // over all lines, must be the whole message.
              all += c == L' ' ? std::wstring() : std::wstring(1, c);
            }
          }
          EXPECT_EQ(all, L"Bitmapmenu\\button_help.pngnotfoundPleasereinstallthesoftware")
              << "every character kept, in order";
          // Lines start at 40 and follow every 20 pixels, so with three lines there must be ink at
          // row 80 or lower.
          EXPECT_GE(lowestInk, 40 + 20 * static_cast<int32_t>(lines.size() - 1)) << "the last line is drawn";
          EXPECT_LT(lowestInk, device.height);
          run.Host().KeyUp(run.Key(AppRunner::kStart));
        });
    EXPECT_EQ(run.Execute(), result::kFail);
  }
}

// The rules count frames: a game that ran faster after the player came back to the window would
// bring its blocks faster too.
TEST_F(VaskAppTest, TheGameKeepsItsTwentyFourFramesASecondAcrossAFocusCycle) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  GameScreen& game = menus.gameScreen;
  int idleSteps = 0;
  uint32_t secondStart = 0;
  int framesInTheSecond = 0;
  ToMainMenu(run);
  run.Then("start", [&] { run.TapCentre(menus.menuMain.startButton); });
  run.WaitFor(
      "play", [&] { return run.Settled(&game) && game.Core().CurrentState() == GameScreen::Playing; },
      [&] {
        EXPECT_EQ(run.App().Timer()->FramesPerSecond(), CVaskApp::kGameFramesPerSecond);
        // The hook has to be in place before the focus is taken away, since it is what brings the
        // focus back. It does so on the first idle step only.
        run.Host().SetIdleHook([&idleSteps](host::HeadlessHost& device) {
          if (++idleSteps == 1) {
            device.Activate(true);
          }
        });
        run.Host().Activate(false);
      });
  // IsActive() alone could still be true from before the focus was lost; idleSteps above 0 proves
  // that the program really went idle in between.
  run.WaitFor(
      "back", [&] { return idleSteps > 0 && run.App().IsActive(); },
      [&] {
        EXPECT_EQ(menus.current, &game);
        secondStart = run.Host().TickCount();
      });
  // The condition counts its own calls, one for each frame, until 1000 ms have passed. The
  // unsigned subtraction stays right even if the tick count wraps round.
  run.WaitFor("a second of play", [&] {
    ++framesInTheSecond;
    return run.Host().TickCount() - secondStart >= 1000;
  });
  run.Then("count", [&] {
    EXPECT_EQ(run.App().Timer()->FramesPerSecond(), CVaskApp::kGameFramesPerSecond);
    // One frame either way is allowed, as the second need not begin and end exactly on a frame.
    EXPECT_GE(framesInTheSecond, 23);
    EXPECT_LE(framesInTheSecond, 25);
    EXPECT_EQ(run.App().Config().framesPerSecond, 0u) << "the configured rate is left alone";
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// The window loses the focus in play: the picture left on show is the last frame with its field
// dimmed and "PAUSED" over it; nothing of the game moves until the focus returns, and the next
// frame is the game's own again.
TEST_F(VaskAppTest, LosingTheFocusInPlayShowsTheGamePaused) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  GameScreen& game = menus.gameScreen;
  // Works as MeanBrightness does, but over the field's rectangle alone, so the parts of the
  // picture that are not dimmed do not blur the comparison. The index y * 240 + x relies on the
  // default device being 240 wide.
  const auto fieldBrightness = [&game](const std::vector<uint16_t>& frame) {
    const ScreenRect& field = game.Places().field;
    double sum = 0;
    for (int32_t y = field.top; y < field.top + field.height; ++y) {
      for (int32_t x = field.left; x < field.left + field.width; ++x) {
        const uint16_t pixel = frame[static_cast<size_t>(y * 240 + x)];
        sum += ((pixel >> 11) & 0x1F) * 8 + ((pixel >> 5) & 0x3F) * 4 + (pixel & 0x1F) * 8;
      }
    }
    return sum / (field.width * field.height);
  };
  std::vector<uint16_t> playing;
  std::vector<uint16_t> paused;
  Grid grid{};
  int32_t timeout = 0;
  size_t waiting = 0;
  bool stillWhilePaused = false;
  ToMainMenu(run);
  StartAndScore(run);
  run.WaitFrames(10);
  // The picture and the game's state are recorded before the focus is taken away, so they can be
  // compared with what the idle hook finds.
  run.Then("the focus goes", [&] {
    playing = run.Host().LastFrame();
    grid = game.Core().Cells();
    timeout = GameCoreInside(GameScreenInside(game).core).nextLineTimeout;
    waiting = game.Core().WaitingLine().size();
    run.Host().SetIdleHook([&](host::HeadlessHost& device) {
      // A filled paused marks the hook's work as done, so later idle steps neither replace the
      // picture nor move the clock again.
      if (!paused.empty()) {
        return;
      }
      paused = device.LastFrame();
      device.AdvanceTime(5000);  // a while away
      // Five seconds pass on the virtual clock while the window is inactive. The field, the
      // countdown to the next line and the length of the waiting line must all come through
      // unchanged.
      stillWhilePaused = game.Core().Cells() == grid &&
                         GameCoreInside(GameScreenInside(game).core).nextLineTimeout == timeout &&
                         game.Core().WaitingLine().size() == waiting;
      device.Activate(true);
    });
    run.Host().Activate(false);
  });
  run.WaitFor("back", [&] { return !paused.empty() && run.App().IsActive(); });
  run.WaitFrames(2);
  run.Then("the game's own picture again", [&] {
    // The loop below indexes both frames with one counter, so frames of different size must stop
    // the test here.
    ASSERT_EQ(paused.size(), playing.size());
    EXPECT_LT(fieldBrightness(paused), fieldBrightness(playing) * 0.6) << "the field is dimmed";
    // Every dimmed pixel is the playing one halved, except where the word is written.
    int written = 0;
    for (size_t i = 0; i < paused.size(); ++i) {
      // Shifting by one halves all three channels, and 0x7BEF clears the bits that slide into the
      // channel below: 0xFFFF becomes 0x7BEF, which is 15, 31, 15. A pixel that is neither halved
      // nor unchanged belongs to the writing.
      written += paused[i] != ((playing[i] >> 1) & 0x7BEF) && paused[i] != playing[i] ? 1 : 0;
    }
    EXPECT_GT(written, 100) << "PAUSED is written over the field";
    EXPECT_TRUE(stillWhilePaused);
    // The field may have changed a little since the focus returned, so it only has to be clearly
    // brighter than the dimmed one, not equal to the earlier picture.
    EXPECT_GT(fieldBrightness(run.Host().LastFrame()), fieldBrightness(playing) * 0.8);
    EXPECT_EQ(game.Core().CurrentState(), GameScreen::Playing);
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// The surfaces are lost in the middle of a game. The program has to go back to the state of a
// first start, with LOADING shown and resources not loaded, and then come up in the intro and not
// in the game.
TEST_F(VaskAppTest, LostSurfacesShowLoadingAgainAndReturnToTheIntro) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  ToMainMenu(run);
  run.Then("start", [&] { run.TapCentre(menus.menuMain.startButton); });
  run.WaitFor(
      "play", [&] { return run.Settled(&menus.gameScreen); }, [&] { run.Host().LoseSurfaces(); });
  run.WaitFor(
      "LOADING", [&] { return run.App().loadingShown && !run.App().resourcesLoaded; },
      [&] { EXPECT_EQ(run.Host().PixelAt(0, 0), 0); });
  run.WaitFor("the intro", [&] { return menus.current == &menus.menuIntro; });
  // The tap on Start was the last input: it belongs to a screen that is gone and ends nothing.
  run.WaitForScreen("the intro takes input", &menus.menuIntro);
  // Thirty frames give a leftover tap the time to end the intro; a pendingNext of nullptr then
  // shows that no change of screen is even waiting.
  run.WaitFrames(30);
  run.Then("the intro waits", [&] {
    EXPECT_EQ(menus.current, &menus.menuIntro);
    EXPECT_EQ(menus.pendingNext, nullptr);
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

}  // namespace
