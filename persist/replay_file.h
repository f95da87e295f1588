// A recorded game (its parameters, the game's version, what the player did frame by frame and where it ended) and its
// compact binary form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One thing the player did, in the core's terms, before the core's step of `frame` (the steps are
// counted from the game's start; the moves of a step are played in it).
struct ReplayAction {
  enum Kind : uint8_t {
    Hit = 0,         // a cell hit: column a, row b (played in the step of `frame`)
    AskQuit = 1,     // the quit question asked (played in the step of `frame`)
    AnswerNo = 2,    // the question answered NO: play goes on
    LevelStart = 3,  // the next level's field built, after WELL DONE
    Continue = 4,    // the game was suspended here and continued later, with cells a pixels square
    CellSize = 5,    // the device turned: cells are now a pixels square
    Mute = 6,        // the mute button pressed (no part of the rules)
  };
  static constexpr uint8_t kKindCount = 7;

  uint32_t frame = 0;
  Kind kind = Hit;
  uint8_t a = 0;
  uint8_t b = 0;

  bool operator==(const ReplayAction&) const = default;
};

// The parameters are numbers as the game numbers them; the codec checks only that they fit.
struct ReplayRecord {
  static constexpr size_t kVersionLength = 32;  // at most, printable ASCII

  std::string gameVersion;
  uint8_t layout = 0;
  uint8_t levelTable = 0;
  uint8_t variant = 0;
  uint64_t seed = 0;
  // Today's game: the UTC day it belongs to as yyyymmdd; 0 for any other game.
  uint32_t day = 0;
  uint8_t cellSize = 16;  // at the start
  // In the order they were done; frames never go back.
  std::vector<ReplayAction> actions;
  // Where the recording ended: the steps played, whether that was GAME OVER, and what the field held.
  uint32_t frames = 0;
  bool finished = false;
  int32_t finalScore = 0;
  uint64_t fieldHash = 0;

  bool operator==(const ReplayRecord&) const = default;
};

// No real game comes near these: a day of play at 24 frames a second, and more actions than a
// player can make in it. A longer recording is refused, never cut.
constexpr uint32_t kMaxReplayFrames = 24u * 60u * 60u * 24u;
constexpr uint32_t kMaxReplayActions = 1u << 20;
// The most bytes a replay within the caps can take, for readers that cap what they read.
constexpr size_t kMaxReplayBytes = 64 + ReplayRecord::kVersionLength + size_t{kMaxReplayActions} * 8;

enum class ReplayDecodeResult {
  Ok,
  NotAReplay,   // no replay's mark at the start
  NewerFormat,  // written by a later version of the game
  Corrupt,      // cut short, trailing bytes, or a value out of range
  TooLong,      // over a cap
};

// Words for a player ("not a Tessarock replay", ...).
const char* ReplayDecodeMessage(ReplayDecodeResult result);

// Empty when the record is over a cap or does not fit the form (then it must not be kept).
std::string EncodeReplay(const ReplayRecord& replay);
// Only Ok fills the record; anything else leaves it as it was.
ReplayDecodeResult DecodeReplay(std::string_view bytes, ReplayRecord& replay);
