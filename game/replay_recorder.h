// ReplayRecorder: what the player does in a game, as the core's actions by step, written down while the game is played.
#pragma once

#include <cstdint>

#include "game/game_core.h"
#include "game/game_parameters.h"
#include "game/replay_player.h"
#include "persist/replay_file.h"
#include "persist/replay_store.h"

// The screen tells the recorder each thing it does to the core, in the order it does them; the
// replay then plays back through ReplayPlayer to the same field. A game that cannot be recorded
// whole (one continued without its replay so far, one past the caps) is not recorded at all.
class ReplayRecorder {
 public:
  // A new game: recording starts at its first step, with cells of this size. day: today's game's
  // yyyymmdd, 0 for another game.
  void Begin(const GameParameters& parameters, int32_t cellSize, uint32_t day);
  // No replay for this game.
  void Drop() { recording_ = false; }
  bool Recording() const { return recording_; }

  // The cells' size now (the device may have turned); nothing when it is the size it was.
  void CellSize(int32_t size);
  // A level was started: the game's first, the next after WELL DONE, or a continued game's.
  void LevelStarted(bool restored, int32_t cellSize);
  void AnswerNo();
  void Mute();
  // One step of the core with the move it was given. GAME OVER's last frame ends the replay.
  void Stepped(const PlayerMove& move, const FrameReport& report, const GameCore& core);
  // The replay is whole: the game has shown GAME OVER.
  bool Ended() const { return recording_ && replay_.finished; }
  const ReplayRecord& Replay() const { return replay_; }
  uint32_t Day() const { return replay_.day; }

  // The game is being suspended: its replay so far, or nothing when it is not recorded.
  std::optional<SuspendedReplay> Suspend(const GameCore& core) const;
  // The suspended game was restored into the core: recording goes on from the replay so far when
  // that is this game, and the generator is set back to where it stood, so that a continued game
  // gets the blocks it would have had. Otherwise the continued game is not recorded.
  void Resume(const SuspendedReplay* suspended, GameCore& core);

  // The grid, score and lines: what a suspended game keeps of the field.
  static uint64_t FieldCheck(const GameCore& core);

 private:
  void Add(ReplayAction::Kind kind, uint8_t a = 0, uint8_t b = 0);

  ReplayRecord replay_;
  GameCourse course_;
  bool recording_ = false;
  bool firstLevelPending_ = false;
  int32_t cellSize_ = 0;
};
