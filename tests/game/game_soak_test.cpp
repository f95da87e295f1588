// Soak test: a seeded player of its own plays whole games on every screen size, the invariants checked every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "game/replay_player.h"
#include "persist/config_file.h"
#include "persist/suspended_game.h"
#include "tests/game/game_fixture.h"
#include "tests/game/game_replay.h"

namespace {

using game_test::GameDevice;
using game_test::GameFixture;
using game_test::GameReplay;
using game_test::ReplayEvent;

// Screen dimensions in pixels, handed straight to SetScreen on a turn.
struct Size {
  int32_t width;
  int32_t height;
};
// Both players draw from this one list, so the key player meets wide and square screens as well as
// its own 176 by 220. MaybeTurn takes the range of its roll from the array's size, so an added
// entry is picked up without other changes, though the sequence of choices then differs.
constexpr std::array<Size, 5> kSizes{{{240, 320}, {240, 240}, {320, 240}, {176, 220}, {320, 320}}};

// Running totals of one run. Run, Act, Account, MaybeTurn and CheckReplay add to them as things
// happen, and the expectations at the end only read them.
struct SoakFigures {
  int64_t frames = 0;
  int32_t games = 0;
  int32_t levelsCompleted = 0;
  // Counted from zero like the level in the settings; Report adds one for printing.
  int32_t highestLevel = 0;
  int32_t groupsHit = 0;
  int32_t misses = 0;
  int32_t suspended = 0;
  int32_t continued = 0;
  int32_t gameOvers = 0;
  int32_t turns = 0;
  int32_t linesRisen = 0;
  int32_t merges = 0;
  // Games that ended and whose replay played back through the rules core to the same field.
  int32_t replaysChecked = 0;
  // Their replays' encoded bytes and frames: what a replay of a real game costs to keep or send.
  int64_t replayBytes = 0;
  int64_t replayFrames = 0;
  // Every group's points, and the scores the games stood at when they ended or were suspended.
  int64_t points = 0;
  // Not comparable one to one with points: a game suspended at 100, continued and lost at 250 adds
  // 100 + 250 = 350 here but only 250 points, while a game still running at the last frame adds
  // points and nothing here.
  int64_t endScores = 0;
};

// The last figure scales the replay bytes to ten minutes at 24 frames a second, which is 14400
// frames: 3000 bytes over 6000 frames print as 7200. With no frames replayed it prints 0 instead
// of dividing by zero.
void Report(const char* what, const SoakFigures& f) {
  std::printf(
      "soak %s: %lld frames, %d games, %d levels completed (highest level %d), %d groups, %d misses, %d lines, "
      "%d merges, %d suspended, %d continued, %d game overs, %d turns, %lld points, %lld end scores, %d replays "
      "played back (%lld bytes for %lld frames: %.0f bytes per ten minutes)\n",
      what, static_cast<long long>(f.frames), f.games, f.levelsCompleted, f.highestLevel + 1, f.groupsHit, f.misses,
      f.linesRisen, f.merges, f.suspended, f.continued, f.gameOvers, f.turns, static_cast<long long>(f.points),
      static_cast<long long>(f.endScores), f.replaysChecked, static_cast<long long>(f.replayBytes),
      static_cast<long long>(f.replayFrames),
      f.replayFrames > 0 ? static_cast<double>(f.replayBytes) * (24.0 * 600.0) / static_cast<double>(f.replayFrames)
                         : 0.0);
}

constexpr int64_t kFramesEach = 50000;
// With TESSAROCK_RECORD_REPLAYS=<folder> each player writes its first frames there as a replay
// (tests/game/replays/ holds the ones the replay test plays back).
constexpr int64_t kReplayFrames = 6000;

// The player and its checks, shared by both devices. It keeps its own score, its own group search
// and its own record of the run, so the game is compared with something it did not compute itself.
class GameSoak : public GameFixture {
 protected:
  GameSoak(GameDevice device, uint32_t seed) : GameFixture(device), rng_(seed), smartphone_(device.smartphone) {}

  // The order within a frame matters: the input is chosen first, then the state is noted, then the
  // game advances one frame, and only then are the changes accounted for and checked. A fatal
  // assertion returns only from its own helper, so the failure test at the end of the loop is what
  // stops the run at the first bad frame.
  void Run(int64_t frames, SoakFigures& figures) {
    LoadAndStart();
    ++figures.games;
    expectedScore_ = 0;
    for (int64_t f = 0; f < frames && !HasFatalFailure(); ++f) {
      frame_ = f;
      CheckSuspendedGameReadsBack();
      // Taken before the turn and the player's action, so that an input event is recorded only on
      // frames where the input really changed.
      const InputState inputBefore = TheInputState();
      MaybeTurn(figures);
      Act(figures);
      if (recording_ && f < kReplayFrames && !game_test::SameInput(inputBefore, TheInputState())) {
        ReplayEvent e;
        e.frame = f;
        e.input = TheInputState();
        replay_.events.push_back(e);
      }
      // Noted after Act, since Act may start or continue a game and so replace the score and the
      // field. Taken any earlier, that replacement would look like the work of the frame.
      const int32_t stateBefore = core().state;
      const size_t fieldBefore = core().fieldBlocks.size();
      const bool playingBefore = menus_->current == &game() && stateBefore == GameScreen::Playing;
      const int32_t scoreBefore = core().score;
      ManagerFrame();
      ++figures.frames;
      // One hash is stored for every frame, with or without an event, so a hash's index is its
      // frame number. The final score is overwritten each time and ends as the score after the
      // last recorded frame.
      if (recording_ && f < kReplayFrames) {
        replay_.frameHashes.push_back(game_test::RulesHash(*menus_));
        replay_.finalScore = core().score;
      }
      Account(figures, stateBefore, fieldBefore, playingBefore, scoreBefore);
      CheckReplay(figures);
      CheckInvariants(stateBefore);
      if (HasFailure()) {
        ADD_FAILURE() << "after frame " << f;
        return;
      }
    }
  }

  // A whole run with its figures printed; every player gets through several games, comes back to
  // a suspended one and loses at least once.
  SoakFigures RunAndReport(const char* what, const char* replayName) {
    const char* const folder = std::getenv("TESSAROCK_RECORD_REPLAYS");
    recording_ = folder != nullptr;
    replay_.width = device_.ScreenWidth();
    replay_.height = device_.ScreenHeight();
    replay_.smartphone = smartphone_;
    SoakFigures figures;
    Run(kFramesEach, figures);
    Report(what, figures);
    if (recording_) {
      // The folder must already exist, because opening an output stream does not create
      // directories.
      std::ofstream(std::string(folder) + "/" + replayName) << game_test::WriteReplay(replay_);
    }
    // Run returns early on a failure, so a smaller number here means the run was cut short.
    EXPECT_EQ(figures.frames, kFramesEach);
    EXPECT_GT(figures.games, 1);
    EXPECT_GT(figures.continued, 0);
    EXPECT_GT(figures.gameOvers, 0);
    EXPECT_GT(figures.replaysChecked, 0);
    return figures;
  }

 private:
  // Adds turns and game starts to the replay, stamped with the current frame. Act and MaybeTurn
  // call it before the same frame's input event is appended, so within a frame these events come
  // first.
  void Record(int32_t kind, int32_t level, int32_t width = 0, int32_t height = 0) {
    if (!recording_ || frame_ >= kReplayFrames) {
      return;
    }
    ReplayEvent e;
    e.frame = frame_;
    e.kind = kind;
    e.level = level;
    e.width = width;
    e.height = height;
    replay_.events.push_back(e);
  }

  // Every game the player ends, continued ones and those turned in play among them, is recorded
  // whole, and its replay reaches the same field without the screen.
  void CheckReplay(SoakFigures& figures) {
    const ReplayRecorder& recorder = game().Recorder();
    if (!recorder.Ended()) {
      replayChecked_ = false;
      return;
    }
    if (replayChecked_) {
      return;
    }
    replayChecked_ = true;
    const ReplayOutcome outcome = PlayReplay(recorder.Replay());
    EXPECT_TRUE(outcome.reachedEnd) << outcome.problem << " (game " << figures.games << ", frame " << frame_ << ")";
    EXPECT_EQ(outcome.score, game().Core().Score());
    ++figures.replaysChecked;
    figures.replayBytes += static_cast<int64_t>(EncodeReplay(recorder.Replay()).size());
    figures.replayFrames += recorder.Replay().frames;
  }

  // What the game would write if it were suspended now is a game the data file reads back whole,
  // every field the same: in each state, level, layout and screen size the player comes to.
  void CheckSuspendedGameReadsBack() {
    const int32_t state = core().state;
    // Over or won, a game is not suspended as it stands (the close builds the next level first).
    if (frame_ % 10 != 0 || menus_->current != &game() || !game().Core().HasGame() || state == GameScreen::GameOver ||
        state == GameScreen::LevelComplete) {
      return;
    }
    // Suspending into a local record leaves the settings the running game uses untouched. The
    // level to continue is copied in from those settings, and goes to the file separately under
    // its own key.
    SettingsRecord written;
    game().Core().Suspend(written);
    written.continueLevel = settings().level;
    QEX_ConfigFile file;
    file.SetInt("continue", written.continueLevel);
    WriteSuspendedGame(written, file);
    SettingsRecord read;
    std::string why;
    ASSERT_TRUE(ReadSuspendedGame(file, GameCore::SuspendRules(), read, why)) << why << " at frame " << frame_;
    // The fields are compared one by one, so a new saved field has to be added here too or a loss
    // of it in the file goes unnoticed.
    const bool same =
        read.continueLevel == written.continueLevel && read.savedState == written.savedState &&
        std::equal(std::begin(read.savedGrid), std::end(read.savedGrid), std::begin(written.savedGrid)) &&
        read.savedNewBlocks == written.savedNewBlocks && read.savedStateIndex == written.savedStateIndex &&
        read.savedNextLineIndex == written.savedNextLineIndex && read.savedLines == written.savedLines &&
        read.savedScore == written.savedScore && read.savedNextLineTimeout == written.savedNextLineTimeout &&
        read.savedInTrouble == written.savedInTrouble && read.savedLayout == written.savedLayout &&
        read.savedLevelTable == written.savedLevelTable && read.savedSeed == written.savedSeed &&
        read.savedVariant == written.savedVariant;
    ASSERT_TRUE(same) << "read back otherwise at frame " << frame_;
    ++suspendedGamesReadBack_;
  }

  // A whole number from 0 to n - 1, so n must be at least 1; callers check that a list is not
  // empty before rolling over its size. All choices share one generator, so adding, removing or
  // reordering a roll changes everything the player does afterwards, and with it the figures the
  // tests expect.
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  bool GameShownAndIdle() {
    return menus_->current == &game() && menus_->transition == ScreenManager::Idle && game().inputEnabled;
  }

  // One frame in 700, about 71 turns in 50000 frames, whatever screen or state is showing. The
  // size drawn may be the present one, which still counts as a turn. It runs before Act so that
  // taps are aimed at the new layout.
  void MaybeTurn(SoakFigures& figures) {
    if (Roll(700) != 0) {
      return;
    }
    const Size next = kSizes[static_cast<size_t>(Roll(static_cast<int>(kSizes.size())))];
    SetScreen(next.width, next.height);
    ++figures.turns;
    Record(ReplayEvent::Turn, 0, next.width, next.height);
  }

  // Cells whose group is three or more.
  std::vector<int32_t> GroupCells() {
    std::vector<int32_t> cells;
    const Grid& grid = core().grid;
    for (int32_t i = 0; i < kFieldCells; ++i) {
      const int32_t colour = grid[static_cast<size_t>(i)];
      if (colour == kEmptyCell) {
        continue;
      }
      // Count the group by a flood of the test's own.
      std::array<bool, kFieldCells> seen{};
      std::vector<int32_t> stack{i};
      seen[static_cast<size_t>(i)] = true;
      int32_t size = 0;
      // The flood stops once three cells are counted, since the exact size of a larger group is
      // not needed.
      while (!stack.empty() && size < 3) {
        const int32_t cell = stack.back();
        stack.pop_back();
        ++size;
        // Cells are numbered row by row: with 15 columns, cell 17 is column 2 of row 1.
        const int32_t c = cell % kFieldColumns;
        const int32_t r = cell / kFieldColumns;
        const int32_t neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& n : neighbours) {
          // The column test is needed as well as the row test: without it the left neighbour of
          // column 0 would be the last cell of the row above.
          if (n[0] < 0 || n[0] >= kFieldColumns || n[1] < 0 || n[1] >= kFieldRows) {
            continue;
          }
          const int32_t k = n[1] * kFieldColumns + n[0];
          // Cells are marked when pushed rather than when popped, so a cell reached from two
          // neighbours is not counted twice.
          if (!seen[static_cast<size_t>(k)] && grid[static_cast<size_t>(k)] == colour) {
            seen[static_cast<size_t>(k)] = true;
            stack.push_back(k);
          }
        }
      }
      if (size >= 3) {
        cells.push_back(i);
      }
    }
    return cells;
  }

  // The centre comes from the game's current layout, so the same cell number works on every screen
  // size.
  void TapCell(int32_t cell) {
    const GameScreen& g = game();
    const ScreenPoint centre = g.Places().CellCentre(cell % kFieldColumns, cell / kFieldColumns);
    Tap(centre.x, centre.y);
  }

  // Makes at most one decision a frame. In a menu it picks the next game, during transitions or
  // while input is disabled it does nothing, and in a game it hits groups, misses, mutes or quits.
  void Act(SoakFigures& figures) {
    InputState& input = TheInputState();
    if (menus_->current != &game() && menus_->transition == ScreenManager::Idle) {
      // A menu: continue the suspended game now and then, otherwise a new game.
      skill_ = std::array<int, 4>{3, 5, 12, 40}[static_cast<size_t>(Roll(4))];
      // With a game saved, two times in three it is continued. The expected score then resumes
      // from the score noted when the player answered YES, which shows that suspending and reading
      // back kept it.
      if (settings().gameSaved && Roll(3) != 0) {
        Record(ReplayEvent::Continue, settings().continueLevel);
        menus_->ContinueGame(settings().continueLevel);
        EXPECT_TRUE(settings().gameSaved) << "the game the player suspended was dropped when read";
        expectedScore_ = suspendedScore_;
        ++figures.continued;
      } else {
        Record(ReplayEvent::Start, 0);
        menus_->StartGame(0);
        expectedScore_ = 0;
        ++figures.games;
      }
      return;
    }
    if (!GameShownAndIdle()) {
      return;
    }
    if (smartphone_) {
      ActWithKeys(figures, input);
      return;
    }
    // The state is tested before the roll, so no random number is used up in other states.
    if (core().state == GameScreen::Playing && Roll(skill_) == 0) {
      const int choice = Roll(100);
      // Of 100 choices, 0 to 74 hit a group, 75 to 96 tap at random, 97 is mute, and 98 and 99
      // quit. With no group on the field the first range falls through to the random tap. That tap
      // is counted as a miss though it may land on a group by chance.
      if (choice < 75) {
        const std::vector<int32_t> cells = GroupCells();
        if (!cells.empty()) {
          TapCell(cells[static_cast<size_t>(Roll(static_cast<int>(cells.size())))]);
          return;
        }
      }
      if (choice < 97) {
        ++figures.misses;
        const int32_t x = Roll(device_.ScreenWidth());
        const int32_t y = Roll(device_.ScreenHeight());
        Tap(x, y);
      } else if (choice < 98) {
        Tap(device_.ScreenWidth() - 15, device_.ScreenHeight() - 37);  // mute
      } else {
        Tap(device_.ScreenWidth() - 15, device_.ScreenHeight() - 17);  // quit
        // On the square 240 screen a further tap is aimed through the layout's own quit rectangle,
        // as the offsets from the corner do not follow the layout.
        if (device_.ScreenWidth() == 240 && device_.ScreenHeight() == 240) {
          Tap(232, game().Places().quit.top + 8);
        }
      }
    } else if (core().state == GameScreen::ConfirmQuit && Roll(4) == 0) {
      const int32_t cx = device_.ScreenWidth() / 2;
      // Top of the message panel when it is centred on the field: a field 240 high and a panel 80
      // high give 80, so both answers are tapped at height 120.
      const int32_t p = (kFieldRows * core().cellHeight - inside().messagePanel->Height()) / 2;
      if (Roll(3) == 0) {
        // The score is kept before the tap because the game may leave the screen once the answer
        // is handled.
        suspendedScore_ = core().score;
        figures.endScores += core().score;
        ++figures.suspended;
        Tap(cx - 30, p + 40);
      } else {
        Tap(cx + 30, p + 40);
      }
    }
  }

  // The Smartphone player walks the cursor to a group with the arrows and hits it with an action key.
  void ActWithKeys(SoakFigures& figures, InputState& input) {
    if (core().state == GameScreen::Playing) {
      if (keyTarget_ < 0 && Roll(skill_) == 0) {
        const int choice = Roll(100);
        const std::vector<int32_t> cells = GroupCells();
        if (choice < 97 && !cells.empty()) {
          keyTarget_ = cells[static_cast<size_t>(Roll(static_cast<int>(cells.size())))];
          if (keyTarget_ / kFieldColumns == 0) {
            // Moves the target down one row in the same column. The cell there may belong to
            // another group or to none, so this hit can come to nothing without being counted as a
            // miss.
            keyTarget_ = kFieldColumns + keyTarget_;  // the cursor cannot reach row 0
          }
        } else if (choice < 99) {
          ++figures.misses;
          // Any cell from row 1 down: the roll covers all cells but one row, and adding one row of
          // cells skips row 0.
          keyTarget_ = kFieldColumns + Roll(kFieldCells - kFieldColumns);
        } else {
          input.clickedKeys = Roll(2) == 0 ? InputSoftRight : InputSoftLeft;
          return;
        }
      }
      if (keyTarget_ >= 0) {
        const int32_t column = keyTarget_ % kFieldColumns;
        const int32_t row = keyTarget_ / kFieldColumns;
        uint32_t held = 0;
        // Both directions can be held together, so the cursor may move diagonally. A column or row
        // already reached contributes no key.
        held |= inside().cursorColumn < column ? InputRight : (inside().cursorColumn > column ? InputLeft : 0u);
        held |= inside().cursorRow < row ? InputDown : (inside().cursorRow > row ? InputUp : 0u);
        input.heldKeys = held;
        // No arrow needed means the cursor is on the target. Clearing the target lets a new one be
        // rolled for on a later frame.
        if (held == 0) {
          input.clickedKeys = InputAction1;
          keyTarget_ = -1;
        }
      }
      return;
    }
    // Outside Playing the field may change, by a rising line or a merge for example, so a target
    // chosen earlier is dropped. Only the arrows are let go here; a held Start is left for the
    // code below to release.
    keyTarget_ = -1;
    input.heldKeys &= ~(InputUp | InputDown | InputLeft | InputRight);
    if (core().state == GameScreen::ConfirmQuit) {
      // Right toggles between YES and NO on its release; Start takes the answer on its release.
      if ((input.heldKeys & (InputRight | InputStart)) != 0) {
        input.heldKeys = 0;
        return;
      }
      if (Roll(4) != 0) {
        return;
      }
      if (Roll(3) == 0) {
        input.heldKeys = InputRight;
      } else {
        // Choice 0 is YES. The suspension is counted at the press, one frame before the release
        // that takes the answer.
        if (inside().confirmChoice == 0) {
          suspendedScore_ = core().score;
          figures.endScores += core().score;
          ++figures.suspended;
        }
        input.heldKeys = InputStart;
        input.clickedKeys = 0;
      }
    }
  }

  // Works out what the frame did from the difference between before and after. Counts of states
  // are taken on the change into or out of a state, so a state lasting many frames counts once.
  void Account(SoakFigures& figures, int32_t stateBefore, size_t fieldBefore, bool playingBefore, int32_t scoreBefore) {
    GameScreen& g = game();
    // A field that shrank during play means a group was hit, and its size is the number of blocks
    // gone. A frame that ends in LevelComplete is left out, so blocks removed there add nothing to
    // the expected score.
    if (playingBefore && core().state != GameScreen::LevelComplete && core().fieldBlocks.size() < fieldBefore) {
      const int32_t exploded = static_cast<int32_t>(fieldBefore - core().fieldBlocks.size());
      EXPECT_GE(exploded, 3);
      expectedScore_ += GroupPoints(exploded, settings().level);
      figures.points += GroupPoints(exploded, settings().level);
      ++figures.groupsHit;
    }
    if (stateBefore != GameScreen::LevelComplete && core().state == GameScreen::LevelComplete) {
      ++figures.levelsCompleted;
    }
    if (stateBefore != GameScreen::GameOver && core().state == GameScreen::GameOver) {
      ++figures.gameOvers;
      figures.endScores += core().score;
    }
    // Only a rise that leads straight back to Playing is counted; one that leads into a merge is
    // counted as a merge.
    if (stateBefore == GameScreen::LineRising && core().state == GameScreen::Playing) {
      ++figures.linesRisen;
    }
    if (stateBefore != GameScreen::Merging && core().state == GameScreen::Merging) {
      ++figures.merges;
    }
    figures.highestLevel = std::max(figures.highestLevel, settings().level);
    // A new game sets the expected score while the menu may still be current and the old score
    // still in place. The comparison therefore waits until the game is shown or the score moves.
    if (core().score != scoreBefore || menus_->current == &g) {
      EXPECT_EQ(core().score, expectedScore_) << "state " << core().state;
    }
  }

  // Plain comparisons in the loops, one failure with the details: this runs after every frame.
  void CheckInvariants(int32_t stateBefore) {
    GameScreen& g = game();
    const int32_t cw = core().cellWidth;
    const int32_t ch = core().cellHeight;
    std::array<int, kFieldCells> resting{};
    for (const auto& block : core().fieldBlocks) {
      const Block& b = *block;
      // Moving blocks may be between cells but must stay within the field, and every block must
      // have the current layout's cell width, which catches blocks not resized by a turn.
      if (b.x < 0 || b.x > (kFieldColumns - 1) * cw || b.y < 0 || b.y > (kFieldRows - 1) * ch || b.cellWidth != cw ||
          b.state == Block::Flying) {
        FAIL() << "field block at " << b.x << ", " << b.y << " in state " << b.state << " at cell size " << b.cellWidth
               << " (layout " << cw << ")";
      }
      if (b.state != Block::Resting) {
        continue;
      }
      // With cells 16 pixels square and 15 columns, a block at 32, 48 is in column 2 of row 3,
      // cell 3 * 15 + 2 = 47.
      const int32_t cell = b.y / ch * kFieldColumns + b.x / cw;
      if (b.x % cw != 0 || b.y % ch != 0 || core().grid[static_cast<size_t>(cell)] != b.colour) {
        FAIL() << "resting block at " << b.x << ", " << b.y << " of colour " << b.colour << " over a cell holding "
               << core().grid[static_cast<size_t>(cell)];
      }
      ++resting[static_cast<size_t>(cell)];
    }
    for (int32_t i = 0; i < kFieldCells; ++i) {
      const int32_t cell = core().grid[static_cast<size_t>(i)];
      // Counting rather than flagging the blocks also catches two resting on the same cell, and a
      // block over an empty cell.
      if (cell < kEmptyCell || cell > 3 || resting[static_cast<size_t>(i)] != (cell == kEmptyCell ? 0 : 1)) {
        FAIL() << "cell " << i << " holds " << cell << " with " << resting[static_cast<size_t>(i)]
               << " resting blocks, state " << core().state << " after " << stateBefore;
      }
    }
    ASSERT_LE(core().newBlocks.size(), 15u);
    for (const auto& block : core().newBlocks) {
      ASSERT_TRUE(block->colour >= 0 && block->colour <= 3);
    }
    ASSERT_TRUE(inside().cursorColumn >= 0 && inside().cursorColumn <= 14);
    ASSERT_TRUE(inside().cursorRow >= 1 && inside().cursorRow <= 14);
    // The trouble loop: only while in trouble, and never once the game is over, the level is
    // done or the screen has been left.
    if (inside().troublePlaying) {
      ASSERT_TRUE(core().inTrouble);
      ASSERT_EQ(menus_->current, &g);
      ASSERT_NE(core().state, GameScreen::GameOver);
      // The loop may still be playing on the frame that enters LevelComplete; from the next frame
      // on it must be silent.
      ASSERT_FALSE(stateBefore == GameScreen::LevelComplete && core().state == GameScreen::LevelComplete);
    }
  }

  bool recording_ = false;
  int64_t frame_ = 0;
  GameReplay replay_;
  bool replayChecked_ = false;
  std::mt19937 rng_;
  bool smartphone_;
  // Cell the key player is walking to, or -1 when it has none.
  int32_t keyTarget_ = -1;
  // How often the player acts in Playing: one frame in this many. Each game gets its own.
  int skill_ = 5;
  // The test's own score, built up from GroupPoints and carried from level to level; it is set
  // again only when a game is started or continued.
  int32_t expectedScore_ = 0;
  int32_t suspendedScore_ = 0;

 protected:
  int32_t suspendedGamesReadBack_ = 0;
};

class PocketPcSoak : public GameSoak {
 protected:
  // A fixed seed makes a failure repeatable with the same standard library; distributions may give
  // other numbers on another one.
  PocketPcSoak() : GameSoak(GameDevice{240, 320, false}, 20240601u) {}
};

class SmartphoneSoak : public GameSoak {
 protected:
  SmartphoneSoak() : GameSoak(GameDevice{176, 220, true}, 780u) {}
};

TEST_F(PocketPcSoak, PlaysWholeGamesWithTheStylusOnEveryScreenSize) {
  const SoakFigures figures = RunAndReport("Pocket PC", "pocketpc_soak.replay");
  EXPECT_GT(figures.levelsCompleted, 0);
  EXPECT_GT(figures.turns, 10);
  std::printf("soak Pocket PC: %d suspended games read back\n", suspendedGamesReadBack_);
  // A fifth of the 5000 frames on which a check is possible, which leaves room for menus, finished
  // games and completed levels.
  EXPECT_GT(suspendedGamesReadBack_, 1000);
}

TEST_F(SmartphoneSoak, PlaysWholeGamesWithTheKeysOnEveryScreenSize) {
  const SoakFigures figures = RunAndReport("Smartphone", "smartphone_soak.replay");
  // Groups are what this player is held to; it has to walk to each one, and no completed level is
  // demanded of it.
  EXPECT_GT(figures.groupsHit, 100);
  std::printf("soak Smartphone: %d suspended games read back\n", suspendedGamesReadBack_);
  EXPECT_GT(suspendedGamesReadBack_, 1000);
}

}  // namespace
