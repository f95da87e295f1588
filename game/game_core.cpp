// GameCore: levels, the frame's rules in their order, hits and groups, column merges, the rising line, suspending and
// restoring.
#include "game/game_core.h"

#include <limits>

#include "game/level_table.h"
#include "persist/saved_game_text.h"

GameCore::GameCore() { grid.fill(kEmptyCell); }

void GameCore::Report(GameEvent event, int32_t blocks, int32_t points) {
  events_.push_back(GameEventRecord{event, blocks, points});
}

std::vector<GameEventRecord> GameCore::TakeEvents() {
  std::vector<GameEventRecord> taken;
  taken.swap(events_);
  return taken;
}

std::unique_ptr<Block> GameCore::NewBlock() {
  return std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight);
}

// ---------------------------------------------------------------------------------------------
// The field

void GameCore::SetCellSize(int32_t width, int32_t height) {
  cellWidth = width;
  cellHeight = height;
  for (BlockList* list : {&fieldBlocks, &newBlocks, &flyingBlocks}) {
    for (const std::unique_ptr<Block>& block : *list) {
      block->rescale(cellWidth, cellHeight);
    }
  }
}

void GameCore::ClearField() {
  grid.fill(kEmptyCell);
  fieldBlocks.clear();
  newBlocks.clear();
  flyingBlocks.clear();
}

bool GameCore::StepField() {
  bool allAtRest = true;
  for (const std::unique_ptr<Block>& block : fieldBlocks) {
    allAtRest = block->step() && allAtRest;
  }
  return allAtRest;
}

// Every remaining block is stepped once, also in a frame in which one before it ends.
void GameCore::StepFlyingBlocks() {
  size_t i = 0;
  while (i < flyingBlocks.size()) {
    if (flyingBlocks[i]->step()) {
      flyingBlocks.erase(flyingBlocks.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

Block* GameCore::FieldBlockAt(int32_t column, int32_t row) const {
  const int32_t px = column * cellWidth;
  const int32_t py = row * cellHeight;
  // Only a block at rest stands for a cell of the grid: a falling block passing through the same
  // position at that moment must never be taken in its place, or the grid would lose a block.
  for (const std::unique_ptr<Block>& block : fieldBlocks) {
    if (block->state == Block::Resting && block->isAt(px, py)) {
      return block.get();
    }
  }
  return nullptr;
}

std::unique_ptr<Block> GameCore::TakeFieldBlock(const Block* block) {
  for (auto it = fieldBlocks.begin(); it != fieldBlocks.end(); ++it) {
    if (it->get() == block) {
      std::unique_ptr<Block> taken = std::move(*it);
      fieldBlocks.erase(it);
      return taken;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Levels and states

void GameCore::NewGame(const GameParameters& parameters) {
  parameters_ = parameters;
  hasGame_ = true;
  seedPending_ = true;
  restored = false;
  score = 0;
}

void GameCore::StartLevel(int32_t levelIndex) {
  level = levelIndex;
  // Seeded only now: the game being left may still run a few frames, drawing on the generator.
  if (seedPending_) {
    random.SetState(parameters_.seed);
    seedPending_ = false;
  }
  if (!restored) {
    const LevelData data = LevelFor(levelIndex, parameters_.layout, parameters_.levelTable);
    lines = data.lines;
    nextLineTimeout = data.nextLineTimeout;
    nextLineIndex = 0;
    inTrouble = false;
    ClearField();
    for (int32_t row = kFieldRows - data.startRows; row < kFieldRows; ++row) {
      for (int32_t column = 0; column < kFieldColumns; ++column) {
        std::unique_ptr<Block> block = NewBlock();
        block->place(column * cellWidth, row * cellHeight, random.Next() % 4);
        fieldBlocks.push_back(std::move(block));
      }
    }
  }
  restored = false;
  EnterState(GetReady);
}

void GameCore::EnterState(int32_t newState) {
  stateIndex = 0;
  state = newState;
  switch (newState) {
    case GetReady:
      Report(GameEvent::LevelStarted);
      break;
    case LineRising:
      nextLineIndex = 0;
      for (const std::unique_ptr<Block>& block : fieldBlocks) {
        block->rise();
      }
      break;
    case LevelComplete:
      // The field flies off in reverse order. A block that leaves its cell empties it, so the grid
      // never shows a block that is not there.
      while (!fieldBlocks.empty()) {
        std::unique_ptr<Block> block = std::move(fieldBlocks.back());
        fieldBlocks.pop_back();
        if (block->state == Block::Resting) {
          grid[static_cast<size_t>(block->y / cellHeight * kFieldColumns + block->x / cellWidth)] = kEmptyCell;
        }
        block->explode(random);
        flyingBlocks.push_back(std::move(block));
      }
      break;
    default:
      break;
  }
}

void GameCore::AskQuit() {
  state = ConfirmQuit;
  stateIndex = 0;
}

void GameCore::Resume() {
  state = Playing;
  stateIndex = 0;
}

// ---------------------------------------------------------------------------------------------
// The rules

// The move comes after the rules, so that its hits find the field as this frame left it, and
// before the flying blocks, so that what it blows up takes off in the same frame.
FrameReport GameCore::Step(const PlayerMove& move) {
  const bool allAtRest = StepField();
  FrameReport report;
  report.movePlayed = RulesStep(allAtRest);
  if (report.movePlayed) {
    for (int32_t i = 0; i < move.hitCount; ++i) {
      Hit(move.hits[i].column, move.hits[i].row);
    }
    if (move.askQuit) {
      AskQuit();
    }
  }
  StepFlyingBlocks();
  report.events = TakeEvents();
  return report;
}

bool GameCore::RulesStep(bool allAtRest) {
  switch (state) {
    case GetReady:
      ++stateIndex;
      if (stateIndex >= kMessageFrames) {
        Report(GameEvent::PlayBegins);
        state = Playing;
        stateIndex = 0;
      }
      break;
    case Playing:
      return PlayingStep(allAtRest);
    case LineRising:
      if (allAtRest) {
        RiseLine();
      }
      break;
    case Merging:
      if (allAtRest) {
        state = Playing;
        stateIndex = 0;
      }
      break;
    case GameOver:
      ++stateIndex;
      if (stateIndex == kMessageFrames) {
        Report(GameEvent::GameOverShown);
      }
      break;
    case LevelComplete:
      Report(GameEvent::TroubleOver);
      if (flyingBlocks.empty()) {
        Report(GameEvent::LevelFlownOff);
      }
      break;
    default:
      break;
  }
  return false;
}

bool GameCore::PlayingStep(bool allAtRest) {
  // 1. The top of the stack: the first occupied cell in reading order.
  for (int32_t i = 0; i < kFieldCells; ++i) {
    if (grid[static_cast<size_t>(i)] == kEmptyCell) {
      continue;
    }
    const int32_t row = i / kFieldColumns;
    if (row == 0) {
      Report(GameEvent::TroubleOver);
      Report(GameEvent::GameOver);
      state = GameOver;
      stateIndex = 0;
      return false;
    }
    if (row == 2) {
      if (!inTrouble) {
        inTrouble = true;
        Report(GameEvent::TroubleStarted);
      }
    } else if (row >= 3) {
      inTrouble = false;
      Report(GameEvent::TroubleOver);
    }
    break;
  }

  // 2. Level complete.
  if (lines <= 0) {
    Report(GameEvent::LevelComplete);
    EnterState(LevelComplete);
    return false;
  }

  // 3. Column merge.
  if (allAtRest && StartColumnMerge()) {
    Report(GameEvent::ColumnMerge);
    state = Merging;
    stateIndex = 0;
    return false;
  }

  // 4. A new block for the waiting line; the counter rests while the line is full.
  if (static_cast<int32_t>(newBlocks.size()) < kWaitingLineLength) {
    ++nextLineIndex;
    if (nextLineIndex >= nextLineTimeout) {
      AddNewBlock();
    }
  }

  // 5. The full line rises.
  if (static_cast<int32_t>(newBlocks.size()) == kWaitingLineLength && allAtRest) {
    Report(GameEvent::LineRising);
    EnterState(LineRising);
    return false;
  }

  // 6. Input.
  return true;
}

void GameCore::AddNewBlock() {
  Report(GameEvent::NewBlock);
  nextLineIndex = 0;
  std::unique_ptr<Block> block = NewBlock();
  block->colour = random.Next() % 4;
  newBlocks.push_back(std::move(block));
}

void GameCore::RiseLine() {
  for (size_t k = 0; k < newBlocks.size(); ++k) {
    std::unique_ptr<Block>& block = newBlocks[k];
    block->place(static_cast<int32_t>(k) * cellWidth, (kFieldRows - 1) * cellHeight, block->colour);
    fieldBlocks.push_back(std::move(block));
  }
  newBlocks.clear();
  lines -= 1;
  Report(GameEvent::LineRisen);
  state = Playing;
  stateIndex = 0;
}

// The bottom row decides: blocks rest on each other, so an empty bottom cell is an empty column.
bool GameCore::StartColumnMerge() {
  const auto filled = [this](int32_t column) {
    return grid[static_cast<size_t>((kFieldRows - 1) * kFieldColumns + column)] != kEmptyCell;
  };
  int32_t leftEnd = 0;
  while (leftEnd < kFieldColumns && !filled(leftEnd)) {
    ++leftEnd;
  }
  while (leftEnd < kFieldColumns && filled(leftEnd)) {
    ++leftEnd;
  }
  int32_t rightEnd = kFieldColumns - 1;
  while (rightEnd >= 0 && !filled(rightEnd)) {
    --rightEnd;
  }
  while (rightEnd >= 0 && filled(rightEnd)) {
    --rightEnd;
  }

  int32_t first = 0;
  int32_t last = -1;
  bool toTheRight = true;
  if (leftEnd <= 7) {
    first = 0;
    last = leftEnd - 1;
  } else if (rightEnd >= 8) {
    first = rightEnd;
    last = kFieldColumns - 1;
    toTheRight = false;
  } else {
    return false;
  }
  for (int32_t row = 0; row < kFieldRows; ++row) {
    for (int32_t column = first; column <= last; ++column) {
      if (grid[static_cast<size_t>(row * kFieldColumns + column)] == kEmptyCell) {
        continue;
      }
      Block* block = FieldBlockAt(column, row);
      if (block == nullptr) {
        continue;
      }
      if (toTheRight) {
        block->slideRight();
      } else {
        block->slideLeft();
      }
    }
  }
  return true;
}

void GameCore::Hit(int32_t column, int32_t row) {
  if (column < 0 || column >= kFieldColumns || row < 0 || row >= kFieldRows) {
    return;
  }
  const int32_t colour = grid[static_cast<size_t>(row * kFieldColumns + column)];
  if (colour == kEmptyCell) {
    return;
  }

  // Breadth-first over the grid, neighbours queued left, right, up, down. A cell is queued at most
  // once per neighbour, so the queue never holds more than four entries per cell.
  int32_t queue[kFieldCells * 4 + 1];
  int32_t head = 0;
  int32_t tail = 0;
  int32_t group[kFieldCells];
  int32_t groupSize = 0;
  queue[tail++] = row * kFieldColumns + column;
  while (head < tail) {
    const int32_t cell = queue[head++];
    if (grid[static_cast<size_t>(cell)] != colour) {
      continue;
    }
    grid[static_cast<size_t>(cell)] = kEmptyCell;
    group[groupSize++] = cell;
    const int32_t c = cell % kFieldColumns;
    const int32_t r = cell / kFieldColumns;
    if (c > 0) {
      queue[tail++] = cell - 1;
    }
    if (c < kFieldColumns - 1) {
      queue[tail++] = cell + 1;
    }
    if (r > 0) {
      queue[tail++] = cell - kFieldColumns;
    }
    if (r < kFieldRows - 1) {
      queue[tail++] = cell + kFieldColumns;
    }
  }

  if (groupSize < 3) {
    for (int32_t i = 0; i < groupSize; ++i) {
      grid[static_cast<size_t>(group[i])] = colour;
    }
    return;
  }

  int32_t exploded = 0;
  for (int32_t i = 0; i < groupSize; ++i) {
    Block* block = FieldBlockAt(group[i] % kFieldColumns, group[i] / kFieldColumns);
    std::unique_ptr<Block> taken = TakeFieldBlock(block);
    if (taken == nullptr) {
      continue;
    }
    taken->explode(random);
    flyingBlocks.push_back(std::move(taken));
    ++exploded;
  }
  // A score edited by hand in the data file may stand near the top of the range: it stops there.
  const int32_t points = GroupPoints(exploded, level);
  score = score > std::numeric_limits<int32_t>::max() - points ? std::numeric_limits<int32_t>::max() : score + points;
  Report(GameEvent::Exploded, exploded, points);
}

// ---------------------------------------------------------------------------------------------
// The suspended game

std::wstring GameCore::WaitingLineText() const {
  std::vector<WaitingBlockRecord> records;
  for (const std::unique_ptr<Block>& block : newBlocks) {
    records.push_back(WaitingBlockRecord{block->state, block->x, block->y, block->dx, block->dy, block->colour});
  }
  return EncodeWaitingLine(records);
}

void GameCore::ReadWaitingLine(const std::wstring& text) {
  newBlocks.clear();
  // The data file took the line only as the game writes it; a record never suspended holds none.
  std::vector<WaitingBlockRecord> records;
  ::ReadWaitingLine(text, kWaitingLineLength, records);
  for (const WaitingBlockRecord& record : records) {
    std::unique_ptr<Block> block = NewBlock();
    block->state = Block::Resting;
    block->x = record.x;
    block->y = record.y;
    block->dx = record.dx;
    block->dy = record.dy;
    block->colour = record.colour;
    newBlocks.push_back(std::move(block));
  }
}

void GameCore::Suspend(SettingsRecord& s) const {
  s.savedState = state;
  for (int32_t i = 0; i < kFieldCells; ++i) {
    s.savedGrid[i] = grid[static_cast<size_t>(i)];
  }
  s.savedStateIndex = stateIndex;
  s.savedNextLineIndex = nextLineIndex;
  s.savedLines = lines;
  s.savedScore = score;
  s.savedNextLineTimeout = nextLineTimeout;
  s.savedInTrouble = inTrouble;
  s.savedNewBlocks = WaitingLineText();
  s.savedLayout = static_cast<int32_t>(parameters_.layout);
  s.savedLevelTable = static_cast<int32_t>(parameters_.levelTable);
  s.savedSeed = parameters_.seed;
  s.savedVariant = static_cast<int32_t>(parameters_.variant);
}

namespace {

// The suspended game's parameters, which the data file took only as a set the game plays; a game
// saved before games had parameters holds none and plays on with the unsaved game's.
GameParameters SavedParameters(const SettingsRecord& s, const GameParameters& unsaved) {
  if (s.savedLayout == SettingsRecord::kNoSavedLayout) {
    return unsaved;
  }
  GameParameters p = unsaved;
  p.layout = static_cast<LayoutClass>(s.savedLayout);
  p.levelTable = static_cast<LevelTableId>(s.savedLevelTable);
  p.variant = static_cast<GameVariant>(s.savedVariant);
  p.seed = s.savedSeed;
  return p;
}

}  // namespace

// The generator is not set back: a continued game draws on from where this run's generator stands.
// The record is one this core suspended or one the data file read whole (persist/suspended_game.h):
// its cells, counters and parameters are taken as they stand.
void GameCore::Restore(const SettingsRecord& s, const GameParameters& unsaved) {
  parameters_ = SavedParameters(s, unsaved);
  hasGame_ = true;
  seedPending_ = false;
  ClearField();
  state = Playing;
  for (int32_t i = 0; i < kFieldCells; ++i) {
    grid[static_cast<size_t>(i)] = s.savedGrid[i];
  }
  stateIndex = s.savedStateIndex;
  nextLineIndex = s.savedNextLineIndex;
  lines = s.savedLines;
  score = s.savedScore;
  nextLineTimeout = s.savedNextLineTimeout;
  inTrouble = s.savedInTrouble;
  // The field is rebuilt at the cell size of the current layout, whatever it was when suspended.
  for (int32_t i = 0; i < kFieldCells; ++i) {
    if (grid[static_cast<size_t>(i)] == kEmptyCell) {
      continue;
    }
    std::unique_ptr<Block> block = NewBlock();
    block->x = cellWidth * (i % kFieldColumns);
    block->y = cellHeight * (i / kFieldColumns);
    block->colour = grid[static_cast<size_t>(i)];
    block->state = Block::Resting;
    fieldBlocks.push_back(std::move(block));
  }
  ReadWaitingLine(s.savedNewBlocks);
  restored = true;
}
