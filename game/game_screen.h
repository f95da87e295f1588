// GameScreen: the play screen around the rules: layout, drawing, sounds, input and the menus.
#pragma once

#include <cstdint>
#include <memory>

#include "game/game_core.h"
#include "game/game_layout.h"
#include "game/replay_player.h"
#include "game/replay_recorder.h"
#include "game/trouble_warning.h"
#include "platform/kit/gapi_bitmap_font.h"
#include "platform/kit/gapi_surface.h"
#include "platform/sprite_surface.h"
#include "sound/mikmod_player.h"
#include "ui/screen.h"

class GameMenus;
struct RewardPack;

// Milliseconds a held direction key waits before the cursor steps again.
constexpr uint32_t kCursorRepeatMilliseconds = 100;

// Held by value in the menu manager, which hands it its GameMenus and reaches it through StartGame
// and ContinueGame. Keys and the stylus are polled from the InputState in OnFrame, not taken from
// the element tree. The rules are the core's; this screen draws them, plays their sounds and
// turns the player's input into calls on them.
class GameScreen : public Screen {
 public:
  using enum GameCore::State;

  GameScreen();
  ~GameScreen() override;

  // The menus the screen reports to; set once by its owner before any other call.
  void SetMenus(GameMenus* menus) { menus_ = menus; }

  // Lays out for the current screen size, loads the font and the nine effects, seeds the random
  // generator from the tick count. Replaces whatever an earlier run loaded.
  void LoadResources() override;
  // On: takes the menus' reward pack, shows the mute button's state and starts the menus' level.
  void SetActive(bool on) override;
  // Silences every effect, the trouble loop included.
  void OnLeave() override;
  // Relayout if the device was turned, background, field step, rules, input, then the drawing.
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;
  // The field is never still for long enough: the game runs every frame.
  bool IsSettled(WakeTime&) override { return false; }

  // The next activation starts the first level of a new game with these parameters; day is
  // today's game's yyyymmdd (0 for another game).
  void NewGame(const GameParameters& parameters, uint32_t day = 0);
  // The next activation plays this replay back instead of a game: the player's settings, table and
  // suspended game are left alone, and GAME OVER says whether it reached the recorded field.
  void WatchReplay(const ReplayRecord& replay);
  bool Watching() const { return playback_ != nullptr; }
  // What the last replay watched came to: empty while it plays, else the words shown at its end.
  const std::wstring& ReplayVerdict() const { return replayVerdict_; }
  // What the running game has recorded: whole once it has shown GAME OVER.
  const ReplayRecorder& Recorder() const { return recorder; }
  // A new game's parameters on this device, seeded where this run's generator stands.
  GameParameters NewGameParameters() const;
  // Rebuilds the running game from the menus' suspended-game record (read again from the file).
  void RestoreGame();
  // Writes the running game into the menus' suspended-game record and saves the settings.
  void SuspendGame();
  // The program is ending while this screen shows a game in play (the question up included):
  // suspends and saves it as YES does. A finished level is saved as the next level's start.
  // Nothing happens in the menus, after GAME OVER or once the game is leaving for a menu.
  // True when a game was saved.
  bool SuspendOnClose();

  // The window has lost the focus: the frame on show is dimmed over the field and the waiting line
  // and says "PAUSED" in the menus' font, until the next frame draws the game again. Only the
  // picture changes; the game waits because no frame runs.
  void DrawPaused(CGapiSurface* target) const;

  // What the player can do; in play only OnFrame calls them (a hit through the core's step).
  void Layout();
  void Hit(int32_t column, int32_t row);
  void ToggleSound();
  void AskQuit();

  // The game as it stands, read only: what tools and tests look at.
  const GameCore& Core() const { return core; }
  // Where everything is drawn and tapped on the screen of the last layout.
  const GameLayout& Places() const { return places_; }
  // The glow over the top rows while the game is in trouble.
  const TroubleWarning& Warning() const { return troubleWarning; }

 private:
  // Tests look further in through it (tests/support/game_inside.h).
  friend struct GameScreenInside;

  GameCore core;
  int32_t layoutWidth = 0;
  std::unique_ptr<CGapiSurface> messagePanel;
  CSpriteSurface muteButton;
  wchar_t linesText[12] = {};
  wchar_t scoreText[12] = {};
  wchar_t levelText[20] = {};
  SoundEffect explodeSound;
  SoundEffect gameOverSound;
  SoundEffect troubleSound;
  int32_t cursorColumn = 7;
  int32_t cursorRow = 14;
  std::unique_ptr<CGapiBitmapFont> smallFont;
  uint32_t lastCursorMove = 0;
  int32_t confirmChoice = 0;
  // The trouble loop was started and has not been stopped since: only then is its voice ours to stop.
  bool troublePlaying = false;
  TroubleWarning troubleWarning;

  GameMenus& Menus() const { return *menus_; }
  // The menus' level started: the core's field and counters, then GET READY with its sound.
  void StartLevel();
  // What the frame's input asks for: the core's move and the screen's own part.
  struct Turn {
    PlayerMove move;
    bool toggleSound = false;
    bool askQuit = false;
    int32_t cursorColumn = 0;
    int32_t cursorRow = 0;
    bool cursorMoved = false;
    uint32_t now = 0;
  };
  Turn ReadInput() const;
  void PlayTurn(const Turn& turn);
  // The question is up: the input that asked it is taken, the answer starts at YES.
  void QuestionAsked();
  // The sounds and the menus' part of what the rules did.
  void HandleEvents(const std::vector<GameEventRecord>& events);
  void Draw(CGapiSurface* target);
  void ConfirmQuitStylus();
  void ConfirmQuitKeys();
  void StartTrouble();
  void StopTrouble();
  void Play(SoundEffect& effect);
  void PlayClick();
  void AnswerYes();
  void AnswerNo();
  void ShowMuteState();
  void SetScoreText();
  void SetLinesText();
  void DrawBlock(CGapiSurface* target, const Block& block);
  void DrawMessage(CGapiSurface* target);
  void DrawScore(CGapiSurface* target);
  void DrawButtons(CGapiSurface* target);
  // The watched replay's step (twice while a key is held); false when it has ended.
  void PlaybackFrame();
  void EndPlayback(const std::wstring& verdict);

  int32_t layoutHeight = 0;
  CSpriteSurface blockSheet;
  std::unique_ptr<CGapiSurface> scorePanel;
  CSpriteSurface quitButton;
  CSpriteSurface cursorImage;
  CSpriteSurface cursorImage2;
  int32_t cursorSize = 0;
  int32_t cursorSize2 = 0;
  RewardPack* currentPack = nullptr;
  SoundEffect newBlockSound;
  SoundEffect rowUpSound;
  SoundEffect columnMergeSound;
  SoundEffect wellDoneSound;
  SoundEffect startTroubleSound;
  SoundEffect levelStartSound;
  uint32_t confirmKeys = 0;
  GameMenus* menus_ = nullptr;
  GameLayout places_ = MakeGameLayout(0, 0, ScreenProfile::k240x320, false, LoadedSizes{});
  // What the running game has done so far.
  ReplayRecorder recorder;
  // The replay being watched, and its player.
  std::unique_ptr<ReplayRecord> watched_;
  std::unique_ptr<ReplayPlayer> playback_;
  std::wstring replayVerdict_;
  int32_t verdictFrames_ = 0;
  // The layout's cell size: the field is drawn at it, whatever cells a watched replay plays at.
  int32_t cellSize_ = 16;
};
