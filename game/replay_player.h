// ReplayPlayer: a recorded game played through the rules core, action by action and step by step, with no drawing and
// no host; PlayReplay plays one whole and says where it ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_core.h"
#include "game/game_parameters.h"
#include "persist/replay_file.h"

// FNV-1a, a value's eight bytes from the lowest, the hash every check of a game's course and field
// uses: the same number on every edition.
constexpr uint64_t kHashStart = 1469598103934665603ull;
void HashMix(uint64_t& hash, int64_t value);

// The course of a game: every event of the rules with the step it came in, so that the same field
// reached by other moves or at other times is told apart.
class GameCourse {
 public:
  GameCourse() = default;
  // A course that went on this far already (a suspended game's).
  explicit GameCourse(uint64_t hash) : hash_(hash) {}
  void Add(uint32_t frame, const std::vector<GameEventRecord>& events);
  uint64_t Hash() const { return hash_; }

 private:
  uint64_t hash_ = kHashStart;
};

// What a game has come to, the same number on every edition: FNV-1a over the grid, the state, the
// score, the lines, the waiting line's length and the level, after the course that led there.
uint64_t FieldHash(const GameCore& core, const GameCourse& course);

// The level after a completed one: play climbs to the fourth level, which then repeats.
int32_t NextLevelIndex(int32_t levelIndex);

// The recorded parameters as the game's values; false when one is none of them.
bool ReplayParameters(const ReplayRecord& replay, GameParameters& parameters);

// Drives one core through a replay. The caller steps the core with the move BeforeStep gives and
// hands the report to AfterStep; the screen does so while it draws, PlayReplay without drawing.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const ReplayRecord& replay);

  // The new game on the core at the replay's parameters and cell size, its first level started.
  // False (with Problem) when the replay's parameters are none of the game's.
  bool Begin(GameCore& core);
  // The actions due before this step that are not moves (a level built, the question answered, a
  // turn of the device, a continue) done on the core, and the step's move. False, with Problem,
  // when the replay asks for what the game could not have done then, or has played its frames.
  bool BeforeStep(GameCore& core, PlayerMove& move);
  void AfterStep(const FrameReport& report);

  uint32_t Frame() const { return frame_; }
  bool AtEnd() const { return frame_ >= replay_.frames; }
  // GAME OVER was reached.
  bool Finished() const { return finished_; }
  const GameCourse& Course() const { return course_; }
  // The level being played.
  int32_t Level() const { return level_; }
  // Only the mute presses of the step just taken: they belong to the sound, not to the rules.
  int32_t MutePresses() const { return mutePresses_; }
  const std::string& Problem() const { return problem_; }
  const ReplayRecord& Replay() const { return replay_; }

 private:
  bool Refuse(const char* why);

  const ReplayRecord& replay_;
  size_t next_ = 0;
  uint32_t frame_ = 0;
  int32_t level_ = 0;
  bool finished_ = false;
  GameCourse course_;
  int32_t mutePresses_ = 0;
  std::string problem_;
};

// Where a replay played through the core ended.
struct ReplayOutcome {
  int32_t score = 0;
  // The level the game came to, as the screen shows it: 1 is the first (play climbs to 4, which repeats).
  int32_t level = 0;
  uint64_t fieldHash = 0;
  uint32_t frames = 0;    // steps played
  bool finished = false;  // GAME OVER was reached
  // It played to its recorded end, every action one the game could take, and ended as recorded:
  // GAME OVER or not, the same score and the same field.
  bool reachedEnd = false;
  std::string problem;  // why not, in words
};

ReplayOutcome PlayReplay(const ReplayRecord& replay);
