// Whole-program tests of shared games: today's game from the main menu with its own best and its replay to share,
// replays watched on the game screen (from the command line and from the high-score table), the best games' replays
// across a restart, and a hostile replay file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/send_today.h"
#include "game/replay_player.h"
#include "game/today_game.h"
#include "persist/replay_store.h"
#include "platform/host/utf8.h"
#include "tests/app/app_runner.h"
#include "tests/game_core/scripted_game.h"
#include "tools/screens/saved_games.h"

namespace {

using test_support::AppRunner;
using test_support::Device;
using test_support::GameFolder;

// These tests drive the whole game through scripted steps: a runner queues waits, taps and checks,
// and Execute plays them in order until the queued Close ends the run. Each runner built on the
// fixture's folder is a fresh start of the game over the files the previous one left, which is how
// the tests check what survives a restart. Because the checks run inside Execute, locals they
// capture by reference have to outlive it, and results such as a score or a shared replay can be
// read only afterwards. The helpers bring a run to the main menu, play a short losing game, search
// the notices and place replay files.
class SharedGamesTest : public testing::Test {
 protected:
  static void ToMainMenu(AppRunner& run) {
    MenuManager& menus = run.Menus();
    run.WaitForScreen("the intro", &menus.menuIntro, [&run] { run.Host().Tap(120, 160); });
    run.WaitForScreen("the main menu", &menus.menuMain);
  }
  // A game from the settled main menu, started by the button given: one group hit once play
  // begins, then nothing until GAME OVER.
  static void PlayOneHitAndLose(AppRunner& run, const ScreenButton& button) {
    // The lambdas run after this function has returned. That works because menus, game and button
    // are references to objects living elsewhere, so a plain local captured here by reference
    // would dangle.
    MenuManager& menus = run.Menus();
    GameScreen& game = menus.gameScreen;
    run.Then("start", [&run, &button] { run.TapCentre(button); });
    // The settled screen alone is not enough: the core must also be in Playing before the cells
    // are searched and tapped.
    run.WaitFor(
        "play", [&] { return run.Settled(&game) && game.Core().CurrentState() == GameScreen::Playing; },
        [&] {
          const int32_t cell = screens::FindGroup(game.Core().Cells());
          // A negative cell means no group was found. ASSERT leaves just this lambda, which is
          // enough to keep the bad index from being tapped.
          ASSERT_GE(cell, 0);
          run.TapCell(cell);
        });
    // Waiting for the score first proves that the tap landed, so a game over reached without a hit
    // cannot pass for the scripted game.
    run.WaitFor("the hit scores", [&] { return game.Core().Score() > 0; });
    run.WaitFor("game over", [&] { return game.Core().CurrentState() == GameScreen::GameOver; });
  }
  // Matches any notice that contains the part, so callers can leave out the variable text around
  // it. The cast is there to reach the host through a const runner; the notices are only read.
  static bool Noticed(const AppRunner& run, const std::wstring& part) {
    for (const std::wstring& notice : const_cast<AppRunner&>(run).Host().Notices()) {
      if (notice.find(part) != std::wstring::npos) {
        return true;
      }
    }
    return false;
  }
  std::string WriteReplayFile(const std::string& name, const std::string& bytes) const {
    const std::string path = folder_.Path() + "/" + name;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps them unaltered, and an existing file of that name is
    // replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Made anew for each test and destroyed after the runners in the test body, so runs share files
  // within one test but not between tests.
  GameFolder folder_;
};

TEST_F(SharedGamesTest, TodaysGameKeepsItsOwnBestOutOfTheTableAndOffersItsReplay) {
  std::string shared;
  int32_t score = 0;
  {
    AppRunner run(folder_);
    MenuManager& menus = run.Menus();
    ToMainMenu(run);
    PlayOneHitAndLose(run, menus.menuMain.todayButton);
    run.Then("today's seed", [&] { EXPECT_EQ(menus.gameScreen.Core().Parameters().seed, TodaySeed(20261221)); });
    run.WaitForScreen("the main menu, not the name entry", &menus.menuMain, [&] {
      score = menus.gameScreen.Core().Score();
      EXPECT_EQ(menus.TodayBest(20261221), score);
      // One hit scores enough to enter the table, as the table test below relies on, so an entry
      // here would have pushed the 10 out of this row.
      EXPECT_EQ(menus.settings.highScores[9], 10) << "today's game is not in the table";
      ASSERT_EQ(run.Host().Shared().size(), 1u);
      const host::HeadlessHost::SharedFile& offered = run.Host().Shared()[0];
      EXPECT_EQ(offered.text, TodayResultText(20261221, score, 0));
      EXPECT_EQ(offered.fileName, "Tessarock 2026-12-21 " + std::to_string(score) + ".replay");
      shared = offered.bytes;
    });
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
  ReplayRecord replay;
  ASSERT_EQ(DecodeReplay(shared, replay), ReplayDecodeResult::Ok);
  EXPECT_EQ(replay.day, 20261221u);
  // Plays the decoded actions without a runner or screen, so the score has to follow from the
  // replay's own data.
  const ReplayOutcome outcome = PlayReplay(replay);
  EXPECT_TRUE(outcome.reachedEnd) << outcome.problem;
  EXPECT_EQ(outcome.score, score);

  // The file the game shared, watched with --replay: the same field; one hit moved a frame: another.
  for (const bool tampered : {false, true}) {
    // A copy, so that moving a hit in the second pass leaves the original record intact.
    ReplayRecord played = replay;
    if (tampered) {
      for (ReplayAction& a : played.actions) {
        if (a.kind == ReplayAction::Hit) {
          // Only the first hit moves, say from frame 120 to 121. The record is then encoded again,
          // so the file still decodes and the difference shows up only in the playing.
          ++a.frame;
          break;
        }
      }
    }
    Device device;
    device.start.replayFile = WriteReplayFile(tampered ? "moved.replay" : "today.replay", EncodeReplay(played));
    AppRunner run(folder_, device);
    MenuManager& menus = run.Menus();
    // There is no intro to tap away here: a replay file given at the start leads straight to the
    // game screen.
    run.WaitFor("watching", [&] { return menus.gameScreen.Watching(); });
    // The verdict stays empty while the replay is running, so a non-empty one marks its end.
    run.WaitFor(
        "the verdict", [&] { return !menus.gameScreen.ReplayVerdict().empty(); },
        [&] {
          EXPECT_EQ(menus.gameScreen.ReplayVerdict(), tampered ? L"REPLAY DIFFERS" : L"REPLAY MATCHES");
          EXPECT_TRUE(Noticed(run, tampered ? L"replay: REPLAY DIFFERS" : L"replay: REPLAY MATCHES"));
        });
    run.WaitForScreen("back in the main menu", &menus.menuMain, [&] {
      EXPECT_EQ(menus.TodayBest(20261221), score) << "watching leaves the day's best alone";
      EXPECT_FALSE(menus.settings.gameSaved);
    });
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
}

// tessarock --send-today: the game sent is today's best as the replays file keeps it, under the
// name given; yesterday's is still sent the next day, and two days on nothing is and the player is told.
TEST_F(SharedGamesTest, SendingTodaysBestSendsTheGameTheReplaysFileKept) {
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  ToMainMenu(run);
  // The name typed last in the name entry goes with the game the page may send.
  const std::wstring typed = L"ANNA";
  std::copy(typed.begin(), typed.end(), menus.menuEnterScore.typedName);
  // The copy adds no terminator, so the length has to be set along with the characters.
  menus.menuEnterScore.typedLength = static_cast<int32_t>(typed.size());
  PlayOneHitAndLose(run, menus.menuMain.todayButton);
  run.WaitForScreen("the main menu", &menus.menuMain, [&] {
    ASSERT_EQ(run.Host().Shared().size(), 1u);
    EXPECT_EQ(run.Host().Shared()[0].playerName, "ANNA");
    std::vector<TodaySending> sent;
    // Builds a sender that records what it is given and then accepts or refuses it. It holds taken
    // by value because that parameter is gone once the outer call returns, while sent is shared by
    // all the senders.
    const auto sender = [&sent](bool taken) {
      return [&sent, taken](const TodaySending& sending, std::string& said) {
        sent.push_back(sending);
        said = taken ? "stored" : "refused";
        return taken;
      };
    };
    EXPECT_EQ(SendTodaysBest("ANNA", sender(true)), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "ANNA");
    EXPECT_EQ(sent[0].day, 20261221u);
    EXPECT_EQ(sent[0].score, menus.TodayBest(20261221));
    ReplayRecord replay;
    ASSERT_EQ(DecodeReplay(sent[0].replay, replay), ReplayDecodeResult::Ok);
    EXPECT_TRUE(PlayReplay(replay).reachedEnd);
    EXPECT_EQ(SendTodaysBest("ANNA", sender(false)), 1) << "a refusal is a failed run";
    // Moves the clock on by 86400 seconds, so the game just played becomes yesterday's; the second
    // move below makes it two days old.
    run.Host().SetUtcSeconds(run.Host().UtcSeconds() + 24 * 3600);
    EXPECT_EQ(SendTodaysBest("ANNA", sender(true)), 0);
    run.Host().SetUtcSeconds(run.Host().UtcSeconds() + 24 * 3600);
    EXPECT_EQ(SendTodaysBest("ANNA", sender(true)), 1);
    // The accepted, refused and next-day calls each reached the sender, making three. The last
    // call fails before reaching it, so the count stays at 3.
    EXPECT_EQ(sent.size(), 3u) << "nothing is sent without a game of today or yesterday";
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

TEST_F(SharedGamesTest, ARowOfTheTableKeepsItsReplayAcrossARestartAndPlaysItBack) {
  {
    AppRunner run(folder_);
    MenuManager& menus = run.Menus();
    ToMainMenu(run);
    PlayOneHitAndLose(run, menus.menuMain.startButton);
    run.WaitForScreen("the name entry", &menus.menuEnterScore, [&] { run.TapCentre(menus.menuEnterScore.okButton); });
    run.WaitForScreen("the table", &menus.menuHigh, [&] {
      int32_t withReplay = 0;
      for (int32_t r = 0; r < SettingsRecord::kTableSize; ++r) {
        withReplay += menus.BestGameReplay(r) != nullptr ? 1 : 0;
      }
      EXPECT_EQ(withReplay, 1) << "the new row, and only it, has its game's replay";
    });
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
  // The first runner is gone by now, so the table and its replay can only come from the folder.
  AppRunner run(folder_);
  MenuManager& menus = run.Menus();
  ToMainMenu(run);
  int32_t row = -1;
  run.Then("high scores", [&] { run.TapCentre(menus.menuMain.highButton); });
  run.WaitForScreen("the table", &menus.menuHigh, [&] {
    // Stops at the first row that has a replay; row stays -1 if there is none, which the assertion
    // below catches before row is used for the tap.
    for (int32_t r = 0; r < SettingsRecord::kTableSize && row < 0; ++r) {
      row = menus.BestGameReplay(r) != nullptr ? r : -1;
    }
    ASSERT_GE(row, 0) << "the replay came back with the table";
    // Looks at a row other than the one found: row 1 if the replay is in row 0, otherwise row 0.
    EXPECT_EQ(menus.BestGameReplay(row == 0 ? 1 : 0), nullptr) << "the default rows have none";
    const int32_t lineHeight = menus.menuFont->GlyphHeight() + 1;
    // Rows start at y 40, and the half line aims at the middle of one. With a line height of 12,
    // row 3 is tapped at 40 + 36 + 6 = 82.
    run.Host().Tap(120, 40 + row * lineHeight + lineHeight / 2);
  });
  run.WaitFor("watching", [&] { return menus.gameScreen.Watching(); });
  run.WaitFor(
      "the verdict", [&] { return !menus.gameScreen.ReplayVerdict().empty(); },
      [&] { EXPECT_EQ(menus.gameScreen.ReplayVerdict(), L"REPLAY MATCHES"); });
  run.WaitForScreen("back in the main menu", &menus.menuMain);
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// On a Smartphone the table's keys reach a row with a replay (Down from Back passes the rows
// without one), its key plays it, and a key held down plays it at twice the speed.
TEST_F(SharedGamesTest, ASmartphoneWatchesARowByItsKeysAndAHeldKeyPlaysItTwiceAsFast) {
  game_test::ScriptedGame script;
  script.maxFrames = 480;
  ReplayStoreRecord store;
  // The third row's, by its default name and score.
  store.best = {{L"TOLA", 80, PlayScriptedGame(script)}};
  // Written before any runner starts, under the name the game loads its replays from, so both
  // passes watch the same 480-frame game.
  WriteReplayFile("Tessarock.replays", EncodeReplayStore(store));
  uint64_t took[2] = {};
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "a key held" : "no key");
    AppRunner run(folder_, Device{176, 220, true});
    MenuManager& menus = run.Menus();
    run.WaitForScreen("the intro", &menus.menuIntro);
    run.PressKey("a key ends the intro", AppRunner::kStart);
    run.WaitForScreen("the main menu", &menus.menuMain);
    for (int i = 0; i < 4; ++i) {
      run.PressKey("down to the high scores", AppRunner::kDown);
    }
    run.PressKey("the high scores", AppRunner::kStart);
    run.WaitForScreen("the table", &menus.menuHigh, [&] { EXPECT_EQ(menus.menuHigh.focusRow, -1) << "on Back"; });
    run.PressKey("down to the row with a replay", AppRunner::kDown);
    // Rows count from 0, so 2 is the third row: a single Down from Back skipped the two rows above
    // it.
    run.Then("on it", [&] { EXPECT_EQ(menus.menuHigh.focusRow, 2); });
    uint64_t start = 0;
    run.PressKey("watch it", AppRunner::kStart);
    run.WaitFor(
        "watching", [&] { return menus.gameScreen.Watching(); },
        [&] {
          start = run.Frames();
          // The key goes down only once watching has begun, because on the table Up would be taken
          // as navigation. It is held until the verdict.
          if (held) {
            run.Host().KeyDown(run.Key(AppRunner::kUp));
          }
        });
    run.WaitFor(
        "the verdict", [&] { return !menus.gameScreen.ReplayVerdict().empty(); },
        [&] {
          took[held ? 1 : 0] = run.Frames() - start;
          EXPECT_EQ(menus.gameScreen.ReplayVerdict(), L"REPLAY MATCHES");
          run.Host().KeyUp(run.Key(AppRunner::kUp));
        });
    run.WaitForScreen("back in the main menu", &menus.menuMain);
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
  EXPECT_GE(took[0], 480u) << "a step a frame";
  // If the first pass took 480 frames, this one may take at most 242; the two extra frames leave
  // room at the start and the end.
  EXPECT_LE(took[1], took[0] / 2 + 2) << "two steps a frame";
}

TEST_F(SharedGamesTest, AHostileReplayIsToldAndNothingElseIsLost) {
  // A damaged replay file in the save folder: the table and settings are read as ever.
  screens::SavedGame saved;
  // A score unlike the default rows, so finding it again shows that the data file was read despite
  // the damaged replays file beside it.
  saved.highScores[0] = 5000;
  folder_.WriteDataFile(screens::DataFileText(saved));
  WriteReplayFile("Tessarock.replays", std::string("TSRS\x01\x01\xff\xff\xff\x7f", 10));
  struct Case {
    std::string bytes;
    const wchar_t* told;
  };
  // The first two do not begin with TSRP and are told as no replay at all. The third does, but
  // breaks off after six bytes, so it is told as damaged.
  const Case cases[] = {
      {"", L"not a Tessarock replay"},
      {"\x89PNG\r\n\x1a\n not this", L"not a Tessarock replay"},
      {"TSRP\x01\x05", L"a damaged replay"},
  };
  for (const Case& c : cases) {
    Device device;
    device.start.replayFile = WriteReplayFile("hostile.replay", c.bytes);
    AppRunner run(folder_, device);
    MenuManager& menus = run.Menus();
    run.WaitForScreen("the intro instead", &menus.menuIntro, [&] {
      EXPECT_TRUE(Noticed(run, L"cannot play " + host::Utf8ToWide(device.start.replayFile) + L": " + c.told));
      // Expected in all three runs over the same folder, so closing the game has to leave the
      // damaged file as it is.
      EXPECT_TRUE(Noticed(run, L"Tessarock.replays is damaged"));
      EXPECT_EQ(menus.settings.highScores[0], 5000);
    });
    run.Close();
    EXPECT_EQ(run.Execute(), 0);
  }
  // A folder where the file should be: never read, never written over; the game plays on.
  Device device;
  device.start.replayFile = folder_.Path();
  AppRunner run(folder_, device);
  run.WaitForScreen("the intro", &run.Menus().menuIntro, [&] { EXPECT_TRUE(Noticed(run, L"not a regular file")); });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

}  // namespace
