// Replays as regression tests: games the soak players recorded, played back frame for frame against their hashes and
// score.
#include "tests/game/game_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

using game_test::GameDevice;
using game_test::GameFixture;
using game_test::GameReplay;
using game_test::ReplayEvent;

class ReplayTest : public GameFixture {
 protected:
  explicit ReplayTest(GameDevice device) : GameFixture(device) {}

  // Rebuilds the game from the recorded seed, then for each hash applies that frame's events, runs
  // one manager frame and compares the rules' state. The fatal checks leave at the first mismatch,
  // as later frames would only repeat it.
  void Play(const char* name) {
    GameReplay replay;
    std::ifstream in(std::string(TESSAROCK_REPLAY_DIR) + "/" + name);
    ASSERT_TRUE(in.is_open()) << name;
    ASSERT_TRUE(game_test::ReadReplay(in, replay)) << name;
    // The fixture has already built the device when the file is read, so the recorded size can
    // only be compared, not applied.
    ASSERT_EQ(replay.width, device_.ScreenWidth());
    ASSERT_EQ(replay.height, device_.ScreenHeight());
    ASSERT_FALSE(replay.frameHashes.empty());
    // Runs one manager frame of its own to enter the game, so hash 0 belongs to the frame after
    // that one.
    LoadAndStart(0, replay.seed);

    int turns = 0;
    int continues = 0;
    size_t next = 0;
    for (size_t f = 0; f < replay.frameHashes.size(); ++f) {
      // Events must be listed in frame order: with frames 9, 5 in the list, next would stay at the
      // 5 for good and no later event would be applied.
      for (; next < replay.events.size() && replay.events[next].frame == static_cast<int64_t>(f); ++next) {
        const ReplayEvent& e = replay.events[next];
        switch (e.kind) {
          case ReplayEvent::Turn:
            SetScreen(e.width, e.height);
            ++turns;
            break;
          case ReplayEvent::Start:
            menus_->StartGame(e.level);
            break;
          case ReplayEvent::Continue:
            menus_->ContinueGame(e.level);
            ++continues;
            break;
          default:
            // Replaces the whole input state at once, bypassing the stylus recording. A frame
            // without an input event starts with whatever the frame before left there.
            TheInputState() = e.input;
            break;
        }
      }
      ManagerFrame();
      ASSERT_EQ(game_test::RulesHash(*menus_), replay.frameHashes[f])
          << name << ": the game went another way in frame " << f << " (state " << core().state << ", score "
          << core().score
          << "); a deliberate change of behaviour records them again with "
             "TESSAROCK_RECORD_REPLAYS=tests/game/replays build/tests/game/game_tests --gtest_filter='*Soak*'";
    }
    EXPECT_EQ(core().score, replay.finalScore);
    // What the recording was chosen for: the device turns and a suspended game comes back.
    EXPECT_GT(turns, 0);
    EXPECT_GT(continues, 0);
  }
};

class PocketPcReplay : public ReplayTest {
 protected:
  PocketPcReplay() : ReplayTest(GameDevice{240, 320, false}) {}
};

class SmartphoneReplay : public ReplayTest {
 protected:
  SmartphoneReplay() : ReplayTest(GameDevice{176, 220, true}) {}
};

TEST_F(PocketPcReplay, TheSoakPlayersGamePlaysBackFrameForFrame) { Play("pocketpc_soak.replay"); }

TEST_F(SmartphoneReplay, TheSoakPlayersGamePlaysBackFrameForFrame) { Play("smartphone_soak.replay"); }

}  // namespace
