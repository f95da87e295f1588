// The rules core on its own: hits and groups, the top of the stack, the waiting line, column merges, levels, suspend
// and restore.
#include "game/game_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/level_table.h"
#include "tests/support/game_inside.h"

namespace {

// A bottom row with no three of a colour in a row keeps the field from merging.
const char* const kFullBottom = "123123123123123";

// Tests set up the core's inner state through GameCoreInside, then drive it with Step or a direct
// Hit. Events from both routes gather in one list, which Count and events.back() read.
class GameCoreTest : public testing::Test {
 protected:
  GameCoreTest() { EmptyPlayingField(); }

  // An empty field in Playing at 16-pixel cells, with no new block due for a long time.
  void EmptyPlayingField() {
    subject.ClearField();
    core.state = GameCore::Playing;
    core.stateIndex = 0;
    // Any count above 0 will do here; with no lines left, the next frame would complete the level.
    core.lines = 5;
    core.nextLineIndex = 0;
    core.nextLineTimeout = 100000;
    core.inTrouble = false;
    // Drops what the setup itself reported. The fixture's own list is left alone, so a test that
    // loops over cases clears it for each one.
    subject.TakeEvents();
  }
  // One frame with no move; the events it reported are kept.
  void Frame() {
    const FrameReport report = subject.Step(PlayerMove{});
    events.insert(events.end(), report.events.begin(), report.events.end());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
    }
  }
  // A hit made outside Step appears in no FrameReport, so its events are fetched from the core
  // straight away.
  void Hit(int32_t column, int32_t row) {
    subject.Hit(column, row);
    Collect();
  }
  void Collect() {
    for (const GameEventRecord& e : subject.TakeEvents()) {
      events.push_back(e);
    }
  }
  int Count(GameEvent event) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [event](const GameEventRecord& e) { return e.event == event; }));
  }
  Block& Put(int32_t column, int32_t row, int32_t colour) { return core.Put(column, row, colour); }
  // The grid is stored row by row from the top: column 2 of row 13 is index 13 * 15 + 2 = 197.
  int32_t Cell(int32_t column, int32_t row) const {
    return core.grid[static_cast<size_t>(row * kFieldColumns + column)];
  }
  std::string BottomRow() const { return FieldRows(subject).back(); }
  // A single column of alternating colours in column 7 from row top down: no group, never merged.
  void Column(int32_t top) {
    for (int32_t row = top; row < kFieldRows; ++row) {
      Put(7, row, row % 2);
    }
  }

  GameCore subject;
  // Must stay declared after subject: members are built in declaration order, and this one is
  // built from it.
  GameCoreInside core{subject};
  std::vector<GameEventRecord> events;
};

TEST_F(GameCoreTest, TheTextFormOfTheFieldReadsBackAsItWasPlaced) {
  // The last string lands on the bottom row, 14, and the ones before it stack upward. A digit is a
  // colour and a dot an empty cell.
  PlaceRows(subject, {"0..3...........", "...1.2........."});
  const std::vector<std::string> rows = FieldRows(subject);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[13], "0..3...........");
  EXPECT_EQ(rows[14], "...1.2.........");
  EXPECT_EQ(rows[0], "...............");
  EXPECT_EQ(core.fieldBlocks.size(), 4u);
}

TEST_F(GameCoreTest, GroupOfTwoStaysUntilAThirdBlockLandsBesideIt) {
  PlaceRows(subject, {"00.............", kFullBottom});
  Block& third = Put(2, 3, 0);  // falls onto row 13 beside the pair
  Frame();
  ASSERT_EQ(third.state, Block::Falling);
  Hit(0, 13);
  EXPECT_EQ(Cell(0, 13), 0);
  EXPECT_EQ(Cell(1, 13), 0);
  EXPECT_EQ(Count(GameEvent::Exploded), 0);
  EXPECT_EQ(core.score, 0);
  EXPECT_TRUE(core.flyingBlocks.empty());

  // The bound turns a block that never lands into a failed check below instead of an endless loop.
  for (int i = 0; i < 40 && third.state != Block::Resting; ++i) {
    Frame();
  }
  Frame();
  ASSERT_EQ(Cell(2, 13), 0);
  // This hit names the middle block, the earlier one the left end: any cell of a group stands for
  // the whole group.
  Hit(1, 13);
  EXPECT_EQ(core.flyingBlocks.size(), 3u);
  EXPECT_EQ(FieldRows(subject)[13], "...............");
  ASSERT_EQ(Count(GameEvent::Exploded), 1);
  EXPECT_EQ(events.back().blocks, 3);
  EXPECT_EQ(events.back().points, 8);
  EXPECT_EQ(core.score, 8);
}

TEST_F(GameCoreTest, GroupsTouchingAtACornerExplodeSeparately) {
  // The 0 at column 2 of row 13 and the 0 at column 3 of row 12 meet only diagonally. The 111
  // under the upper group also keeps it in place after the first hit.
  PlaceRows(subject, {"...000.........",  //
                      "000111.........",  //
                      kFullBottom});
  Hit(0, 13);
  EXPECT_EQ(core.flyingBlocks.size(), 3u);
  EXPECT_EQ(FieldRows(subject)[12], "...000.........");
  Hit(3, 12);
  EXPECT_EQ(core.flyingBlocks.size(), 6u);
  // Two groups of three give 8 + 8; a single group of six would have given 64.
  EXPECT_EQ(core.score, 16);
}

TEST_F(GameCoreTest, HitWhileBlocksFallTakesOnlyRestingBlocks) {
  PlaceRows(subject, {"000............", kFullBottom});
  Block& falling = Put(3, 0, 0);
  Frames(5);  // well on its way, not yet landed
  ASSERT_EQ(falling.state, Block::Falling);
  Hit(0, 13);
  EXPECT_EQ(core.flyingBlocks.size(), 3u);
  Frames(40);
  EXPECT_EQ(falling.state, Block::Resting);
  EXPECT_EQ(Cell(3, 13), 0);
  EXPECT_EQ(core.score, 8);
}

// A block in motion that happens to pass the exact position of a cell of the group, earlier in the
// list than the block resting there, is not taken for it.
TEST_F(GameCoreTest, HitTakesTheRestingBlockNotOneMovingThroughItsPlace) {
  PlaceRows(subject, {"000............", kFullBottom});
  // Built by hand instead of with Put, so that it can share a place with a block already resting
  // there.
  auto passing = std::make_unique<Block>(core.grid, kFieldColumns, kFieldRows, core.cellWidth, core.cellHeight);
  passing->place(1 * core.cellWidth, 13 * core.cellHeight, 0);
  passing->state = Block::Sliding;
  // No speed and a target equal to its own x keep it exactly over the cell while still counted as
  // Sliding.
  passing->dx = 0;
  passing->targetX = passing->x;
  core.grid[static_cast<size_t>(13 * kFieldColumns + 1)] = 0;  // the resting block's colour stays in its cell
  // The raw pointer is taken before the move below empties passing; the checks need it to
  // recognise the block.
  Block* moving = passing.get();
  core.fieldBlocks.insert(core.fieldBlocks.begin(), std::move(passing));

  Hit(0, 13);
  ASSERT_EQ(core.flyingBlocks.size(), 3u);
  for (const auto& flying : core.flyingBlocks) {
    EXPECT_NE(flying.get(), moving);
  }
  EXPECT_EQ(core.fieldBlocks.front().get(), moving);
}

TEST_F(GameCoreTest, PointsCountTheLevelBonusAndStopAtTheTopOfTheRange) {
  core.level = 1;
  PlaceRows(subject, {"0000...........", kFullBottom});
  Hit(2, 13);
  // Four blocks give 16, and level 1 adds a tenth of that rounded down, 1.
  EXPECT_EQ(core.score, 17);

  EmptyPlayingField();
  // EmptyPlayingField resets neither level nor score, so both are set here.
  core.level = 0;
  // Adding 8 to a score 3 below the maximum would overflow int32_t; the sum must stop at the
  // maximum instead.
  core.score = std::numeric_limits<int32_t>::max() - 3;
  PlaceRows(subject, {"000............", kFullBottom});
  Hit(0, 13);
  EXPECT_EQ(core.score, std::numeric_limits<int32_t>::max());
}

TEST_F(GameCoreTest, TopOfTheStack) {
  struct Case {
    int32_t top;
    bool inTroubleBefore;
    bool inTroubleAfter;
    int32_t stateAfter;
    int troubleStarts;
  };
  // Trouble starts when the top is at row 2 and ends at row 3. Row 1 leaves the flag as it was,
  // whichever way it stood, and row 0 ends the game without clearing it.
  const Case cases[] = {
      {3, true, false, GameCore::Playing, 0},  {2, false, true, GameCore::Playing, 1},
      {1, false, false, GameCore::Playing, 0}, {1, true, true, GameCore::Playing, 0},
      {0, true, true, GameCore::GameOver, 0},
  };
  for (const Case& c : cases) {
    EmptyPlayingField();
    events.clear();
    Column(c.top);
    core.inTrouble = c.inTroubleBefore;
    Frame();
    EXPECT_EQ(core.inTrouble, c.inTroubleAfter) << "top row " << c.top;
    EXPECT_EQ(core.state, c.stateAfter) << "top row " << c.top;
    EXPECT_EQ(Count(GameEvent::TroubleStarted), c.troubleStarts) << "top row " << c.top;
    EXPECT_EQ(Count(GameEvent::GameOver), c.top == 0 ? 1 : 0) << "top row " << c.top;
  }
  // GAME OVER shows for its frames, then says so once.
  events.clear();
  // Relies on the last case having left the core in GameOver, so the row 0 case must stay last.
  // The 5 extra frames would expose a second report.
  Frames(kMessageFrames + 5);
  EXPECT_EQ(Count(GameEvent::GameOverShown), 1);
}

TEST_F(GameCoreTest, LinesReachingZeroByARiseEndTheLevelUnlessTheTopReachesRowZero) {
  struct Case {
    int32_t columnTop;
    int32_t stateAfter;
  };
  // The rise lifts the column by one row: a top at 5 goes to 4 and the level completes, while a
  // top at 1 reaches 0, and then GAME OVER wins over the finished level.
  for (const Case c : {Case{5, GameCore::LevelComplete}, Case{1, GameCore::GameOver}}) {
    EmptyPlayingField();
    Column(c.columnTop);
    core.lines = 1;
    core.nextLineTimeout = 1;
    // Fourteen waiting blocks with known colours leave room for just one more, which the core adds
    // itself. Its colour is not set here, so only 14 characters of the risen row are compared.
    for (int k = 0; k < 14; ++k) {
      core.newBlocks.push_back(std::make_unique<Block>(core.grid, 15, 15, 16, 16));
      core.newBlocks.back()->colour = k % 4;
    }
    Frame();  // the 15th block appears and the line starts to rise
    ASSERT_EQ(core.state, GameCore::LineRising);
    Frames(2);
    ASSERT_EQ(core.state, GameCore::Playing);
    EXPECT_EQ(core.lines, 0);
    EXPECT_EQ(BottomRow().substr(0, 14), "01230123012301");
    // The block that topped the column keeps its colour, its old row modulo 2, one row higher.
    EXPECT_EQ(Cell(7, c.columnTop - 1), c.columnTop % 2);
    // Reaching 0 lines does not end the level during the rise; the state is still Playing above,
    // and this next frame decides.
    Frame();
    EXPECT_EQ(core.state, c.stateAfter) << "column from row " << c.columnTop;
  }
}

TEST_F(GameCoreTest, ACompleteLevelFliesOffAndThenSaysSo) {
  PlaceRows(subject, {"012301230123012", kFullBottom});
  core.lines = 0;
  Frame();
  ASSERT_EQ(core.state, GameCore::LevelComplete);
  EXPECT_EQ(Count(GameEvent::LevelComplete), 1);
  // The grid is emptied at once, while the 30 blocks of the two full rows are still flying.
  EXPECT_EQ(FieldRows(subject)[14], "...............");
  EXPECT_EQ(core.flyingBlocks.size(), 30u);
  for (int i = 0; i < 200 && Count(GameEvent::LevelFlownOff) == 0; ++i) {
    Frame();
  }
  EXPECT_EQ(Count(GameEvent::LevelFlownOff), 1);
  EXPECT_TRUE(core.flyingBlocks.empty());
}

TEST_F(GameCoreTest, NewBlockEveryFrameWithTimeoutOneAndTheFullLineRisesAtOnce) {
  core.nextLineTimeout = 1;
  for (int k = 1; k <= 14; ++k) {
    Frame();
    ASSERT_EQ(core.newBlocks.size(), static_cast<size_t>(k));
    ASSERT_EQ(core.state, GameCore::Playing);
  }
  // The 15th block fills the line, and the rise begins in that same frame, with no further
  // timeout. One more frame moves all 15 into the field.
  Frame();
  EXPECT_EQ(core.state, GameCore::LineRising);
  EXPECT_EQ(core.newBlocks.size(), 15u);
  Frame();
  EXPECT_TRUE(core.newBlocks.empty());
  EXPECT_EQ(core.fieldBlocks.size(), 15u);
  EXPECT_EQ(core.state, GameCore::Playing);
  EXPECT_EQ(Count(GameEvent::NewBlock), 15);
  EXPECT_EQ(Count(GameEvent::LineRising), 1);
  EXPECT_EQ(Count(GameEvent::LineRisen), 1);
}

TEST_F(GameCoreTest, ColumnsSlideTowardTheMiddle) {
  struct Case {
    const char* before;
    const char* after;
    int merges;
  };
  // Columns on the left close up against column 7, those on the right against column 8. Each
  // one-column step of a side counts as a merge: in the third case 0123 moves 4 columns and 012301
  // moves 1, so 5.
  const Case cases[] = {
      {"...012.........", ".....012.......", 2},
      {"..........01...", "........01.....", 2},
      {"0123.....012301", "....0123012301.", 5},
      {".......0.......", ".......0.......", 0},
      {kFullBottom, kFullBottom, 0},
  };
  for (const Case& c : cases) {
    EmptyPlayingField();
    events.clear();
    PlaceRows(subject, {c.before});
    // Long enough for the longest case to finish, so the merge counts are final totals.
    Frames(120);
    EXPECT_EQ(BottomRow(), c.after) << c.before;
    EXPECT_EQ(Count(GameEvent::ColumnMerge), c.merges) << c.before;
    EXPECT_EQ(core.state, GameCore::Playing);
  }
}

// The same parameters give the same game; another seed or the other layout class another one.
TEST(GameParametersTest, AGameStartedTwiceFromTheSameParametersHasTheSameField) {
  const auto field = [](const GameParameters& parameters) {
    GameCore core;
    core.NewGame(parameters);
    core.StartLevel(0);
    // Running past the message into play lets new blocks arrive, so the comparison covers the
    // waiting line as well as the starting field.
    for (int i = 0; i < kMessageFrames + 40; ++i) {
      core.Step(PlayerMove{});
    }
    return std::make_pair(FieldRows(core), core.WaitingLineText());
  };
  GameParameters seeded;
  seeded.seed = 20261221;
  EXPECT_EQ(field(seeded), field(seeded));
  GameParameters other = seeded;
  other.seed = 20261222;
  EXPECT_NE(field(other), field(seeded));
  GameParameters phone = seeded;
  phone.layout = LayoutClass::Smartphone;
  EXPECT_NE(field(phone), field(seeded));
}

// Suspended, a game keeps its parameters; one saved before games had them takes the given ones.
TEST(GameParametersTest, ASuspendedGameKeepsItsParameters) {
  GameParameters parameters;
  parameters.layout = LayoutClass::Smartphone;
  parameters.seed = 99;
  GameCore core;
  core.NewGame(parameters);
  core.StartLevel(1);
  SettingsRecord record;
  core.Suspend(record);

  GameParameters unsaved;
  unsaved.seed = 5;
  GameCore again;
  // The fallback seed 5 differs from the saved 99, so a Restore that preferred the fallback would
  // show.
  again.Restore(record, unsaved);
  EXPECT_EQ(again.Parameters(), parameters);

  record.savedLayout = SettingsRecord::kNoSavedLayout;
  // Restores into the same core, which still holds seed 99 from the first time; the given
  // parameters must replace it.
  again.Restore(record, unsaved);
  EXPECT_EQ(again.Parameters(), unsaved);
}

TEST_F(GameCoreTest, ALevelStartsFromTheTableAndARestoredGameIsPlayedOn) {
  subject.SeedRandom(7);
  subject.StartLevel(2);
  const LevelData level = LevelFor(2, LayoutClass::PocketPc);
  EXPECT_EQ(core.state, GameCore::GetReady);
  EXPECT_EQ(core.lines, level.lines);
  EXPECT_EQ(core.fieldBlocks.size(), static_cast<size_t>(level.startRows * kFieldColumns));
  // StartLevel was called outside Step, so its event has to be fetched by hand.
  Collect();
  EXPECT_EQ(Count(GameEvent::LevelStarted), 1);
  Frames(kMessageFrames);
  EXPECT_EQ(core.state, GameCore::Playing);
  EXPECT_EQ(Count(GameEvent::PlayBegins), 1);

  // Suspended and restored at another cell size, the field and counters come back as they were.
  core.score = 1234;
  core.nextLineIndex = 3;
  SettingsRecord record;
  subject.Suspend(record);
  const std::vector<std::string> rows = FieldRows(subject);
  GameCore again;
  // Differs from the 16-pixel cells of the suspended game, so a position restored in old pixels
  // would put blocks in the wrong cells.
  again.SetCellSize(11, 11);
  again.Restore(record, GameParameters{});
  // After Restore this call takes up the restored game instead of dealing level 0: the rows, score
  // and line count below are the suspended ones.
  again.StartLevel(0);
  EXPECT_EQ(FieldRows(again), rows);
  const GameCoreInside restored(again);
  EXPECT_EQ(restored.score, 1234);
  EXPECT_EQ(restored.lines, core.lines);
  EXPECT_EQ(restored.nextLineIndex, 3);
  // The game was suspended in Playing but comes back in GetReady, so the player gets the message
  // frames before play goes on.
  EXPECT_EQ(restored.state, GameCore::GetReady);
  EXPECT_EQ(restored.fieldBlocks.front()->cellWidth, 11);
}

}  // namespace
