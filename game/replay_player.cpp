// ReplayPlayer: each action checked against the state the core is in when it comes due, so that a replay can make the
// game do only what a player could have made it do.
#include "game/replay_player.h"

#include <algorithm>

#include "persist/settings_file.h"

namespace {

// The highest level index that play reaches; completing it plays it again.
constexpr int32_t kLastPlayedLevel = 3;

}  // namespace

// Bytes come from shifting the value, not from its memory, so the machine's byte order has no
// effect. A negative value is sign-extended: -1 mixes in eight 0xFF bytes.
void HashMix(uint64_t& hash, int64_t value) {
  for (int byte = 0; byte < 8; ++byte) {
    hash ^= static_cast<uint64_t>(value >> (8 * byte)) & 0xFFu;
    hash *= 1099511628211ull;
  }
}

// A level's start is the player's action, already in the replay; whoever starts it may take its
// event at once or with the next step, so it is left out.
void GameCourse::Add(uint32_t frame, const std::vector<GameEventRecord>& events) {
  // The frame goes in once per event, ahead of it, so a step without events leaves the hash as it
  // was, and the same event one step later gives another hash.
  for (const GameEventRecord& e : events) {
    if (e.event == GameEvent::LevelStarted) {
      continue;
    }
    HashMix(hash_, frame);
    HashMix(hash_, static_cast<int64_t>(e.event));
    HashMix(hash_, e.blocks);
    HashMix(hash_, e.points);
  }
}

// Works on a copy of the course's hash, so the course can go on afterwards. The order of the
// values is part of the result: changing it, or adding one, makes the hashes in recorded replays
// fail to match.
uint64_t FieldHash(const GameCore& core, const GameCourse& course) {
  uint64_t hash = course.Hash();
  const auto mix = [&hash](int64_t value) { HashMix(hash, value); };
  for (const int32_t cell : core.Cells()) {
    mix(cell);
  }
  mix(core.CurrentState());
  mix(core.Score());
  mix(core.Lines());
  mix(static_cast<int64_t>(core.WaitingLine().size()));
  mix(core.Level());
  return hash;
}

int32_t NextLevelIndex(int32_t levelIndex) { return std::min(levelIndex + 1, kLastPlayedLevel); }

bool ReplayParameters(const ReplayRecord& replay, GameParameters& parameters) {
  // The layout is checked by range because the byte is cast to the enum below; table and variant
  // must equal their single accepted value. On false, parameters is left untouched.
  if (replay.layout > static_cast<uint8_t>(LayoutClass::Smartphone) ||
      replay.levelTable != static_cast<uint8_t>(LevelTableId::Classic) ||
      replay.variant != static_cast<uint8_t>(GameVariant::Classic)) {
    return false;
  }
  parameters.layout = static_cast<LayoutClass>(replay.layout);
  parameters.levelTable = LevelTableId::Classic;
  parameters.variant = GameVariant::Classic;
  parameters.seed = replay.seed;
  return true;
}

// Keeps a reference, not a copy: the record must outlive the player and stay unchanged while it
// plays.
ReplayPlayer::ReplayPlayer(const ReplayRecord& replay) : replay_(replay) {}

// The first reason stands and later ones are dropped. It returns false so that a caller can refuse
// and return in one statement.
bool ReplayPlayer::Refuse(const char* why) {
  if (problem_.empty()) {
    problem_ = why;
  }
  return false;
}

bool ReplayPlayer::Begin(GameCore& core) {
  GameParameters parameters;
  if (!ReplayParameters(replay_, parameters)) {
    return Refuse("its game is none that this version plays");
  }
  next_ = 0;
  frame_ = 0;
  level_ = 0;
  finished_ = false;
  course_ = GameCourse();
  core.SetCellSize(replay_.cellSize, replay_.cellSize);
  core.NewGame(parameters);
  // The recorder leaves a new game's first level start out of the actions, so it is made here.
  core.StartLevel(level_);
  return true;
}

bool ReplayPlayer::BeforeStep(GameCore& core, PlayerMove& move) {
  mutePresses_ = 0;
  if (AtEnd()) {
    return Refuse("it has played all its frames");
  }
  const std::vector<ReplayAction>& actions = replay_.actions;
  // Takes the actions stamped with this step, so they must lie in ascending frame order, as the
  // recorder appends them. With actions at frames 0, 4 and 4, step 0 takes one, steps 1 to 3 none
  // and step 4 two. An action with an earlier frame than the current one would hold next_ where it
  // is.
  for (; next_ < actions.size() && actions[next_].frame == frame_; ++next_) {
    const ReplayAction& a = actions[next_];
    switch (a.kind) {
      case ReplayAction::Hit:
        // Checked before the hit is added, so the move holds at most kMaxHits.
        if (move.hitCount == PlayerMove::kMaxHits) {
          return Refuse("more hits in one frame than the game takes");
        }
        move.AddHit(a.a, a.b);
        break;
      case ReplayAction::AskQuit:
        move.askQuit = true;
        break;
      case ReplayAction::AnswerNo:
        if (core.CurrentState() != GameCore::ConfirmQuit) {
          return Refuse("a question answered that was not asked");
        }
        core.Resume();
        break;
      case ReplayAction::LevelStart:
        if (core.CurrentState() != GameCore::LevelComplete) {
          return Refuse("a level started before the last one was complete");
        }
        // AfterStep has already moved level_ on when the last level was completed, so this starts
        // the following one.
        core.StartLevel(level_);
        break;
      case ReplayAction::Continue: {
        if (core.CurrentState() == GameCore::GameOver || core.CurrentState() == GameCore::LevelComplete) {
          return Refuse("a game continued that could not have been suspended");
        }
        // What the suspended game kept, and nothing else (blocks in the air are lost, as in play);
        // the generator draws on from where it stood.
        SettingsRecord saved;
        core.Suspend(saved);
        core.SetCellSize(a.a, a.a);
        core.ClearField();
        core.Restore(saved, core.Parameters());
        core.StartLevel(level_);
        break;
      }
      case ReplayAction::CellSize:
        core.SetCellSize(a.a, a.a);
        break;
      case ReplayAction::Mute:
        ++mutePresses_;
        break;
    }
  }
  return true;
}

// The events are hashed under the step's own number, before frame_ goes up. The recorder does it
// in the same order, and the two course hashes agree only while both do.
void ReplayPlayer::AfterStep(const FrameReport& report) {
  course_.Add(frame_, report.events);
  for (const GameEventRecord& e : report.events) {
    if (e.event == GameEvent::LevelComplete) {
      level_ = NextLevelIndex(level_);
    } else if (e.event == GameEvent::GameOver) {
      // Does not stop the playback: AtEnd goes by the recorded frame count, and the recorder
      // closes its record at GameOverShown rather than at GameOver.
      finished_ = true;
    }
  }
  ++frame_;
}

ReplayOutcome PlayReplay(const ReplayRecord& replay) {
  ReplayOutcome outcome;
  GameCore core;
  ReplayPlayer player(replay);
  bool playing = player.Begin(core);
  // Discards what the start raised; GameCourse::Add would skip a level start anyway.
  core.TakeEvents();
  while (playing && !player.AtEnd()) {
    PlayerMove move;
    playing = player.BeforeStep(core, move);
    if (playing) {
      player.AfterStep(core.Step(move));
    }
  }
  outcome.problem = player.Problem();
  if (outcome.problem.empty() && player.AtEnd()) {
    // Steps are numbered from 0, so a replay of 100 frames plays 0 to 99 and an action stamped 100
    // is never due. Looking at the last action is enough when they are in order.
    const bool actionsLeft = !replay.actions.empty() && replay.actions.back().frame >= replay.frames;
    if (actionsLeft) {
      outcome.problem = "it has actions after its last frame";
    }
  }
  outcome.score = core.Score();
  outcome.level = player.Level() + 1;
  outcome.fieldHash = FieldHash(core, player.Course());
  outcome.frames = player.Frame();
  outcome.finished = player.Finished();
  if (outcome.problem.empty()) {
    // Compared ahead of score and field, so that a wrong ending is reported as such and not as a
    // differing field.
    if (outcome.finished != replay.finished) {
      outcome.problem = replay.finished ? "it does not reach GAME OVER" : "it reaches GAME OVER before its end";
    } else if (outcome.score != replay.finalScore || outcome.fieldHash != replay.fieldHash) {
      outcome.problem = "its field differs from the one recorded";
    }
  }
  outcome.reachedEnd = outcome.problem.empty();
  return outcome;
}
