// GameCore: the rules of one game (the field and its blocks, the waiting line, levels and the score) with no pictures,
// sounds, menus or host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/block.h"
#include "game/game_parameters.h"
#include "game/game_random.h"
#include "persist/settings_file.h"
#include "persist/suspended_game.h"

// Each block belongs to exactly one list, which owns it.
using BlockList = std::vector<std::unique_ptr<Block>>;

constexpr int32_t kWaitingLineLength = 15;
// Frames of "GET READY" and of "GAME OVER".
constexpr int32_t kMessageFrames = 36;

// What the rules did, in the order they did it. The game screen plays the sounds, tells the menus
// and takes the input that each one calls for.
enum class GameEvent : int32_t {
  LevelStarted,    // GET READY shows
  PlayBegins,      // GET READY is over; input made during it is to be forgotten
  Exploded,        // a group of blocks went off for points
  ColumnMerge,     // columns slide together toward the middle
  NewBlock,        // a block joined the waiting line
  LineRising,      // the full waiting line starts to rise into the field
  LineRisen,       // ... and has risen: one line less to go
  TroubleStarted,  // the stack reached the trouble row
  TroubleOver,     // the stack stands below it, or play can no longer be in trouble
  LevelComplete,   // WELL DONE: the field flies off
  LevelFlownOff,   // the last block has flown off: the next level may start
  GameOver,        // a block rests in the top row
  GameOverShown,   // GAME OVER has shown its frames
};

struct GameEventRecord {
  GameEvent event;
  int32_t blocks = 0;  // Exploded: how many
  int32_t points = 0;  // Exploded: what they scored
};

// What the player does in one frame, in the core's terms: groups hit (at the cursor by a key, under
// the stylus), then the quit question asked. A frame whose input is not the player's plays none of it.
struct PlayerMove {
  struct Cell {
    int32_t column;
    int32_t row;
  };
  static constexpr int32_t kMaxHits = 2;
  Cell hits[kMaxHits] = {};
  int32_t hitCount = 0;
  bool askQuit = false;

  void AddHit(int32_t column, int32_t row) {
    if (hitCount < kMaxHits) {
      hits[hitCount++] = Cell{column, row};
    }
  }
};

// One frame's outcome.
struct FrameReport {
  // The frame's input was the player's (play, with no rule ending the frame early): the move was played.
  bool movePlayed = false;
  // What happened since the last report or TakeEvents, in order.
  std::vector<GameEventRecord> events;
};

class GameCore {
 public:
  enum State : int32_t {
    GetReady = 0,
    Playing = 1,
    LineRising = 2,
    Merging = 3,
    GameOver = 4,
    LevelComplete = 5,
    ConfirmQuit = 7,
  };

  GameCore();

  // The cell size of the current layout; every block is snapped to its cell at the new size.
  void SetCellSize(int32_t width, int32_t height);
  // The generator a game started from the menu takes its seed from.
  void SeedRandom(uint32_t seed) { random.Seed(seed); }
  // A new game from its parameters: the score 0, and with the next StartLevel its first level,
  // the generator set to the seed.
  void NewGame(const GameParameters& parameters);
  // Level levelIndex of the running game: the field and counters from the game's level table,
  // unless a restored game is waiting to be played on; then GET READY. The level's points count
  // on levelIndex until the next level starts.
  void StartLevel(int32_t levelIndex);
  // One whole frame: the field's blocks move, the state's rules run (the waiting line and the
  // level's timers among them), the move is played when the input is the player's, then the flying
  // blocks move. Reports what happened.
  FrameReport Step(const PlayerMove& move);
  // The group of three or more at (column, row) explodes; anything else does nothing. A step plays
  // the hits of its move through this.
  void Hit(int32_t column, int32_t row);
  // The quit question is asked, and answered NO.
  void AskQuit();
  void Resume();
  void ClearField();

  // The running game, its parameters included, into the record's suspended-game part, and back.
  // The restored field is built at the current cell size; its level starts with the next
  // StartLevel. A record saved before games had parameters plays on with the given ones.
  void Suspend(SettingsRecord& record) const;
  void Restore(const SettingsRecord& record, const GameParameters& unsaved);
  // What a suspended game of these rules can hold: the data file reads no other (persist/suspended_game.h).
  static const SuspendedGameRules& SuspendRules();
  // The game's parameters, and where its generator stands now (the seed of a game that follows on).
  const GameParameters& Parameters() const { return parameters_; }
  uint64_t RandomState() const { return random.State(); }
  // The generator set back to where a suspended game's stood, so that the continued game gets the
  // blocks it would have had (the suspended game's text does not keep it; its replay does).
  void SetRandomState(uint64_t randomState) { random.SetState(randomState); }
  // A game has been started or restored since the core was made.
  bool HasGame() const { return hasGame_; }
  // The waiting line as the suspended game writes it, and read back (none unless it is in that form).
  std::wstring WaitingLineText() const;
  void ReadWaitingLine(const std::wstring& text);

  // What happened since the last call, in order.
  std::vector<GameEventRecord> TakeEvents();

  // The read-only view: what the screen draws, what tools and tests look at.
  int32_t CurrentState() const { return state; }
  const Grid& Cells() const { return grid; }
  const BlockList& FieldBlocks() const { return fieldBlocks; }
  const BlockList& WaitingLine() const { return newBlocks; }
  const BlockList& FlyingBlocks() const { return flyingBlocks; }
  int32_t Lines() const { return lines; }
  int32_t Score() const { return score; }
  bool InTrouble() const { return inTrouble; }
  int32_t Level() const { return level; }
  int32_t CellWidth() const { return cellWidth; }
  int32_t CellHeight() const { return cellHeight; }
  // A restored game waits for its level to start.
  bool Restored() const { return restored; }

 private:
  // Tests set up the fields they need through it (tests/support/game_inside.h).
  friend struct GameCoreInside;

  void Report(GameEvent event, int32_t blocks = 0, int32_t points = 0);
  void EnterState(int32_t newState);
  // One frame of motion for the field's blocks; true when every one of them is at rest.
  bool StepField();
  // One frame of rules for the current state, after the field has been stepped. True when the
  // frame's input is the player's: in Playing, once no rule has ended the frame early.
  bool RulesStep(bool allAtRest);
  // One frame of the flying blocks; those whose flight ends are gone afterwards.
  void StepFlyingBlocks();
  bool PlayingStep(bool allAtRest);
  bool StartColumnMerge();
  void AddNewBlock();
  void RiseLine();
  std::unique_ptr<Block> NewBlock();
  Block* FieldBlockAt(int32_t column, int32_t row) const;
  std::unique_ptr<Block> TakeFieldBlock(const Block* block);

  int32_t state = GetReady;
  int32_t stateIndex = 0;
  Grid grid;
  BlockList fieldBlocks;
  BlockList newBlocks;
  BlockList flyingBlocks;
  int32_t nextLineIndex = 0;
  int32_t lines = 0;
  int32_t score = 0;
  int32_t nextLineTimeout = 1;
  bool inTrouble = false;
  // The level index the points are counted on.
  int32_t level = 0;
  int32_t cellWidth = 16;
  int32_t cellHeight = 16;
  bool restored = false;
  GameRandom random;
  std::vector<GameEventRecord> events_;
  GameParameters parameters_;
  bool hasGame_ = false;
  bool seedPending_ = false;
};
