// GameScreen: the play screen: the field and its blocks, the rules of play, levels and score.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/block.h"
#include "game/game_random.h"
#include "game/trouble_warning.h"
#include "platform/kit/gapi_bitmap_font.h"
#include "platform/kit/gapi_surface.h"
#include "platform/sprite_surface.h"
#include "sound/mikmod_player.h"
#include "ui/screen.h"

class MenuManager;
struct RewardPack;

// Each block belongs to exactly one list, which owns it.
using BlockList = std::vector<std::unique_ptr<Block>>;

constexpr int32_t kWaitingLineLength = 15;
// Frames of "GET READY" and of "GAME OVER".
constexpr int32_t kMessageFrames = 36;
// Milliseconds a held direction key waits before the cursor steps again.
constexpr uint32_t kCursorRepeatMilliseconds = 100;

// Held by value in the menu manager, which reaches it through StartGame and ContinueGame.
// Keys and the stylus are polled from the InputState in OnFrame, not taken from the element tree.
class GameScreen : public Screen {
 public:
  enum GameState : int32_t {
    GetReady = 0,
    Playing = 1,
    LineRising = 2,
    Merging = 3,
    GameOver = 4,
    LevelComplete = 5,
    ConfirmQuit = 7,
  };

  GameScreen();
  ~GameScreen() override;

  // Lays out for the current screen size, loads the font and the nine effects, seeds the random
  // generator from the tick count. Replaces whatever an earlier run loaded.
  void LoadResources() override;
  // On: takes the manager's reward pack, shows the mute button's state and starts the manager's level.
  void SetActive(bool on) override;
  // Silences every effect, the trouble loop included.
  void OnLeave() override;
  // Relayout if the device was turned, background, field step, rules, then the drawing.
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;

  // Rebuilds the running game from the manager's suspended-game record (read again from the file).
  void RestoreGame();
  // Writes the running game into the manager's suspended-game record and saves the settings.
  void SuspendGame();
  // The program is ending while this screen shows a game in play (the question up included):
  // suspends and saves it as YES does. A finished level is saved as the next level's start.
  // Nothing happens in the menus, after GAME OVER or once the game is leaving for a menu.
  // True when a game was saved.
  bool SuspendOnClose();

  // The rules. Public so that tests can drive them; in play only OnFrame calls them.
  void Layout();
  void StartLevel(int32_t levelIndex);
  void EnterState(int32_t newState);
  void Hit(int32_t column, int32_t row);
  void ToggleSound();
  void AskQuit();
  // One frame of rules for the current state, after the field has been stepped.
  void RulesStep(bool allAtRest);
  // The field operations.
  void ClearField();
  bool StepField();
  void RescaleAllBlocks();
  // The blocks of the waiting line as the suspended game writes them: "count," then six numbers
  // per block, each followed by a comma.
  std::wstring WaitingLineText() const;
  // Reads such a text into newBlocks: at most 15 blocks, each resting, colours outside 0 to 3 read as 0.
  void ReadWaitingLine(const std::wstring& text);

  int32_t layoutWidth = 0;
  int32_t layoutHeight = 0;
  int32_t state = GetReady;
  Grid grid;
  CSpriteSurface blockSheet;
  std::unique_ptr<CGapiSurface> scorePanel;
  std::unique_ptr<CGapiSurface> messagePanel;
  CSpriteSurface quitButton;
  CSpriteSurface muteButton;
  CSpriteSurface cursorImage;
  CSpriteSurface cursorImage2;
  int32_t cursorSize = 0;
  int32_t cursorSize2 = 0;
  BlockList fieldBlocks;
  BlockList newBlocks;
  BlockList flyingBlocks;
  int32_t stateIndex = 0;
  int32_t nextLineIndex = 0;
  int32_t lines = 0;
  int32_t score = 0;
  int32_t nextLineTimeout = 1;
  wchar_t linesText[12] = {};
  wchar_t scoreText[12] = {};
  wchar_t levelText[20] = {};
  RewardPack* currentPack = nullptr;
  SoundEffect newBlockSound;
  SoundEffect explodeSound;
  SoundEffect gameOverSound;
  SoundEffect rowUpSound;
  SoundEffect columnMergeSound;
  SoundEffect wellDoneSound;
  SoundEffect startTroubleSound;
  SoundEffect troubleSound;
  SoundEffect levelStartSound;
  bool inTrouble = false;
  int32_t cursorColumn = 7;
  int32_t cursorRow = 14;
  int32_t cellWidth = 16;
  int32_t cellHeight = 16;
  int32_t fieldX = 0;
  int32_t fieldY = 0;
  int32_t buttonWidth = 16;
  int32_t buttonHeight = 16;
  bool restored = false;
  std::unique_ptr<CGapiBitmapFont> smallFont;
  uint32_t lastCursorMove = 0;
  int32_t confirmChoice = 0;
  uint32_t confirmKeys = 0;

  GameRandom random;
  // The trouble loop was started and has not been stopped since: only then is its voice ours to stop.
  bool troublePlaying = false;
  TroubleWarning troubleWarning;

 private:
  MenuManager& Manager() const;
  void PlayingStep(bool allAtRest);
  void ConfirmQuitStylus();
  void ConfirmQuitKeys();
  bool StartColumnMerge();
  void HandleInput();
  void AddNewBlock();
  void RiseLine();
  void StartTrouble();
  void StopTrouble();
  void Play(SoundEffect& effect);
  void PlayClick();
  void AnswerYes();
  void AnswerNo();
  void ShowMuteState();
  void SetScoreText();
  void SetLinesText();
  void StepFlyingBlocks(CGapiSurface* target);
  void DrawBlock(CGapiSurface* target, const Block& block);
  void DrawMessage(CGapiSurface* target);
  void DrawScore(CGapiSurface* target);
  void DrawButtons(CGapiSurface* target);
  Block* FieldBlockAt(int32_t column, int32_t row) const;
  std::unique_ptr<Block> TakeFieldBlock(const Block* block);
};
