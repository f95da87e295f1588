// ReplayRecorder: actions stamped with the number of steps played so far, so the player meets them exactly where the
// game did.
#include "game/replay_recorder.h"

// Starts an empty record and a fresh course, dropping whatever was recorded before.
void ReplayRecorder::Begin(const GameParameters& parameters, int32_t cellSize, uint32_t day) {
  replay_ = ReplayRecord{};
  replay_.gameVersion = TESSAROCK_VERSION;
  replay_.layout = static_cast<uint8_t>(parameters.layout);
  replay_.levelTable = static_cast<uint8_t>(parameters.levelTable);
  replay_.variant = static_cast<uint8_t>(parameters.variant);
  replay_.seed = parameters.seed;
  replay_.day = day;
  replay_.cellSize = static_cast<uint8_t>(cellSize);
  course_ = GameCourse();
  cellSize_ = cellSize;
  firstLevelPending_ = true;
  // The size is stored in one byte, where 300 would become 44; outside 1 to 64 nothing is
  // recorded, so a cut value is not played back.
  recording_ = cellSize >= 1 && cellSize <= 64;
}

void ReplayRecorder::Add(ReplayAction::Kind kind, uint8_t a, uint8_t b) {
  if (!recording_ || replay_.finished) {
    return;
  }
  if (replay_.actions.size() >= kMaxReplayActions) {
    // Refused, not cut: a replay that stops short would not play back to the game's end.
    recording_ = false;
    return;
  }
  // The stamp is the count of finished steps, which is also the number of the step to come: after
  // 10 steps it is 10, the player's frame_ before its eleventh.
  replay_.actions.push_back(ReplayAction{replay_.frames, kind, a, b});
}

void ReplayRecorder::CellSize(int32_t size) {
  if (size == cellSize_) {
    return;
  }
  cellSize_ = size;
  Add(ReplayAction::CellSize, static_cast<uint8_t>(size));
}

// A new game's first start adds nothing, since ReplayPlayer::Begin makes it. Later starts add
// LevelStart, and a restored game adds Continue with the cell size it goes on at.
void ReplayRecorder::LevelStarted(bool restored, int32_t cellSize) {
  if (firstLevelPending_ && !restored) {
    firstLevelPending_ = false;
    return;
  }
  firstLevelPending_ = false;
  if (restored) {
    cellSize_ = cellSize;
    Add(ReplayAction::Continue, static_cast<uint8_t>(cellSize));
  } else {
    Add(ReplayAction::LevelStart);
  }
}

void ReplayRecorder::AnswerNo() { Add(ReplayAction::AnswerNo); }

void ReplayRecorder::Mute() { Add(ReplayAction::Mute); }

void ReplayRecorder::Stepped(const PlayerMove& move, const FrameReport& report, const GameCore& core) {
  if (!recording_ || replay_.finished) {
    return;
  }
  // A move the core did not play leaves no actions, but its step still counts and its events are
  // still hashed.
  if (report.movePlayed) {
    for (int32_t i = 0; i < move.hitCount; ++i) {
      const PlayerMove::Cell& hit = move.hits[i];
      // A tap beside the field hits nothing, and is none of the game's.
      if (hit.column >= 0 && hit.column < kFieldColumns && hit.row >= 0 && hit.row < kFieldRows) {
        Add(ReplayAction::Hit, static_cast<uint8_t>(hit.column), static_cast<uint8_t>(hit.row));
      }
    }
    if (move.askQuit) {
      Add(ReplayAction::AskQuit);
    }
  }
  course_.Add(replay_.frames, report.events);
  // Comes after the hits, the question and the course, which all need this step's own number.
  ++replay_.frames;
  if (replay_.frames >= kMaxReplayFrames) {
    recording_ = false;
    return;
  }
  for (const GameEventRecord& e : report.events) {
    if (e.event == GameEvent::GameOverShown) {
      // The frame count and the course already include this step, just as the player's do when
      // PlayReplay takes its hash after the last one.
      replay_.finished = true;
      replay_.finalScore = core.Score();
      replay_.fieldHash = FieldHash(core, course_);
    }
  }
}

// Leaves out the course, state, waiting line and level that FieldHash includes: it tells whether a
// restored core holds the same grid, score and lines.
uint64_t ReplayRecorder::FieldCheck(const GameCore& core) {
  uint64_t hash = kHashStart;
  const auto mix = [&hash](int64_t value) { HashMix(hash, value); };
  for (const int32_t cell : core.Cells()) {
    mix(cell);
  }
  mix(core.Score());
  mix(core.Lines());
  return hash;
}

std::optional<SuspendedReplay> ReplayRecorder::Suspend(const GameCore& core) const {
  if (!recording_ || replay_.finished) {
    return std::nullopt;
  }
  SuspendedReplay s;
  s.replay = replay_;
  // Set in the copy alone; the running record gets its final score at GAME OVER, and Resume sets
  // this one back to 0.
  s.replay.finalScore = core.Score();
  s.randomState = core.RandomState();
  s.courseHash = course_.Hash();
  s.fieldCheck = FieldCheck(core);
  return s;
}

// The core must be restored already, as its field and parameters are compared with the suspended
// ones. Recording is switched off first, so each early return leaves the game playable but
// unrecorded.
void ReplayRecorder::Resume(const SuspendedReplay* suspended, GameCore& core) {
  recording_ = false;
  // Unrecorded, a continued game is still the day's game it was.
  replay_ = ReplayRecord{};
  replay_.day = suspended != nullptr ? suspended->replay.day : 0;
  if (suspended == nullptr || suspended->replay.finished || FieldCheck(core) != suspended->fieldCheck) {
    return;
  }
  GameParameters parameters;
  if (!ReplayParameters(suspended->replay, parameters) || !(parameters == core.Parameters())) {
    return;
  }
  replay_ = suspended->replay;
  replay_.finalScore = 0;
  course_ = GameCourse(suspended->courseHash);
  // The generator goes on from where it stood at the suspension, as it does in the player's
  // Continue; otherwise the blocks drawn from here on would differ in the replay.
  core.SetRandomState(suspended->randomState);
  cellSize_ = core.CellWidth();
  firstLevelPending_ = false;
  recording_ = true;
}
