// Replays played through the rules core: a scripted game plays back to its own end, a moved action shows, and what no
// player could have done is refused.
#include "game/replay_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "game/today_game.h"
#include "tests/game_core/scripted_game.h"

namespace {

using game_test::PlayScriptedGame;
using game_test::ScriptedGame;

// Every kind of action, in a game long enough to complete levels.
ScriptedGame FullScript() {
  ScriptedGame s;
  s.seed = TodaySeed(20261221);
  s.askQuitAt = 300;
  s.turnAt = 900;
  s.continueAt = 1500;
  return s;
}

bool HasAction(const ReplayRecord& r, ReplayAction::Kind kind) {
  for (const ReplayAction& a : r.actions) {
    if (a.kind == kind) {
      return true;
    }
  }
  return false;
}

TEST(ReplayPlayer, AScriptedGamePlaysBackToItsOwnEndThroughItsBinaryForm) {
  for (const uint8_t layout : {0, 1}) {
    ScriptedGame script = FullScript();
    script.layout = layout;
    const ReplayRecord recorded = PlayScriptedGame(script);
    for (const ReplayAction::Kind kind : {ReplayAction::Hit, ReplayAction::AskQuit, ReplayAction::AnswerNo,
                                          ReplayAction::LevelStart, ReplayAction::Continue, ReplayAction::CellSize}) {
      ASSERT_TRUE(HasAction(recorded, kind)) << "the script leaves out action " << static_cast<int>(kind);
    }
    ReplayRecord decoded;
    ASSERT_EQ(DecodeReplay(EncodeReplay(recorded), decoded), ReplayDecodeResult::Ok);
    const ReplayOutcome outcome = PlayReplay(decoded);
    EXPECT_TRUE(outcome.reachedEnd) << outcome.problem;
    EXPECT_EQ(outcome.score, recorded.finalScore);
    EXPECT_EQ(outcome.fieldHash, recorded.fieldHash);
    EXPECT_EQ(outcome.frames, recorded.frames);
    EXPECT_EQ(outcome.finished, recorded.finished);
    EXPECT_GT(outcome.score, 1000);
    // Each level started by the player followed a completed one; the fourth level repeats.
    const auto levelStarts = std::count_if(recorded.actions.begin(), recorded.actions.end(),
                                           [](const ReplayAction& a) { return a.kind == ReplayAction::LevelStart; });
    EXPECT_EQ(outcome.level, std::min<int32_t>(1 + static_cast<int32_t>(levelStarts), 4));
    EXPECT_GT(outcome.level, 1);
  }
}

TEST(ReplayPlayer, OneActionMovedAFrameIsToldApart) {
  const ReplayRecord recorded = PlayScriptedGame(FullScript());
  int moved = 0;
  // Each of the first hits one frame later: the field differs, or the move cannot be made then.
  for (size_t i = 0; i < recorded.actions.size() && moved < 5; ++i) {
    if (recorded.actions[i].kind != ReplayAction::Hit) {
      continue;
    }
    ReplayRecord tampered = recorded;
    if (i + 1 < tampered.actions.size() && tampered.actions[i + 1].frame <= tampered.actions[i].frame + 1) {
      continue;
    }
    ++tampered.actions[i].frame;
    ++moved;
    const ReplayOutcome outcome = PlayReplay(tampered);
    EXPECT_FALSE(outcome.reachedEnd) << "hit " << i;
    EXPECT_FALSE(outcome.problem.empty());
  }
  EXPECT_EQ(moved, 5);
}

TEST(ReplayPlayer, RefusesWhatNoPlayerCouldHaveDone) {
  // A slower player, whose game ends.
  ScriptedGame script = FullScript();
  script.hitEvery = 5;
  script.maxFrames = kMaxReplayFrames;
  const ReplayRecord recorded = PlayScriptedGame(script);
  struct Case {
    const char* what;
    void (*spoil)(ReplayRecord&);
  };
  const Case cases[] = {
      {"an unknown layout", [](ReplayRecord& r) { r.layout = 2; }},
      {"an unknown variant", [](ReplayRecord& r) { r.variant = 1; }},
      {"NO with no question",
       [](ReplayRecord& r) {
         r.actions.insert(r.actions.begin(), {50, ReplayAction::AnswerNo});
       }},
      {"a level started in play",
       [](ReplayRecord& r) {
         r.actions.insert(r.actions.begin(), {50, ReplayAction::LevelStart});
       }},
      {"three hits in a frame",
       [](ReplayRecord& r) {
         const ReplayAction hit{60, ReplayAction::Hit, 1, 14};
         r.actions.insert(r.actions.begin(), {hit, hit, hit});
       }},
      {"a continue after GAME OVER",
       [](ReplayRecord& r) {
         r.actions.push_back({r.frames - 1, ReplayAction::Continue, 16});
       }},
      {"an action after the end",
       [](ReplayRecord& r) {
         r.actions.push_back({r.frames, ReplayAction::Mute});
       }},
      {"a longer game than it plays", [](ReplayRecord& r) { r.frames -= 40; }},
      {"another score", [](ReplayRecord& r) { r.finalScore += 1; }},
      {"another seed", [](ReplayRecord& r) { r.seed = TodaySeed(20261222); }},
  };
  ASSERT_TRUE(recorded.finished) << "the script's game must end in GAME OVER";
  for (const Case& c : cases) {
    ReplayRecord r = recorded;
    c.spoil(r);
    const ReplayOutcome outcome = PlayReplay(r);
    EXPECT_FALSE(outcome.reachedEnd) << c.what;
    EXPECT_FALSE(outcome.problem.empty()) << c.what;
  }
}

// The replay files were written by the native build; every edition that runs this test (native,
// sanitized, the web build under node) must reach the field and score they recorded. The short one
// is also watched on the page in Chromium (tests/web/browser_test.py).
TEST(ReplayPlayer, AReplayFileFromAnotherEditionReachesItsRecordedField) {
  ScriptedGame shortGame = FullScript();
  shortGame.maxFrames = 480;
  const struct {
    const char* name;
    ScriptedGame script;
  } files[] = {{"today_20261221.replay", FullScript()}, {"short_20261221.replay", shortGame}};
  for (const auto& file : files) {
    const std::string path = std::string(TESSAROCK_CORE_REPLAY_DIR) + "/" + file.name;
    if (std::getenv("TESSAROCK_RECORD_REPLAYS") != nullptr) {
      std::ofstream(path, std::ios::binary) << EncodeReplay(PlayScriptedGame(file.script));
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReplayRecord replay;
    ASSERT_EQ(DecodeReplay(bytes, replay), ReplayDecodeResult::Ok) << path;
    const ReplayOutcome outcome = PlayReplay(replay);
    EXPECT_TRUE(outcome.reachedEnd) << file.name << ": " << outcome.problem;
    std::printf("replay %s: %zu bytes, %u frames, score %d, field hash %016llx\n", file.name, bytes.size(),
                outcome.frames, outcome.score, static_cast<unsigned long long>(outcome.fieldHash));
  }
}

}  // namespace
