// MenuManager: construction and registration of the screens, shared resources, navigation, levels and the table.
#include "menus/menu_manager.h"

#include <climits>
#include <cwchar>

#include "game/level_table.h"
#include "game/today_game.h"
#include "persist/reward_pack.h"
#include "platform/host/file_read.h"
#include "platform/host/host.h"
#include "platform/host/utf8.h"
#include "platform/image_loading.h"
#include "platform/kit/gapi_colour.h"
#include "platform/module_path.h"

// Moves the player between the screens and keeps what they share: the settings, the replays, the
// fonts, the sounds and the packs. The routes into the game restart the frame timer, prepare the
// game screen and then call GoTo. A finished game comes back through GameOver, which either
// returns to the main menu or leaves its score and replay pending until InsertHighScore uses them.
// The table and its replays live in separate stores matched by score and name, so the table must
// be changed before the replays are sorted to it. LoadResources has to run before StartAsAsked.
MenuManager::MenuManager(ScreenOwner* ownerIn, CGapiLib* library, FrameTimerRestart restartFrameTimer)
    : ScreenManager(ownerIn, library),
      menuFont(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)),
      menuFontR(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)),
      restartFrameTimer_(std::move(restartFrameTimer)) {
  // The game screen reaches settings, fonts and navigation through this pointer, so it is set
  // before any game can start.
  gameScreen.SetMenus(this);
  RegisterScreens();
}

MenuManager::~MenuManager() {
  menuFont.reset();
  menuFontR.reset();
  while (!packs.empty()) {
    packs.pop_back();
  }
}

// Registration order is the order in which the screens later load their resources.
void MenuManager::RegisterScreens() {
  AddScreen(&menuIntro);
  AddScreen(&menuMain);
  AddScreen(&menuHigh);
  AddScreen(&menuHelp);
  AddScreen(&gameScreen);
  AddScreen(&menuEnterScore);
}

void MenuManager::RestartFrameTimer() {
  // Calling an empty std::function throws, so a manager built without a timer skips the call.
  if (restartFrameTimer_) {
    restartFrameTimer_();
  }
}

void MenuManager::LoadFonts() {
  if (fontsLoaded) {
    return;
  }
  // Set before the loading, so a font that fails to load is not tried again.
  fontsLoaded = true;
  LoadImageFile(*menuFont, L"menu\\font.png");
  menuFont->BuildFont(nullptr, kMagenta, 0);
  LoadImageFile(*menuFontR, L"menu\\fontr.png");
  menuFontR->BuildFont(nullptr, kMagenta, 0);
}

void MenuManager::LoadResources() {
  ScreenManager::LoadResources();
  RegisterPack(packs, ModulePath(L"video\\Quiv.vsk"));
  LoadEffect(&clickSound, ModulePath(L"audio\\click.wav"));
  if (!musicModule.Loaded()) {
    LoadMusic(&musicModule, ModulePath(L"audio\\music.xm"));
  }
  // The settings come before PlayMusic, so the player already has both switches when it is handed
  // the module.
  LoadSettings();
  replays.Load();
  // With music off the module runs silent: the player applies the switch.
  SoundPlayer().PlayMusic(&musicModule);
}

void MenuManager::LoadSettings() {
  dataFile.Load(settings);
  SoundPlayer().SetEffectsOn(settings.soundEffectsOn);
  SoundPlayer().SetMusicOn(settings.musicOn);
}

bool MenuManager::SaveSettings() { return dataFile.Save(settings); }

// continueLevel belongs to the suspended game, which a new game keeps: only suspending sets it.
void MenuManager::StartGame(int32_t levelIndex) {
  // A later level is the running game's and carries the score of the one before.
  if (levelIndex == 0) {
    StartGame(gameScreen.NewGameParameters());
    return;
  }
  settings.level = levelIndex;
  RestartFrameTimer();
  GoTo(&gameScreen);
}

void MenuManager::StartGame(const GameParameters& parameters, uint32_t day) {
  settings.level = 0;
  RestartFrameTimer();
  gameScreen.NewGame(parameters, day);
  GoTo(&gameScreen);
}

// The seed depends on the day alone. The day also travels with the game, and GameOver later tells
// today's game from others by its being nonzero.
void MenuManager::StartTodayGame() {
  const uint32_t day = UtcDay(host::CurrentHost().UtcSeconds());
  GameParameters parameters = gameScreen.NewGameParameters();
  parameters.seed = TodaySeed(day);
  StartGame(parameters, day);
}

void MenuManager::StartAsAsked() {
  // The host's request counts for the first call only; later calls see an empty request and go to
  // the intro.
  const bool first = !startTaken_;
  startTaken_ = true;
  const host::GameStart start = first ? host::CurrentHost().StartRequest() : host::GameStart{};
  if (!start.replayFile.empty()) {
    std::vector<uint8_t> bytes;
    // The limit is one byte above the longest replay, so a file of exactly kMaxReplayBytes is not
    // cut. One that does come back cut is too long and is never decoded. An empty why means the
    // replay can be played.
    const host::FileRead read = host::ReadRegularFile(start.replayFile, kMaxReplayBytes + 1, bytes);
    ReplayRecord replay;
    std::string why;
    if (!read.Usable()) {
      why = read.Reason();
    } else if (read.status == host::FileRead::kCut) {
      why = ReplayDecodeMessage(ReplayDecodeResult::TooLong);
    } else if (const ReplayDecodeResult decoded =
                   DecodeReplay(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), replay);
               decoded != ReplayDecodeResult::Ok) {
      why = ReplayDecodeMessage(decoded);
    }
    if (why.empty()) {
      WatchReplay(replay);
      return;
    }
    host::CurrentHost().Notice(host::Utf8ToWide("cannot play " + start.replayFile + ": " + why));
  } else if (start.today) {
    StartTodayGame();
    return;
  }
  GoTo(&menuIntro);
}

void MenuManager::WatchReplay(const ReplayRecord& replay) {
  RestartFrameTimer();
  gameScreen.WatchReplay(replay);
  GoTo(&gameScreen);
}

// The pointer leads into the replay store and holds only until the list is rebuilt by
// KeepBestReplays.
const ReplayRecord* MenuManager::BestGameReplay(int32_t row) const {
  if (row < 0 || row >= SettingsRecord::kTableSize) {
    return nullptr;
  }
  for (const ::BestGameReplay& b : replays.Record().best) {
    if (b.score == settings.highScores[row] && b.name == settings.highScoreNames[row]) {
      return &b.replay;
    }
  }
  return nullptr;
}

// Rebuilds the list in row order from the old replays plus the added one. A replay whose score has
// dropped off the table matches no row and is left behind.
void MenuManager::KeepBestReplays(const ::BestGameReplay* added) {
  std::vector<::BestGameReplay> old = std::move(replays.Record().best);
  if (added != nullptr) {
    old.insert(old.begin(), *added);
  }
  std::vector<::BestGameReplay> kept;
  for (int32_t row = 0; row < SettingsRecord::kTableSize; ++row) {
    for (::BestGameReplay& b : old) {
      if (b.score == settings.highScores[row] && b.name == settings.highScoreNames[row] && b.score != INT32_MIN) {
        kept.push_back(std::move(b));
        // The replay has just been moved out, so the mark keeps a second row with the same score
        // and name from taking the emptied entry.
        b.score = INT32_MIN;  // taken
        break;
      }
    }
  }
  replays.Record().best = std::move(kept);
  replays.Save();
}

void MenuManager::KeepSuspendedReplay(const std::optional<SuspendedReplay>& replay) {
  replays.Record().suspended = replay;
  replays.Save();
}

const SuspendedReplay* MenuManager::SuspendedGameReplay() const {
  const std::optional<SuspendedReplay>& s = replays.Record().suspended;
  return settings.gameSaved && s ? &*s : nullptr;
}

// -1 stands for no result on that day and lies below a score of 0, so a first game that scores 0
// still becomes the best.
int32_t MenuManager::TodayBest(uint32_t day) const {
  const std::optional<ReplayRecord>& t = replays.Record().todayBest;
  return t && t->day == day ? t->finalScore : -1;
}

// levelIndex is a copy, so it survives the restore even when the caller passed
// settings.continueLevel.
void MenuManager::ContinueGame(int32_t levelIndex) {
  RestartFrameTimer();
  // The restore reads the file again, whose "level" is the level last played, perhaps by a newer
  // game: the suspended game's own level is set after it.
  gameScreen.RestoreGame();
  settings.level = levelIndex;
  settings.continueLevel = levelIndex;
  GoTo(&gameScreen);
}

void MenuManager::ReturnToMainMenu() {
  RestartFrameTimer();
  GoTo(&menuMain);
}

void MenuManager::EnterHighScoreName() {
  RestartFrameTimer();
  GoTo(&menuEnterScore);
}

void MenuManager::SetSoundEffects(bool on) {
  settings.soundEffectsOn = on;
  SoundPlayer().SetEffectsOn(on);
  SaveSettings();
}

void MenuManager::SetMusic(bool on) {
  settings.musicOn = on;
  SoundPlayer().SetMusicOn(on);
  if (on) {
    SoundPlayer().PlayMusic(&musicModule);
  }
  SaveSettings();
}

// Play goes 0, 1, 2, 3 and then stays at 3. The second test also brings down a larger stored
// level.
void MenuManager::AdvanceLevel() {
  if (settings.level < kLevelCount) {
    ++settings.level;
  }
  if (settings.level > kLastPlayedLevel) {
    settings.level = kLastPlayedLevel;
  }
  SaveSettings();
}

// Relies on the table running from high to low. With 500, 300, 300, 200 a score of 300 passes both
// equals and gets row 3.
int32_t MenuManager::HighScoreRank(int32_t score) const {
  for (int32_t i = 0; i < SettingsRecord::kTableSize; ++i) {
    if (score > settings.highScores[i]) {
      return i;
    }
  }
  return -1;
}

bool MenuManager::InsertHighScore(const wchar_t* name, int32_t score) {
  const int32_t rank = HighScoreRank(score);
  if (rank < 0) {
    return false;
  }
  // Works from the bottom up so each row is copied before it is overwritten. At rank 2, row 8 goes
  // to 9 and so on until row 2 goes to 3; the old row 9 is lost.
  for (int32_t j = SettingsRecord::kTableSize - 1; j > rank; --j) {
    settings.highScores[j] = settings.highScores[j - 1];
    std::wmemcpy(settings.highScoreNames[j], settings.highScoreNames[j - 1], SettingsRecord::kNameLength);
  }
  settings.highScores[rank] = score;
  std::optional<::BestGameReplay> added;
  // The score must match, so a replay left from another game is not filed under this entry. The
  // name is cut to the same length as the table's, or the two would no longer compare equal.
  if (pendingReplay && pendingReplay->finalScore == score) {
    added = ::BestGameReplay{name != nullptr ? std::wstring(name).substr(0, SettingsRecord::kNameLength - 1) : L"",
                             score, std::move(*pendingReplay)};
  }
  pendingReplay.reset();
  // Cut to the entry's 11 characters; typed names have at most 8.
  wchar_t* entry = settings.highScoreNames[rank];
  int32_t length = 0;
  for (; name != nullptr && name[length] != L'\0' && length < SettingsRecord::kNameLength - 1; ++length) {
    entry[length] = name[length];
  }
  entry[length] = L'\0';
  SaveSettings();
  // Runs after the row is written, because the replays are matched against the finished table.
  KeepBestReplays(added ? &*added : nullptr);
  return true;
}

RewardPack* MenuManager::CurrentPack() {
  // The negative test comes before the cast, which would turn -1 into a huge index. The pack stays
  // owned by packs.
  if (settings.selectedPack < 0 || static_cast<size_t>(settings.selectedPack) >= packs.size()) {
    return nullptr;
  }
  return packs[static_cast<size_t>(settings.selectedPack)].get();
}

void MenuManager::GameOver(int32_t score) {
  const ReplayRecorder& recorded = gameScreen.Recorder();
  // The game that ended was the suspended one, if any: its replay so far goes with it.
  ReplayStoreRecord& kept = replays.Record();
  bool changed = kept.suspended.has_value() && !settings.gameSaved;
  if (changed) {
    kept.suspended.reset();
  }
  if (recorded.Day() != 0) {
    // Saved here because TodayGameOver writes the store only for a new best.
    if (changed) {
      replays.Save();
    }
    TodayGameOver(recorded, score);
    ReturnToMainMenu();
    return;
  }
  if (changed) {
    replays.Save();
  }
  // Cleared first, so a game whose recording did not end cannot inherit the replay of an earlier
  // one.
  pendingReplay.reset();
  if (recorded.Ended()) {
    pendingReplay = recorded.Replay();
  }
  if (HighScoreRank(score) == -1) {
    ReturnToMainMenu();
  } else {
    pendingScore = score;
    EnterHighScoreName();
  }
}

// Today's game has its own best, and no place in the table.
void MenuManager::TodayGameOver(const ReplayRecorder& recorded, int32_t score) {
  if (!recorded.Ended()) {
    return;
  }
  const ReplayRecord& replay = recorded.Replay();
  // An equal score keeps the earlier replay. The result is offered for sharing whether or not it
  // is the best.
  if (TodayBest(replay.day) < score) {
    replays.Record().todayBest = replay;
    replays.Save();
  }
  host::CurrentHost().Share(TodayResultText(replay.day, score, gameScreen.Core().Level()),
                            "Tessarock " + DayText(replay.day) + " " + std::to_string(score) + ".replay",
                            EncodeReplay(replay), host::WideToUtf8(menuEnterScore.typedName));
}

void MenuManager::SaveOnClose() {
  // A game that could be suspended needs no table entry, so the rest is skipped.
  if (gameScreen.SuspendOnClose()) {
    return;
  }
  // The screen the player is on, or the one already on its way in.
  const Screen* shown = transition == Leaving ? pendingNext : current;
  if (shown == &menuEnterScore) {
    // The rank needs no test here, since InsertHighScore ignores a score that does not qualify.
    // The branch below covers a game that is over but has not reached name entry, and leaves out
    // watched replays and today's game.
    InsertHighScore(menuEnterScore.typedName, pendingScore);
  } else if (shown == &gameScreen && gameScreen.Core().CurrentState() == GameScreen::GameOver &&
             !gameScreen.Watching() && gameScreen.Recorder().Day() == 0) {
    InsertHighScore(menuEnterScore.typedName, gameScreen.Core().Score());
  }
}
