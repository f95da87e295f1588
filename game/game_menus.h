// GameMenus: what the game screen needs of the menus around it, declared here so that the game knows nothing of them.
#pragma once

#include <cstdint>
#include <optional>

class CGapiBitmapFont;
class SoundEffect;
struct RewardPack;
struct SettingsRecord;
struct SuspendedReplay;

// Implemented by the menu manager. Every call is made by the game screen during its own frame or
// its SetActive, never from inside the rules.
class GameMenus {
 public:
  // The settings: the level index being played, the two sound switches, the suspended game.
  virtual SettingsRecord& Settings() = 0;
  virtual void SetSoundEffects(bool on) = 0;
  virtual void SetMusic(bool on) = 0;
  // "Tessarock.dat" into the settings, and the settings back into it (false when that failed; the
  // menus have told the player, and the settings stay in memory).
  virtual void LoadSettings() = 0;
  virtual bool SaveSettings() = 0;
  // The menus' font and its highlighted form, and the click of every button.
  virtual const CGapiBitmapFont* MenuFont() const = 0;
  virtual const CGapiBitmapFont* HighlightFont() const = 0;
  virtual SoundEffect& ClickSound() = 0;
  // The reward pack of the game; null before any is registered.
  virtual RewardPack* CurrentPack() = 0;
  // The game screen comes or goes: the menus lay themselves out afresh when they are next shown.
  virtual void ForgetMenuLayout() = 0;
  // The level is complete (the next one is counted up) and, once the field has flown off, starts.
  virtual void LevelComplete() = 0;
  virtual void StartNextLevel() = 0;
  // GAME OVER has shown: to the high-score table with a score that ranks, else to the main menu.
  virtual void GameOver(int32_t score) = 0;
  // The player answered YES: the game is suspended, back to the main menu.
  virtual void LeaveGame() = 0;
  // The suspended game's replay so far (nothing when it is not recorded), kept beside the suspended
  // game; and read back when it is continued (null when there is none).
  virtual void KeepSuspendedReplay(const std::optional<SuspendedReplay>& replay) = 0;
  virtual const SuspendedReplay* SuspendedGameReplay() const = 0;
  // The best score of today's game on that day (yyyymmdd), or -1 when none is kept.
  virtual int32_t TodayBest(uint32_t day) const = 0;

 protected:
  ~GameMenus() = default;
};
