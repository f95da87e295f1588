// MenuManager: the game's one screen manager; owns every screen and everything that outlives a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/game_menus.h"
#include "game/game_screen.h"
#include "game/level_table.h"
#include "menus/layout_size.h"
#include "menus/menu_enter_score.h"
#include "menus/menu_help.h"
#include "menus/menu_high.h"
#include "menus/menu_intro.h"
#include "menus/menu_main.h"
#include "persist/replay_store.h"
#include "persist/settings_file.h"
#include "persist/settings_store.h"
#include "platform/kit/gapi_bitmap_font.h"
#include "sound/mikmod_player.h"
#include "ui/screen_manager.h"

class ScreenOwner;
struct RewardPack;

// Every move to or from the game restarts the application's frame pacing through this.
using FrameTimerRestart = std::function<void()>;

class MenuManager : public ScreenManager, public GameMenus {
 public:
  // The level index reached through play stops here: the fourth level then repeats.
  static constexpr int32_t kLastPlayedLevel = 3;

  // Every surface is made on library. owner and restartFrameTimer may be empty (a manager without
  // an application of its own, in tests).
  MenuManager(ScreenOwner* owner, CGapiLib* library, FrameTimerRestart restartFrameTimer = {});
  ~MenuManager() override;

  // Once per run; later calls do nothing.
  void LoadFonts();
  // Every screen, the reward pack, the sounds and the settings, then the music. Bears repetition
  // after a display reset: no second pack, no second module, settings read again.
  void LoadResources() override;

  // Level levelIndex: 0 a new game on this device (NewGameParameters), any other the running game's next level.
  void StartGame(int32_t levelIndex);
  // A new game from the first level, with the given parameters (a seeded game every player can share);
  // day is today's game's yyyymmdd, 0 for any other game.
  void StartGame(const GameParameters& parameters, uint32_t day = 0);
  // Today's game: the same blocks for every player on this UTC day. Its result keeps its own best
  // and does not enter the table.
  void StartTodayGame();
  // After the resources are loaded: the intro, or what the player asked the host to start with
  // (a replay to watch, today's game) the first time. A replay that cannot be read is told, and
  // the intro follows.
  void StartAsAsked();
  // Plays a replay back on the game screen; back to the main menu at its end.
  void WatchReplay(const ReplayRecord& replay);
  // The replay kept with row 0 to 9 of the table, or null.
  const ReplayRecord* BestGameReplay(int32_t row) const;
  void ContinueGame(int32_t levelIndex);
  void ReturnToMainMenu();
  void EnterHighScoreName();
  void SetSoundEffects(bool on) override;
  void SetMusic(bool on) override;
  void AdvanceLevel();
  // The table place (0 to 9) a score would take, or -1; a score equal to an entry ranks below it.
  int32_t HighScoreRank(int32_t score) const;
  // False (and nothing saved) when the score does not qualify.
  bool InsertHighScore(const wchar_t* name, int32_t score);
  // The program is ending: a game in play is suspended; a finished game whose score ranks, at GAME
  // OVER or on the name entry, goes into the table under the name typed so far (which starts as
  // the last name used). Either is saved.
  void SaveOnClose();
  // The pack at settings.selectedPack; null only before any pack is registered.
  RewardPack* CurrentPack() override;

  // "Tessarock.dat" into the settings (or the defaults), then both switches to the sound player.
  // After a save that did not land the settings are newer than the file and are kept as they are.
  void LoadSettings() override;
  // False when the settings could not be written (the player has been told); they stay in memory.
  bool SaveSettings() override;

  // What the game screen asks of the menus.
  SettingsRecord& Settings() override { return settings; }
  const CGapiBitmapFont* MenuFont() const override { return menuFont.get(); }
  const CGapiBitmapFont* HighlightFont() const override { return menuFontR.get(); }
  SoundEffect& ClickSound() override { return clickSound; }
  void ForgetMenuLayout() override { layoutSize = LayoutSize{}; }
  void LevelComplete() override { AdvanceLevel(); }
  void StartNextLevel() override { StartGame(settings.level); }
  void GameOver(int32_t score) override;
  void LeaveGame() override { ReturnToMainMenu(); }
  void KeepSuspendedReplay(const std::optional<SuspendedReplay>& replay) override;
  const SuspendedReplay* SuspendedGameReplay() const override;
  int32_t TodayBest(uint32_t day) const override;

  // The screens, constructed in this order; registered as intro, main, high, help, game, entry.
  MenuEnterScore menuEnterScore;
  MenuIntro menuIntro;
  MenuMain menuMain;
  MenuHelp menuHelp;
  MenuHigh menuHigh;
  GameScreen gameScreen;

  // The final score of a game that qualified, set by the game screen before name entry.
  int32_t pendingScore = 0;
  // The stored fields: switches, level counters, the table and the suspended game.
  SettingsRecord settings;
  // When the file is read and written: never over a file that could not be read.
  SettingsStore dataFile{GameCore::SuspendRules()};
  // The best games' replays, today's best and the suspended game's replay so far, in their own file.
  ReplayStore replays;
  // The replay of the game whose score waits for its name.
  std::optional<ReplayRecord> pendingReplay;
  std::vector<std::unique_ptr<RewardPack>> packs;
  SoundEffect clickSound;
  MusicHandle musicModule;
  std::unique_ptr<CGapiBitmapFont> menuFont;
  std::unique_ptr<CGapiBitmapFont> menuFontR;
  // Shared by name entry, help and the table; 0 x 0 makes the next of them to draw lay out again.
  LayoutSize layoutSize;
  bool fontsLoaded = false;

 private:
  void RegisterScreens();
  void RestartFrameTimer();
  // The table's replays follow its rows (by name and score), with the new game's among them.
  void KeepBestReplays(const ::BestGameReplay* added);
  // Today's game has ended: its best kept, its result offered to share.
  void TodayGameOver(const ReplayRecorder& recorded, int32_t score);

  bool startTaken_ = false;

  FrameTimerRestart restartFrameTimer_;
};
