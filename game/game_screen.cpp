// GameScreen: layout per profile, resources, the frame (rules, their sounds, input, drawing), suspending and restoring
// a game.
#include "game/game_screen.h"

#include <algorithm>
#include <cwchar>

#include "game/game_menus.h"
#include "persist/reward_pack.h"
#include "persist/settings_file.h"
#include "platform/device_profile.h"
#include "platform/host/debug_trace.h"
#include "platform/host/host.h"
#include "platform/image_loading.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_colour.h"
#include "platform/module_path.h"
#include "ui/screen_manager.h"

namespace {

// From the field's right edge to the score and lines in the side panel of 320 x 240.
constexpr int32_t kSidePanelInset = 7;

const LayoutEntry& CurrentLayout() { return LayoutEntryFor(CurrentProfile()); }

constexpr uint32_t kHitKeys = InputStart | InputAction1 | InputAction2 | InputAction3;
constexpr uint32_t kDirectionKeys = InputUp | InputDown | InputLeft | InputRight;

// Frames a watched replay's end stays on screen with its verdict.
constexpr int32_t kVerdictFrames = 72;

}  // namespace

GameScreen::GameScreen()
    : messagePanel(std::make_unique<CGapiSurface>(sharedKitLibrary)),
      muteButton(sharedKitLibrary),
      lastCursorMove(host::CurrentHost().TickCount()),
      troubleWarning(sharedKitLibrary),
      blockSheet(sharedKitLibrary),
      scorePanel(std::make_unique<CGapiSurface>(sharedKitLibrary)),
      quitButton(sharedKitLibrary),
      cursorImage(sharedKitLibrary),
      cursorImage2(sharedKitLibrary) {
  SetScoreText();
  SetLinesText();
}

GameScreen::~GameScreen() {
  scorePanel.reset();
  messagePanel.reset();
  smallFont.reset();
  core.ClearField();
}

// ---------------------------------------------------------------------------------------------
// Layout and resources

void GameScreen::Layout() {
  const host::Host& device = host::CurrentHost();
  LoadSpriteFile(background, ProfileFileName(L"game\\background", L".jpg").c_str());
  layoutWidth = device.ScreenWidth();
  layoutHeight = device.ScreenHeight();

  const LayoutEntry& entry = CurrentLayout();
  const int32_t buttonWidth = entry.buttonWidth;
  const int32_t buttonHeight = entry.buttonHeight;
  cursorSize = entry.cursorSize;
  cursorSize2 = entry.cursorSize2;
  LoadSpriteFile(blockSheet, entry.blockSheet);
  LoadSpriteFile(quitButton, L"game\\button_quit.png");
  LoadSpriteFile(muteButton, L"game\\button_mute.png");
  LoadSpriteFile(cursorImage, entry.cursor);
  LoadSpriteFile(cursorImage2, entry.cursor2);

  blockSheet.SetFrameSize(entry.cellSize, entry.cellSize);
  muteButton.SetFrameSize(buttonWidth, buttonHeight);
  quitButton.SetFrameSize(buttonWidth, buttonHeight);
  cursorImage.SetFrameSize(cursorSize, cursorSize);
  cursorImage2.SetFrameSize(cursorSize2, cursorSize2);
  // Cutting the sheet showed frame 0; a relayout in play keeps the mute button's look.
  if (menus_ != nullptr) {
    ShowMuteState();
  }

  cellSize_ = entry.cellSize;
  // A watched replay plays at the cells it was recorded at; it is only drawn at these.
  if (!Watching()) {
    core.SetCellSize(entry.cellSize, entry.cellSize);
    recorder.CellSize(entry.cellSize);
  }

  LoadImageFile(*scorePanel, entry.scorePanel);
  LoadImageFile(*messagePanel, entry.messagePanel);
  places_ = MakeGameLayout(layoutWidth, layoutHeight, CurrentProfile(), IsSmartphone(),
                           LoadedSizes{messagePanel->Height(), quitButton.Width(), quitButton.Height()});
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

  core.SeedRandom(host::CurrentHost().TickCount());
}

void GameScreen::SetActive(bool on) {
  Screen::SetActive(on);
  Menus().ForgetMenuLayout();
  if (on) {
    currentPack = Menus().CurrentPack();
    ShowMuteState();
    StartLevel();
  }
}

void GameScreen::StartLevel() {
  if (Watching()) {
    replayVerdict_.clear();
    if (!playback_->Begin(core)) {
      EndPlayback(L"REPLAY DIFFERS");
    }
    SetScoreText();
    SetLinesText();
    HandleEvents(core.TakeEvents());
    return;
  }
  const int32_t level = Menus().Settings().level;
  if (!core.Restored() && currentPack != nullptr) {
    DebugTrace(L"Opening %ls\n", currentPack->StageVideoPath(level).c_str());
  }
  // A level started with no game before it (a test's, or a tool's) is the first of a new one.
  if (!core.HasGame()) {
    NewGame(NewGameParameters());
  }
  const bool restored = core.Restored();
  core.StartLevel(level);
  recorder.LevelStarted(restored, core.CellWidth());
  SetScoreText();
  SetLinesText();
  HandleEvents(core.TakeEvents());
}

GameParameters GameScreen::NewGameParameters() const {
  GameParameters parameters;
  parameters.layout = IsSmartphone() ? LayoutClass::Smartphone : LayoutClass::PocketPc;
  parameters.seed = core.RandomState();
  return parameters;
}

void GameScreen::NewGame(const GameParameters& parameters, uint32_t day) {
  watched_.reset();
  playback_.reset();
  core.NewGame(parameters);
  recorder.Begin(parameters, core.CellWidth(), day);
}

void GameScreen::WatchReplay(const ReplayRecord& replay) {
  recorder.Drop();
  watched_ = std::make_unique<ReplayRecord>(replay);
  playback_ = std::make_unique<ReplayPlayer>(*watched_);
  replayVerdict_.clear();
}

void GameScreen::OnLeave() {
  SoundPlayer().StopEffects();
  troublePlaying = false;
  Screen::OnLeave();
}

void GameScreen::SetScoreText() {
  std::swprintf(scoreText, sizeof scoreText / sizeof scoreText[0], L"%08d", core.Score());
}

void GameScreen::SetLinesText() {
  std::swprintf(linesText, sizeof linesText / sizeof linesText[0], L"%02d", core.Lines());
}

// ---------------------------------------------------------------------------------------------
// What the rules did

void GameScreen::HandleEvents(const std::vector<GameEventRecord>& events) {
  for (const GameEventRecord& e : events) {
    switch (e.event) {
      case GameEvent::LevelStarted:
        Play(levelStartSound);
        std::swprintf(levelText, sizeof levelText / sizeof levelText[0], L"LEVEL %d", core.Level() + 1);
        break;
      case GameEvent::PlayBegins:
        // Releases made during the pause are forgotten.
        TheInputState().clickedKeys = 0;
        break;
      case GameEvent::Exploded:
        Play(explodeSound);
        SetScoreText();
        break;
      case GameEvent::ColumnMerge:
        Play(columnMergeSound);
        break;
      case GameEvent::NewBlock:
        Play(newBlockSound);
        break;
      case GameEvent::LineRising:
        Play(rowUpSound);
        break;
      case GameEvent::LineRisen:
        SetLinesText();
        break;
      case GameEvent::TroubleStarted:
        StartTrouble();
        break;
      case GameEvent::TroubleOver:
        StopTrouble();
        break;
      case GameEvent::LevelComplete:
        Play(wellDoneSound);
        // A watched replay starts its next level itself, when its player did.
        if (!Watching()) {
          Menus().LevelComplete();
        }
        break;
      case GameEvent::LevelFlownOff:
        if (!Watching()) {
          Menus().StartNextLevel();
        }
        break;
      case GameEvent::GameOver: {
        Play(gameOverSound);
        if (Watching()) {
          break;
        }
        SettingsRecord& s = Menus().Settings();
        s.continueLevel = 0;
        s.gameSaved = false;
        // The suspended game this one came from is gone now, not at some later save: a run that
        // ends here must not offer it again.
        Menus().SaveSettings();
        break;
      }
      case GameEvent::GameOverShown:
        // Taps and keys made while the message showed belong to the game, not to the next screen.
        ConsumeInput();
        if (!Watching()) {
          Menus().GameOver(core.Score());
        }
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Input

// Nothing is taken from the input here: only a frame whose input turns out to be the player's plays
// the turn, and only then are its keys taken (PlayTurn).
GameScreen::Turn GameScreen::ReadInput() const {
  const InputState& input = TheInputState();
  Turn turn;
  const uint32_t keys = input.clickedKeys;
  const uint32_t held = input.heldKeys;
  bool keyHitAllowed = true;

  if (IsSmartphone()) {
    if ((keys & InputSoftLeft) != 0) {
      turn.toggleSound = true;
      keyHitAllowed = false;
    }
    if ((keys & InputSoftRight) != 0) {
      turn.askQuit = true;
      keyHitAllowed = false;
    }
  }

  turn.cursorColumn = cursorColumn;
  turn.cursorRow = cursorRow;
  turn.now = host::CurrentHost().TickCount();
  if (turn.now - lastCursorMove > kCursorRepeatMilliseconds) {
    if ((held & InputRight) != 0 && turn.cursorColumn < kFieldColumns - 1) {
      ++turn.cursorColumn;
    }
    if ((held & InputLeft) != 0 && turn.cursorColumn > 0) {
      --turn.cursorColumn;
    }
    if ((held & InputUp) != 0 && turn.cursorRow > 1) {
      --turn.cursorRow;
    }
    if ((held & InputDown) != 0 && turn.cursorRow < kFieldRows - 1) {
      ++turn.cursorRow;
    }
    turn.cursorMoved = (held & kDirectionKeys) != 0;
  }

  if (keyHitAllowed && (keys & kHitKeys) != 0) {
    turn.move.AddHit(turn.cursorColumn, turn.cursorRow);
  }

  if ((keys & InputStylus) != 0 && inputEnabled) {
    const int32_t px = input.stylusX;
    const int32_t py = input.stylusY;
    const FieldCell cell = places_.CellAt(px, py);
    turn.move.AddHit(cell.column, cell.row);
    turn.toggleSound = turn.toggleSound || places_.mute.Contains(px, py);
    turn.askQuit = turn.askQuit || places_.quit.Contains(px, py);
  }
  turn.move.askQuit = turn.askQuit;
  return turn;
}

// The core has played the move; the screen's part of it follows.
void GameScreen::PlayTurn(const Turn& turn) {
  TheInputState().clickedKeys = 0;
  cursorColumn = turn.cursorColumn;
  cursorRow = turn.cursorRow;
  if (turn.cursorMoved) {
    lastCursorMove = turn.now;
  }
  if (turn.toggleSound) {
    recorder.Mute();
    ToggleSound();
  }
  if (turn.askQuit) {
    QuestionAsked();
  }
}

void GameScreen::Hit(int32_t column, int32_t row) {
  // Outside a step: no replay could make the same move.
  recorder.Drop();
  core.Hit(column, row);
  HandleEvents(core.TakeEvents());
}

void GameScreen::ToggleSound() {
  PlayClick();
  GameMenus& m = Menus();
  const SettingsRecord& s = m.Settings();
  if (s.musicOn || s.soundEffectsOn) {
    if (s.soundEffectsOn) {
      m.SetSoundEffects(false);
    }
    if (s.musicOn) {
      m.SetMusic(false);
    }
  } else {
    m.SetSoundEffects(true);
    m.SetMusic(true);
  }
  if (!s.soundEffectsOn) {
    StopTrouble();
  }
  ShowMuteState();
}

void GameScreen::AskQuit() {
  recorder.Drop();
  core.AskQuit();
  QuestionAsked();
}

void GameScreen::QuestionAsked() {
  // The tap on the quit button is the last input of play; the question waits for a new one.
  ConsumeInput();
  confirmChoice = 0;
  confirmKeys = 0;
  PlayClick();
}

void GameScreen::ConfirmQuitStylus() {
  const InputState& input = TheInputState();
  if ((input.activeKeys & InputStylus) == 0 || !inputEnabled) {
    return;
  }
  if (places_.yes.Contains(input.stylusX, input.stylusY)) {
    AnswerYes();
  } else if (places_.no.Contains(input.stylusX, input.stylusY)) {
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
  Menus().LeaveGame();
}

void GameScreen::AnswerNo() {
  ConsumeInput();
  PlayClick();
  core.Resume();
  recorder.AnswerNo();
}

// ---------------------------------------------------------------------------------------------
// Sound

void GameScreen::Play(SoundEffect& effect) { SoundPlayer().PlayEffect(&effect, false); }

void GameScreen::PlayClick() { SoundPlayer().PlayEffect(&Menus().ClickSound(), false); }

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
  const SettingsRecord& s = Menus().Settings();
  muteButton.SetFrame(s.musicOn || s.soundEffectsOn ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The frame

HRESULT GameScreen::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  const host::Host& device = host::CurrentHost();
  if (device.ScreenWidth() != layoutWidth || device.ScreenHeight() != layoutHeight) {
    Layout();
  }

  Screen::OnFrame(target, frameFlags);
  if (Watching()) {
    PlaybackFrame();
    Draw(target);
    return result::kOk;
  }
  const Turn turn = ReadInput();
  const FrameReport report = core.Step(turn.move);
  recorder.Stepped(turn.move, report, core);
  HandleEvents(report.events);
  if (report.movePlayed) {
    PlayTurn(turn);
  } else if (core.CurrentState() == ConfirmQuit) {
    ConfirmQuitStylus();
  }
  Draw(target);
  // The Smartphone's answer to the question is read once the question has been shown in this frame.
  if (core.CurrentState() == ConfirmQuit && IsSmartphone()) {
    ConfirmQuitKeys();
  }
  return result::kOk;
}

void GameScreen::DrawPaused(CGapiSurface* target) const {
  uint16_t* pixels = target->Pixels();
  const CGapiBitmapFont* font = Menus().MenuFont();
  if (pixels == nullptr || font == nullptr) {
    return;
  }
  const ScreenRect& field = places_.field;
  const ScreenRect& line = places_.waitingLine;
  const int32_t dimLeft = std::max(0, std::min(field.left, line.left));
  const int32_t dimRight = std::min(target->Width(), std::max(field.left + field.width, line.left + line.width));
  const int32_t dimBottom = std::min(target->Height(), line.top + line.height);
  // Each 5-6-5 channel halved: the field stays readable behind the word.
  for (int32_t y = std::max(0, field.top); y < dimBottom; ++y) {
    uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(target->Pitch());
    for (int32_t x = dimLeft; x < dimRight; ++x) {
      row[x] = static_cast<uint16_t>((row[x] >> 1) & 0x7BEF);
    }
  }
  target->DrawText(field.left + field.width / 2, field.top + (field.height - font->GlyphHeight()) / 2, L"PAUSED", font,
                   kTextAlignCentre, 0, nullptr);
}

// The replay's own moves instead of the player's input: a held key plays two steps a frame, the
// quit button (or the right soft key) stops watching. Once the replay has played all its frames
// the screen stays on its end for a moment with the verdict, then goes back to the menu.
void GameScreen::PlaybackFrame() {
  InputState& input = TheInputState();
  const uint32_t keys = input.clickedKeys;
  input.clickedKeys = 0;
  bool stop = IsSmartphone() && (keys & InputSoftRight) != 0;
  if ((keys & InputStylus) != 0 && inputEnabled) {
    stop = stop || places_.quit.Contains(input.stylusX, input.stylusY);
  }
  if (!replayVerdict_.empty()) {
    if (++verdictFrames_ >= kVerdictFrames || stop) {
      playback_.reset();
      watched_.reset();
      Menus().LeaveGame();
    }
    return;
  }
  if (stop) {
    EndPlayback(L"");
    playback_.reset();
    watched_.reset();
    Menus().LeaveGame();
    return;
  }
  const int32_t steps = (input.heldKeys & (kHitKeys | kDirectionKeys)) != 0 ? 2 : 1;
  for (int32_t i = 0; i < steps && replayVerdict_.empty(); ++i) {
    if (playback_->AtEnd()) {
      const ReplayRecord& r = playback_->Replay();
      const bool same = playback_->Finished() == r.finished && core.Score() == r.finalScore &&
                        FieldHash(core, playback_->Course()) == r.fieldHash;
      EndPlayback(same ? L"REPLAY MATCHES" : L"REPLAY DIFFERS");
      break;
    }
    PlayerMove move;
    if (!playback_->BeforeStep(core, move)) {
      EndPlayback(L"REPLAY DIFFERS");
      break;
    }
    if (playback_->MutePresses() > 0) {
      PlayClick();
    }
    const FrameReport report = core.Step(move);
    playback_->AfterStep(report);
    HandleEvents(report.events);
    SetScoreText();
    SetLinesText();
  }
}

void GameScreen::EndPlayback(const std::wstring& verdict) {
  replayVerdict_ = verdict.empty() ? L"REPLAY STOPPED" : verdict;
  verdictFrames_ = 0;
  StopTrouble();
  const ReplayRecord& r = playback_->Replay();
  std::wstring why;
  if (!playback_->Problem().empty()) {
    why = L" (" + std::wstring(playback_->Problem().begin(), playback_->Problem().end()) + L")";
  }
  wchar_t figures[160];
  std::swprintf(figures, sizeof figures / sizeof figures[0], L": score %d of %d recorded, field %016llx of %016llx",
                core.Score(), r.finalScore, static_cast<unsigned long long>(FieldHash(core, playback_->Course())),
                static_cast<unsigned long long>(r.fieldHash));
  host::CurrentHost().Notice(L"replay: " + replayVerdict_ + figures + why);
}

void GameScreen::Draw(CGapiSurface* target) {
  // Seen as well as heard, under the blocks, while the game can still be saved.
  troubleWarning.Step(core.InTrouble() && core.CurrentState() != GameOver && core.CurrentState() != LevelComplete);
  const int32_t fieldX = places_.field.left;
  const int32_t fieldY = places_.field.top;
  troubleWarning.Draw(target, fieldX, fieldY, cellSize_, cellSize_);

  for (const std::unique_ptr<Block>& block : core.FieldBlocks()) {
    DrawBlock(target, *block);
  }

  const int32_t cw = cellSize_;
  const int32_t ch = cellSize_;
  const bool firstPhase = host::CurrentHost().TickCount() % 400 < 200;
  CSpriteSurface& cursor = firstPhase ? cursorImage : cursorImage2;
  const int32_t s = firstPhase ? cursorSize : cursorSize2;
  cursor.SetFrame(0);
  cursor.Draw(target, fieldX + cursorColumn * cw + cw / 2 - s / 2, fieldY + cursorRow * ch + ch / 2 - s / 2);

  for (const std::unique_ptr<Block>& block : core.FlyingBlocks()) {
    DrawBlock(target, *block);
  }

  target->Blit(0, places_.field.top + places_.field.height, scorePanel.get(), nullptr, kBlitColourKey, nullptr);

  for (size_t k = 0; k < core.WaitingLine().size(); ++k) {
    blockSheet.SetFrame(core.WaitingLine()[k]->colour);
    blockSheet.Draw(target, places_.waitingLine.left + static_cast<int32_t>(k) * cw, places_.waitingLine.top);
  }

  DrawMessage(target);
  DrawScore(target);
  DrawButtons(target);
}

void GameScreen::DrawBlock(CGapiSurface* target, const Block& block) {
  blockSheet.SetFrame(block.colour);
  // A watched replay's cells may be another size than the layout's.
  blockSheet.Draw(target, places_.field.left + block.x * cellSize_ / core.CellWidth(),
                  places_.field.top + block.y * cellSize_ / core.CellHeight());
}

void GameScreen::DrawMessage(CGapiSurface* target) {
  const int32_t state = core.CurrentState();
  // A watched replay's end is told wherever it stopped, in play too.
  const bool verdict = !replayVerdict_.empty();
  if (!verdict && state != GetReady && state != GameOver && state != LevelComplete && state != ConfirmQuit) {
    return;
  }
  const int32_t w = host::CurrentHost().ScreenWidth();
  const int32_t cx = w / 2;
  const bool small = CurrentLayout().smallMessage;
  const int32_t p = places_.messageTop;
  target->Blit((w - messagePanel->Width()) / 2, p, messagePanel.get(), nullptr, kBlitColourKey, nullptr);

  const CGapiBitmapFont* font = Menus().MenuFont();
  if (verdict) {
    // "REPLAY" over the word that says what it came to: the two words together are wider than the
    // panel on the small screens.
    const size_t space = replayVerdict_.find(L' ');
    const std::wstring first = replayVerdict_.substr(0, space);
    const std::wstring second = space == std::wstring::npos ? L"" : replayVerdict_.substr(space + 1);
    target->DrawText(cx, p + (small ? 7 : 12), first.c_str(), font, kTextAlignCentre, 0, nullptr);
    target->DrawText(cx, p + (small ? 27 : 32), second.c_str(), font, kTextAlignCentre, 0, nullptr);
    return;
  }
  switch (state) {
    case GetReady:
      target->DrawText(cx, p + (small ? 7 : 12), L"GET READY", font, kTextAlignCentre, 0, nullptr);
      target->DrawText(cx, p + (small ? 27 : 32), levelText, font, kTextAlignCentre, 0, nullptr);
      break;
    case GameOver: {
      // A second line under it: the day's best of today's game.
      std::wstring second;
      if (!Watching() && recorder.Day() != 0) {
        const int32_t best = Menus().TodayBest(recorder.Day());
        if (best >= 0) {
          second = L"BEST " + std::to_wstring(std::max(best, core.Score()));
        }
      }
      if (second.empty()) {
        target->DrawText(cx, p + (small ? 19 : 22), L"GAME OVER", font, kTextAlignCentre, 0, nullptr);
      } else {
        target->DrawText(cx, p + (small ? 7 : 12), L"GAME OVER", font, kTextAlignCentre, 0, nullptr);
        target->DrawText(cx, p + (small ? 27 : 32), second.c_str(), font, kTextAlignCentre, 0, nullptr);
      }
      break;
    }
    case LevelComplete:
      target->DrawText(cx, p + (small ? 19 : 22), L"WELL DONE", font, kTextAlignCentre, 0, nullptr);
      break;
    case ConfirmQuit: {
      target->DrawText(cx, p + (small ? 5 : 12), L"ARE YOU SURE?", font, kTextAlignCentre, 0, nullptr);
      const bool smartphone = IsSmartphone();
      const CGapiBitmapFont* yesFont = smartphone && confirmChoice == 0 ? Menus().HighlightFont() : font;
      const CGapiBitmapFont* noFont = smartphone && confirmChoice == 1 ? Menus().HighlightFont() : font;
      const int32_t answerY = p + (small ? 25 : 32);
      target->DrawText(cx - 30, answerY, L"YES", yesFont, kTextAlignCentre, 0, nullptr);
      target->DrawText(cx + 30, answerY, L"NO", noFont, kTextAlignCentre, 0, nullptr);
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
  switch (CurrentLayout().scorePlace) {
    case ScorePlace::TopLine: {
      wchar_t text[40];
      std::swprintf(text, sizeof text / sizeof text[0], L"score: %08d", core.Score());
      target->DrawText(2, 2, text, smallFont.get(), kTextAlignLeft, 0, nullptr);
      std::swprintf(text, sizeof text / sizeof text[0], L"lines: %ls", linesText);
      target->DrawText(w / 2 + 2, 2, text, smallFont.get(), kTextAlignLeft, 0, nullptr);
      break;
    }
    case ScorePlace::SidePanel: {
      // Under this field there is room for the waiting line only: the score and lines go into the
      // panel to the right of the field, in the same font, above and below the height of the
      // message panel, which reaches into it.
      const CGapiBitmapFont* font = Menus().MenuFont();
      const int32_t x = places_.field.left + places_.field.width + kSidePanelInset;
      target->DrawText(x, 12, L"SCORE:", font, kTextAlignLeft, 0, nullptr);
      target->DrawText(x, 32, scoreText, font, kTextAlignLeft, 0, nullptr);
      target->DrawText(x, 146, L"LINES:", font, kTextAlignLeft, 0, nullptr);
      target->DrawText(x, 166, linesText, font, kTextAlignLeft, 0, nullptr);
      break;
    }
    case ScorePlace::BottomInSmallFont:
      target->DrawText(35, h - 22, L"SCORE:", smallFont.get(), kTextAlignLeft, 0, nullptr);
      target->DrawText(100, h - 22, L"LINES:", smallFont.get(), kTextAlignLeft, 0, nullptr);
      target->DrawText(35, h - 13, scoreText, smallFont.get(), kTextAlignLeft, 0, nullptr);
      target->DrawText(100, h - 13, linesText, smallFont.get(), kTextAlignLeft, 0, nullptr);
      break;
    case ScorePlace::BottomInMenuFont: {
      const CGapiBitmapFont* font = Menus().MenuFont();
      target->DrawText(35, h - 44, L"SCORE:", font, kTextAlignLeft, 0, nullptr);
      target->DrawText(140, h - 44, L"LINES:", font, kTextAlignLeft, 0, nullptr);
      target->DrawText(35, h - 24, scoreText, font, kTextAlignLeft, 0, nullptr);
      target->DrawText(140, h - 24, linesText, font, kTextAlignLeft, 0, nullptr);
      break;
    }
  }
}

void GameScreen::DrawButtons(CGapiSurface* target) {
  quitButton.SetFrame(0);
  muteButton.Draw(target, places_.muteDrawn.left, places_.muteDrawn.top);
  quitButton.Draw(target, places_.quitDrawn.left, places_.quitDrawn.top);
}

// ---------------------------------------------------------------------------------------------
// The suspended game

void GameScreen::SuspendGame() {
  SettingsRecord& s = Menus().Settings();
  core.Suspend(s);
  // The level goes with the game it belongs to; a newer game played meanwhile leaves it alone.
  s.continueLevel = s.level;
  s.gameSaved = true;
  Menus().SaveSettings();
  // The game itself first, then its replay so far, also while the program is closing (the page
  // writes both before its tab goes): were only the first save kept, the game is not lost, and a
  // continued game whose replay did not keep is played on unrecorded.
  Menus().KeepSuspendedReplay(recorder.Suspend(core));
}

bool GameScreen::SuspendOnClose() {
  // A replay being watched is nobody's game.
  if (manager == nullptr || manager->current != this || Watching()) {
    return false;
  }
  // Leaving for another screen: the game is over, or YES has already suspended it.
  if (manager->transition == ScreenManager::Leaving && manager->pendingNext != this) {
    return false;
  }
  if (core.CurrentState() == GameOver) {
    return false;
  }
  if (core.CurrentState() == LevelComplete) {
    // The level is won and the manager has moved on: resuming the emptied field would win it a
    // second time, so the next level is built now, as the coming activation would have.
    StartLevel();
  }
  StopTrouble();
  SuspendGame();
  return true;
}

void GameScreen::RestoreGame() {
  core.ClearField();
  Menus().LoadSettings();
  watched_.reset();
  playback_.reset();
  core.Restore(Menus().Settings(), NewGameParameters());
  recorder.Resume(Menus().SuspendedGameReplay(), core);
}
