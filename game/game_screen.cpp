// GameScreen: layout, resources, the frame with its rules and drawing, suspending and restoring a game.
#include "game/game_screen.h"

#include <cwchar>
#include <limits>

#include "game/level_table.h"
#include "menus/menu_manager.h"
#include "persist/reward_pack.h"
#include "persist/saved_game_text.h"
#include "platform/device_profile.h"
#include "platform/host/debug_trace.h"
#include "platform/host/host.h"
#include "platform/image_loading.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_colour.h"
#include "platform/module_path.h"
#include "ui/screen_manager.h"

namespace {

// The artwork and sizes of each screen layout; the last entry covers every other size.
struct LayoutEntry {
  int32_t cellSize;
  int32_t fieldX;
  const wchar_t* blockSheet;
  int32_t buttonWidth;
  int32_t buttonHeight;
  const wchar_t* cursor;
  int32_t cursorSize;
  const wchar_t* cursor2;
  int32_t cursorSize2;
  const wchar_t* scorePanel;
  const wchar_t* messagePanel;
};

constexpr LayoutEntry kLayout240x240{14,
                                     15,
                                     L"game\\blocks14.png",
                                     16,
                                     16,
                                     L"game\\cursor14.png",
                                     18,
                                     L"game\\cursorSP14.png",
                                     16,
                                     L"game\\panel_score240.png",
                                     L"game\\panel_message.png"};
constexpr LayoutEntry kLayout320x240{14,
                                     15,
                                     L"game\\blocks14.png",
                                     14,
                                     14,
                                     L"game\\cursor14.png",
                                     18,
                                     L"game\\cursorSP14.png",
                                     16,
                                     L"game\\panel_score.png",
                                     L"game\\panel_message.png"};
constexpr LayoutEntry kLayout176x220{11,
                                     5,
                                     L"game\\blocks11.png",
                                     16,
                                     16,
                                     L"game\\cursor11.png",
                                     15,
                                     L"game\\cursorSP11.png",
                                     13,
                                     L"game\\panel_score_176x220.png",
                                     L"game\\panel_message_small.png"};
constexpr LayoutEntry kLayoutOther{16,
                                   0,
                                   L"game\\blocks.png",
                                   16,
                                   16,
                                   L"game\\cursor.png",
                                   20,
                                   L"game\\cursorSP.png",
                                   18,
                                   L"game\\panel_score.png",
                                   L"game\\panel_message.png"};

const LayoutEntry& LayoutFor(int32_t width, int32_t height) {
  if (width == 240 && height == 240) {
    return kLayout240x240;
  }
  if (width == 320 && height == 240) {
    return kLayout320x240;
  }
  if (width == 176 && height == 220) {
    return kLayout176x220;
  }
  return kLayoutOther;
}

// From the field's right edge to the score and lines in the side panel of 320 x 240.
constexpr int32_t kSidePanelInset = 7;

constexpr uint32_t kHitKeys = InputStart | InputAction1 | InputAction2 | InputAction3;
constexpr uint32_t kDirectionKeys = InputUp | InputDown | InputLeft | InputRight;

// The controls' rule for the game: edges excluded.
struct Area {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  bool Contains(int32_t px, int32_t py) const {
    return left < px && px < left + width && top < py && py < top + height;
  }
};

}  // namespace

GameScreen::GameScreen()
    : blockSheet(sharedKitLibrary),
      scorePanel(std::make_unique<CGapiSurface>(sharedKitLibrary)),
      messagePanel(std::make_unique<CGapiSurface>(sharedKitLibrary)),
      quitButton(sharedKitLibrary),
      muteButton(sharedKitLibrary),
      cursorImage(sharedKitLibrary),
      cursorImage2(sharedKitLibrary),
      lastCursorMove(host::CurrentHost().TickCount()),
      troubleWarning(sharedKitLibrary) {
  grid.fill(kEmptyCell);
  SetScoreText();
  SetLinesText();
}

GameScreen::~GameScreen() {
  scorePanel.reset();
  messagePanel.reset();
  smallFont.reset();
  ClearField();
}

MenuManager& GameScreen::Manager() const { return *static_cast<MenuManager*>(manager); }

// ---------------------------------------------------------------------------------------------
// Layout and resources

void GameScreen::Layout() {
  const host::Host& device = host::CurrentHost();
  const int32_t w = device.ScreenWidth();
  const int32_t h = device.ScreenHeight();
  LoadSpriteFile(background, ProfileFileName(L"game\\background", L".jpg").c_str());
  layoutWidth = w;
  layoutHeight = h;

  const LayoutEntry& entry = LayoutFor(w, h);
  cellWidth = entry.cellSize;
  cellHeight = entry.cellSize;
  fieldX = entry.fieldX;
  fieldY = 0;
  buttonWidth = entry.buttonWidth;
  buttonHeight = entry.buttonHeight;
  cursorSize = entry.cursorSize;
  cursorSize2 = entry.cursorSize2;
  LoadSpriteFile(blockSheet, entry.blockSheet);
  LoadSpriteFile(quitButton, L"game\\button_quit.png");
  LoadSpriteFile(muteButton, L"game\\button_mute.png");
  LoadSpriteFile(cursorImage, entry.cursor);
  LoadSpriteFile(cursorImage2, entry.cursor2);

  blockSheet.SetFrameSize(cellWidth, cellHeight);
  muteButton.SetFrameSize(buttonWidth, buttonHeight);
  quitButton.SetFrameSize(buttonWidth, buttonHeight);
  cursorImage.SetFrameSize(cursorSize, cursorSize);
  cursorImage2.SetFrameSize(cursorSize2, cursorSize2);
  // Cutting the sheet showed frame 0; a relayout in play keeps the mute button's look.
  if (manager != nullptr) {
    ShowMuteState();
  }

  RescaleAllBlocks();

  LoadImageFile(*scorePanel, entry.scorePanel);
  LoadImageFile(*messagePanel, entry.messagePanel);
}

void GameScreen::LoadResources() {
  Layout();

  smallFont = std::make_unique<CGapiBitmapFont>(sharedKitLibrary);
  LoadImageFile(*smallFont, L"menu\\font_small.png");
  smallFont->BuildFont(nullptr, kMagenta, 0);

  // Reloading frees the old samples, the trouble loop's with them.
  StopTrouble();
  LoadEffect(&newBlockSound, ModulePath(L"audio\\newblock.wav"));
  LoadEffect(&explodeSound, ModulePath(L"audio\\explode.wav"));
  LoadEffect(&gameOverSound, ModulePath(L"audio\\gameover.wav"));
  LoadEffect(&rowUpSound, ModulePath(L"audio\\rowup.wav"));
  LoadEffect(&columnMergeSound, ModulePath(L"audio\\columnmerge.wav"));
  LoadEffect(&wellDoneSound, ModulePath(L"audio\\welldone.wav"));
  LoadEffect(&levelStartSound, ModulePath(L"audio\\levelstart.wav"));
  LoadEffect(&startTroubleSound, ModulePath(L"audio\\starttrouble.wav"));
  LoadEffect(&troubleSound, ModulePath(L"audio\\trouble.wav"));

  random.Seed(host::CurrentHost().TickCount());
}

void GameScreen::SetActive(bool on) {
  Screen::SetActive(on);
  MenuManager& m = Manager();
  if (m.layoutSize.width != 0 || m.layoutSize.height != 0) {
    m.layoutSize = LayoutSize{};
  }
  if (on) {
    currentPack = m.CurrentPack();
    ShowMuteState();
    StartLevel(m.settings.level);
  }
}

void GameScreen::OnLeave() {
  SoundPlayer().StopEffects();
  troublePlaying = false;
  Screen::OnLeave();
}

// ---------------------------------------------------------------------------------------------
// The field

void GameScreen::ClearField() {
  grid.fill(kEmptyCell);
  fieldBlocks.clear();
  newBlocks.clear();
  flyingBlocks.clear();
}

bool GameScreen::StepField() {
  bool allAtRest = true;
  for (const std::unique_ptr<Block>& block : fieldBlocks) {
    allAtRest = block->step() && allAtRest;
  }
  return allAtRest;
}

void GameScreen::RescaleAllBlocks() {
  for (BlockList* list : {&fieldBlocks, &newBlocks, &flyingBlocks}) {
    for (const std::unique_ptr<Block>& block : *list) {
      block->rescale(cellWidth, cellHeight);
    }
  }
}

// Every remaining block is stepped and drawn once, also in a frame in which one before it ends.
void GameScreen::StepFlyingBlocks(CGapiSurface* target) {
  size_t i = 0;
  while (i < flyingBlocks.size()) {
    if (flyingBlocks[i]->step()) {
      flyingBlocks.erase(flyingBlocks.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      DrawBlock(target, *flyingBlocks[i]);
      ++i;
    }
  }
}

Block* GameScreen::FieldBlockAt(int32_t column, int32_t row) const {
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

std::unique_ptr<Block> GameScreen::TakeFieldBlock(const Block* block) {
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
// Levels

void GameScreen::StartLevel(int32_t levelIndex) {
  if (!restored) {
    const LevelData level = LevelFor(levelIndex, IsSmartphone());
    lines = level.lines;
    nextLineTimeout = level.nextLineTimeout;
    nextLineIndex = 0;
    inTrouble = false;
    ClearField();
    for (int32_t row = kFieldRows - level.startRows; row < kFieldRows; ++row) {
      for (int32_t column = 0; column < kFieldColumns; ++column) {
        auto block = std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight);
        block->place(column * cellWidth, row * cellHeight, random.Next() % 4);
        fieldBlocks.push_back(std::move(block));
      }
    }
    if (currentPack != nullptr) {
      DebugTrace(L"Opening %ls\n", currentPack->StageVideoPath(levelIndex).c_str());
    }
  }
  restored = false;
  SetScoreText();
  SetLinesText();
  EnterState(GetReady);
}

void GameScreen::SetScoreText() { std::swprintf(scoreText, sizeof scoreText / sizeof scoreText[0], L"%08d", score); }

void GameScreen::SetLinesText() { std::swprintf(linesText, sizeof linesText / sizeof linesText[0], L"%02d", lines); }

// ---------------------------------------------------------------------------------------------
// The rules

void GameScreen::EnterState(int32_t newState) {
  stateIndex = 0;
  state = newState;
  switch (newState) {
    case GetReady:
      Play(levelStartSound);
      std::swprintf(levelText, sizeof levelText / sizeof levelText[0], L"LEVEL %d", Manager().settings.level + 1);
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
      Manager().AdvanceLevel();
      break;
    default:
      break;
  }
}

void GameScreen::RulesStep(bool allAtRest) {
  switch (state) {
    case GetReady:
      ++stateIndex;
      if (stateIndex >= kMessageFrames) {
        // Releases made during the pause are forgotten.
        TheInputState().clickedKeys = 0;
        state = Playing;
        stateIndex = 0;
      }
      break;
    case Playing:
      PlayingStep(allAtRest);
      break;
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
        // Taps and keys made while the message showed belong to the game, not to the next screen.
        ConsumeInput();
        MenuManager& m = Manager();
        if (m.HighScoreRank(score) == -1) {
          m.ReturnToMainMenu();
        } else {
          m.pendingScore = score;
          m.EnterHighScoreName();
        }
      }
      break;
    case LevelComplete:
      StopTrouble();
      if (flyingBlocks.empty()) {
        Manager().StartGame(Manager().settings.level);
      }
      break;
    case ConfirmQuit:
      ConfirmQuitStylus();
      break;
    default:
      break;
  }
}

void GameScreen::PlayingStep(bool allAtRest) {
  // 1. The top of the stack: the first occupied cell in reading order.
  for (int32_t i = 0; i < kFieldCells; ++i) {
    if (grid[static_cast<size_t>(i)] == kEmptyCell) {
      continue;
    }
    const int32_t row = i / kFieldColumns;
    if (row == 0) {
      StopTrouble();
      Play(gameOverSound);
      MenuManager& m = Manager();
      m.settings.continueLevel = 0;
      m.settings.gameSaved = false;
      state = GameOver;
      stateIndex = 0;
      return;
    }
    if (row == 2) {
      if (!inTrouble) {
        inTrouble = true;
        StartTrouble();
      }
    } else if (row >= 3) {
      inTrouble = false;
      StopTrouble();
    }
    break;
  }

  // 2. Level complete. A count below zero can only come from a hand-edited file: it ends the level too.
  if (lines <= 0) {
    Play(wellDoneSound);
    EnterState(LevelComplete);
    return;
  }

  // 3. Column merge.
  if (allAtRest && StartColumnMerge()) {
    Play(columnMergeSound);
    state = Merging;
    stateIndex = 0;
    return;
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
    Play(rowUpSound);
    EnterState(LineRising);
    return;
  }

  // 6. Input.
  HandleInput();
}

void GameScreen::AddNewBlock() {
  Play(newBlockSound);
  nextLineIndex = 0;
  auto block = std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight);
  block->colour = random.Next() % 4;
  newBlocks.push_back(std::move(block));
}

void GameScreen::RiseLine() {
  for (size_t k = 0; k < newBlocks.size(); ++k) {
    std::unique_ptr<Block>& block = newBlocks[k];
    block->place(static_cast<int32_t>(k) * cellWidth, (kFieldRows - 1) * cellWidth, block->colour);
    fieldBlocks.push_back(std::move(block));
  }
  newBlocks.clear();
  lines -= 1;
  SetLinesText();
  state = Playing;
  stateIndex = 0;
}

// The bottom row decides: blocks rest on each other, so an empty bottom cell is an empty column.
bool GameScreen::StartColumnMerge() {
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

void GameScreen::HandleInput() {
  InputState& input = TheInputState();
  const uint32_t keys = input.clickedKeys;
  input.clickedKeys = 0;
  const uint32_t held = input.heldKeys;
  bool keyHitAllowed = true;

  if (IsSmartphone()) {
    if ((keys & InputSoftLeft) != 0) {
      ToggleSound();
      keyHitAllowed = false;
    }
    if ((keys & InputSoftRight) != 0) {
      AskQuit();
      keyHitAllowed = false;
    }
  }

  const uint32_t now = host::CurrentHost().TickCount();
  if (now - lastCursorMove > kCursorRepeatMilliseconds) {
    if ((held & InputRight) != 0 && cursorColumn < kFieldColumns - 1) {
      ++cursorColumn;
    }
    if ((held & InputLeft) != 0 && cursorColumn > 0) {
      --cursorColumn;
    }
    if ((held & InputUp) != 0 && cursorRow > 1) {
      --cursorRow;
    }
    if ((held & InputDown) != 0 && cursorRow < kFieldRows - 1) {
      ++cursorRow;
    }
    if ((held & kDirectionKeys) != 0) {
      lastCursorMove = now;
    }
  }

  if (keyHitAllowed && (keys & kHitKeys) != 0) {
    Hit(cursorColumn, cursorRow);
  }

  if ((keys & InputStylus) != 0 && inputEnabled) {
    const int32_t px = input.stylusX;
    const int32_t py = input.stylusY;
    Hit((px - fieldX) / cellWidth, (py - fieldY) / cellHeight);
    const host::Host& device = host::CurrentHost();
    const int32_t w = device.ScreenWidth();
    const int32_t h = device.ScreenHeight();
    const bool square = w == 240 && h == 240;
    const Area mute = square ? Area{240 - buttonWidth, 0, buttonWidth, buttonHeight}
                             : Area{w - 22, h - 44, buttonWidth, buttonHeight};
    const Area quit = square ? Area{240 - buttonWidth, buttonHeight, buttonWidth, buttonHeight}
                             : Area{w - 22, h - 24, buttonWidth, buttonHeight};
    if (mute.Contains(px, py)) {
      ToggleSound();
    }
    if (quit.Contains(px, py)) {
      AskQuit();
    }
  }
}

void GameScreen::Hit(int32_t column, int32_t row) {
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
  Play(explodeSound);
  // A score edited by hand in the data file may stand near the top of the range: it stops there.
  const int32_t points = GroupPoints(exploded, Manager().settings.level);
  score = score > std::numeric_limits<int32_t>::max() - points ? std::numeric_limits<int32_t>::max() : score + points;
  SetScoreText();
}

void GameScreen::ToggleSound() {
  PlayClick();
  MenuManager& m = Manager();
  if (m.settings.musicOn || m.settings.soundEffectsOn) {
    if (m.settings.soundEffectsOn) {
      m.SetSoundEffects(false);
    }
    if (m.settings.musicOn) {
      m.SetMusic(false);
    }
  } else {
    m.SetSoundEffects(true);
    m.SetMusic(true);
  }
  if (!m.settings.soundEffectsOn) {
    StopTrouble();
  }
  ShowMuteState();
}

void GameScreen::AskQuit() {
  // The tap on the quit button is the last input of play; the question waits for a new one.
  ConsumeInput();
  confirmChoice = 0;
  confirmKeys = 0;
  PlayClick();
  state = ConfirmQuit;
  stateIndex = 0;
}

void GameScreen::ConfirmQuitStylus() {
  const InputState& input = TheInputState();
  if ((input.activeKeys & InputStylus) == 0 || !inputEnabled) {
    return;
  }
  const int32_t cx = host::CurrentHost().ScreenWidth() / 2;
  const int32_t p = (kFieldRows * cellHeight - messagePanel->Height()) / 2;
  const Area yes{cx - 55, p + 28, 50, 24};
  const Area no{cx + 5, p + 28, 50, 24};
  if (yes.Contains(input.stylusX, input.stylusY)) {
    AnswerYes();
  } else if (no.Contains(input.stylusX, input.stylusY)) {
    AnswerNo();
  }
}

void GameScreen::ConfirmQuitKeys() {
  const uint32_t held = TheInputState().heldKeys;
  if ((held & InputLeft) == 0 && (confirmKeys & InputLeft) != 0) {
    confirmChoice = 1 - confirmChoice;
  }
  if ((held & InputRight) == 0 && (confirmKeys & InputRight) != 0) {
    confirmChoice = 1 - confirmChoice;
  }
  if ((held & InputStart) == 0 && (confirmKeys & InputStart) != 0) {
    ForgetAllInput();
    if (confirmChoice == 0) {
      AnswerYes();
    } else {
      AnswerNo();
    }
  }
  confirmKeys = held;
}

// Either answer takes its tap or key with it: the question lies over the field, and the same
// click must never hit a group there once play goes on.
void GameScreen::AnswerYes() {
  ConsumeInput();
  StopTrouble();
  PlayClick();
  SuspendGame();
  Manager().ReturnToMainMenu();
}

void GameScreen::AnswerNo() {
  ConsumeInput();
  PlayClick();
  state = Playing;
  stateIndex = 0;
}

// ---------------------------------------------------------------------------------------------
// Sound

void GameScreen::Play(SoundEffect& effect) { SoundPlayer().PlayEffect(&effect, false); }

void GameScreen::PlayClick() { SoundPlayer().PlayEffect(&Manager().clickSound, false); }

void GameScreen::StartTrouble() {
  StopTrouble();
  troublePlaying = SoundPlayer().PlayEffect(&troubleSound, true) && troubleSound.Voice() >= 0;
}

// Only a loop we started and have not stopped since is stopped, so that another effect the player
// has meanwhile put on the same voice is never cut off.
void GameScreen::StopTrouble() {
  if (!troublePlaying) {
    return;
  }
  troublePlaying = false;
  const int32_t voice = troubleSound.Voice();
  if (voice >= 0 && !SoundPlayer().VoiceStopped(voice)) {
    SoundPlayer().StopVoice(voice);
  }
}

void GameScreen::ShowMuteState() {
  const SettingsRecord& s = Manager().settings;
  muteButton.SetFrame(s.musicOn || s.soundEffectsOn ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The frame

HRESULT GameScreen::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  const host::Host& device = host::CurrentHost();
  const int32_t w = device.ScreenWidth();
  const int32_t h = device.ScreenHeight();
  if (w != layoutWidth || h != layoutHeight) {
    Layout();
  }

  Screen::OnFrame(target, frameFlags);
  const bool allAtRest = StepField();
  RulesStep(allAtRest);
  // Seen as well as heard, under the blocks, while the game can still be saved.
  troubleWarning.Step(inTrouble && state != GameOver && state != LevelComplete);
  troubleWarning.Draw(target, fieldX, fieldY, cellWidth, cellHeight);

  for (const std::unique_ptr<Block>& block : fieldBlocks) {
    DrawBlock(target, *block);
  }

  const bool firstPhase = host::CurrentHost().TickCount() % 400 < 200;
  CSpriteSurface& cursor = firstPhase ? cursorImage : cursorImage2;
  const int32_t s = firstPhase ? cursorSize : cursorSize2;
  cursor.SetFrame(0);
  cursor.Draw(target, fieldX + cursorColumn * cellWidth + cellWidth / 2 - s / 2,
              fieldY + cursorRow * cellHeight + cellHeight / 2 - s / 2);

  StepFlyingBlocks(target);

  const int32_t fieldBottom = kFieldRows * cellHeight;
  target->Blit(0, fieldBottom, scorePanel.get(), nullptr, kBlitColourKey, nullptr);

  int32_t lineY = fieldY + fieldBottom + 7;
  if (w == 176) {
    lineY += 2;
  }
  if (w == 240 && h == 240) {
    lineY += 1;
  }
  for (size_t k = 0; k < newBlocks.size(); ++k) {
    blockSheet.SetFrame(newBlocks[k]->colour);
    blockSheet.Draw(target, fieldX + static_cast<int32_t>(k) * cellWidth, lineY);
  }

  DrawMessage(target);
  DrawScore(target);
  DrawButtons(target);
  return result::kOk;
}

void GameScreen::DrawBlock(CGapiSurface* target, const Block& block) {
  blockSheet.SetFrame(block.colour);
  blockSheet.Draw(target, fieldX + block.x, fieldY + block.y);
}

void GameScreen::DrawMessage(CGapiSurface* target) {
  if (state != GetReady && state != GameOver && state != LevelComplete && state != ConfirmQuit) {
    return;
  }
  const host::Host& device = host::CurrentHost();
  const int32_t w = device.ScreenWidth();
  const int32_t cx = w / 2;
  const bool small = w == 176;
  const int32_t p = (kFieldRows * cellHeight - messagePanel->Height()) / 2;
  target->Blit((w - messagePanel->Width()) / 2, p, messagePanel.get(), nullptr, kBlitColourKey, nullptr);

  MenuManager& m = Manager();
  const CGapiBitmapFont* font = m.menuFont.get();
  switch (state) {
    case GetReady:
      target->DrawText(cx, p + (small ? 7 : 12), L"GET READY", font, kTextAlignCentre, 0, nullptr);
      target->DrawText(cx, p + (small ? 27 : 32), levelText, font, kTextAlignCentre, 0, nullptr);
      break;
    case GameOver:
      target->DrawText(cx, p + (small ? 19 : 22), L"GAME OVER", font, kTextAlignCentre, 0, nullptr);
      break;
    case LevelComplete:
      target->DrawText(cx, p + (small ? 19 : 22), L"WELL DONE", font, kTextAlignCentre, 0, nullptr);
      break;
    case ConfirmQuit: {
      target->DrawText(cx, p + (small ? 5 : 12), L"ARE YOU SURE?", font, kTextAlignCentre, 0, nullptr);
      const bool smartphone = IsSmartphone();
      const CGapiBitmapFont* yesFont = smartphone && confirmChoice == 0 ? m.menuFontR.get() : font;
      const CGapiBitmapFont* noFont = smartphone && confirmChoice == 1 ? m.menuFontR.get() : font;
      const int32_t answerY = p + (small ? 25 : 32);
      target->DrawText(cx - 30, answerY, L"YES", yesFont, kTextAlignCentre, 0, nullptr);
      target->DrawText(cx + 30, answerY, L"NO", noFont, kTextAlignCentre, 0, nullptr);
      if (smartphone) {
        ConfirmQuitKeys();
      }
      break;
    }
    default:
      break;
  }
}

void GameScreen::DrawScore(CGapiSurface* target) {
  const host::Host& device = host::CurrentHost();
  const int32_t w = device.ScreenWidth();
  const int32_t h = device.ScreenHeight();
  if (w == 240 && h == 240) {
    wchar_t text[40];
    std::swprintf(text, sizeof text / sizeof text[0], L"score: %08d", score);
    target->DrawText(2, 2, text, smallFont.get(), kTextAlignLeft, 0, nullptr);
    std::swprintf(text, sizeof text / sizeof text[0], L"lines: %ls", linesText);
    target->DrawText(w / 2 + 2, 2, text, smallFont.get(), kTextAlignLeft, 0, nullptr);
  } else if (w == 320 && h == 240) {
    // Under this field there is room for the waiting line only: the score and lines go into the
    // panel to the right of the field, in the same font, above and below the height of the
    // message panel, which reaches into it.
    const CGapiBitmapFont* font = Manager().menuFont.get();
    const int32_t x = fieldX + kFieldColumns * cellWidth + kSidePanelInset;
    target->DrawText(x, 12, L"SCORE:", font, kTextAlignLeft, 0, nullptr);
    target->DrawText(x, 32, scoreText, font, kTextAlignLeft, 0, nullptr);
    target->DrawText(x, 146, L"LINES:", font, kTextAlignLeft, 0, nullptr);
    target->DrawText(x, 166, linesText, font, kTextAlignLeft, 0, nullptr);
  } else if (w == 176) {
    target->DrawText(35, h - 22, L"SCORE:", smallFont.get(), kTextAlignLeft, 0, nullptr);
    target->DrawText(100, h - 22, L"LINES:", smallFont.get(), kTextAlignLeft, 0, nullptr);
    target->DrawText(35, h - 13, scoreText, smallFont.get(), kTextAlignLeft, 0, nullptr);
    target->DrawText(100, h - 13, linesText, smallFont.get(), kTextAlignLeft, 0, nullptr);
  } else {
    const CGapiBitmapFont* font = Manager().menuFont.get();
    target->DrawText(35, h - 44, L"SCORE:", font, kTextAlignLeft, 0, nullptr);
    target->DrawText(140, h - 44, L"LINES:", font, kTextAlignLeft, 0, nullptr);
    target->DrawText(35, h - 24, scoreText, font, kTextAlignLeft, 0, nullptr);
    target->DrawText(140, h - 24, linesText, font, kTextAlignLeft, 0, nullptr);
  }
}

void GameScreen::DrawButtons(CGapiSurface* target) {
  const host::Host& device = host::CurrentHost();
  const int32_t w = device.ScreenWidth();
  const int32_t h = device.ScreenHeight();
  quitButton.SetFrame(0);
  if (IsSmartphone()) {
    const int32_t qw = quitButton.Width();
    const int32_t qh = quitButton.Height();
    muteButton.Draw(target, 10, h - qh - 3);
    quitButton.Draw(target, w - qw - 10, h - qh - 3);
  } else if (w == 240 && h == 240) {
    muteButton.Draw(target, 240 - buttonWidth, 0);
    quitButton.Draw(target, 240 - buttonWidth, buttonHeight);
  } else {
    muteButton.Draw(target, w - 22, h - 44);
    quitButton.Draw(target, w - 22, h - 24);
  }
}

// ---------------------------------------------------------------------------------------------
// The suspended game

std::wstring GameScreen::WaitingLineText() const {
  std::vector<WaitingBlockRecord> records;
  for (const std::unique_ptr<Block>& block : newBlocks) {
    records.push_back(WaitingBlockRecord{block->state, block->x, block->y, block->dx, block->dy, block->colour});
  }
  return EncodeWaitingLine(records);
}

void GameScreen::ReadWaitingLine(const std::wstring& text) {
  newBlocks.clear();
  for (const WaitingBlockRecord& record : DecodeWaitingLine(text, kWaitingLineLength)) {
    auto block = std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight);
    block->state = Block::Resting;
    block->x = record.x;
    block->y = record.y;
    block->dx = record.dx;
    block->dy = record.dy;
    block->colour = record.colour;
    newBlocks.push_back(std::move(block));
  }
}

void GameScreen::SuspendGame() {
  MenuManager& m = Manager();
  SettingsRecord& s = m.settings;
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
  // The level goes with the game it belongs to; a newer game played meanwhile leaves it alone.
  s.continueLevel = s.level;
  s.gameSaved = true;
  m.SaveSettings();
}

bool GameScreen::SuspendOnClose() {
  if (manager == nullptr || manager->current != this) {
    return false;
  }
  // Leaving for another screen: the game is over, or YES has already suspended it.
  if (manager->transition == ScreenManager::Leaving && manager->pendingNext != this) {
    return false;
  }
  if (state == GameOver) {
    return false;
  }
  if (state == LevelComplete) {
    // The level is won and the manager has moved on: resuming the emptied field would win it a
    // second time, so the next level is built now, as the coming activation would have.
    StartLevel(Manager().settings.level);
  }
  StopTrouble();
  SuspendGame();
  return true;
}

void GameScreen::RestoreGame() {
  ClearField();
  MenuManager& m = Manager();
  m.LoadSettings();
  const SettingsRecord& s = m.settings;
  state = Playing;
  for (int32_t i = 0; i < kFieldCells; ++i) {
    const int32_t cell = s.savedGrid[i];
    grid[static_cast<size_t>(i)] = cell >= 0 && cell <= 3 ? cell : kEmptyCell;
  }
  stateIndex = s.savedStateIndex;
  // The counter runs from 0 to the interval; one edited beyond it would count past the range.
  nextLineIndex = s.savedNextLineIndex >= 0 && s.savedNextLineIndex < s.savedNextLineTimeout ? s.savedNextLineIndex : 0;
  lines = s.savedLines;
  score = s.savedScore;
  nextLineTimeout = s.savedNextLineTimeout;
  inTrouble = s.savedInTrouble;
  // The field is rebuilt at the cell size of the current layout, whatever it was when suspended.
  for (int32_t i = 0; i < kFieldCells; ++i) {
    if (grid[static_cast<size_t>(i)] == kEmptyCell) {
      continue;
    }
    auto block = std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight);
    block->x = cellWidth * (i % kFieldColumns);
    block->y = cellHeight * (i / kFieldColumns);
    block->colour = grid[static_cast<size_t>(i)];
    block->state = Block::Resting;
    fieldBlocks.push_back(std::move(block));
  }
  ReadWaitingLine(s.savedNewBlocks);
  restored = true;
}
