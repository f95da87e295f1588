// MenuManager: construction and registration of the screens, shared resources, navigation, levels and the table.
#include "menus/menu_manager.h"

#include <cwchar>

#include "game/level_table.h"
#include "persist/reward_pack.h"
#include "platform/image_loading.h"
#include "platform/kit/gapi_colour.h"
#include "platform/module_path.h"

MenuManager::MenuManager(ScreenOwner* ownerIn, CGapiLib* library, FrameTimerRestart restartFrameTimer)
    : ScreenManager(ownerIn, library),
      menuFont(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)),
      menuFontR(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)),
      restartFrameTimer_(std::move(restartFrameTimer)) {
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
  if (restartFrameTimer_) {
    restartFrameTimer_();
  }
}

void MenuManager::LoadFonts() {
  if (fontsLoaded) {
    return;
  }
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
  LoadSettings();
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

void MenuManager::StartGame(const GameParameters& parameters) {
  settings.level = 0;
  RestartFrameTimer();
  gameScreen.NewGame(parameters);
  GoTo(&gameScreen);
}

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

void MenuManager::AdvanceLevel() {
  if (settings.level < kLevelCount) {
    ++settings.level;
  }
  if (settings.level > kLastPlayedLevel) {
    settings.level = kLastPlayedLevel;
  }
  SaveSettings();
}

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
  for (int32_t j = SettingsRecord::kTableSize - 1; j > rank; --j) {
    settings.highScores[j] = settings.highScores[j - 1];
    std::wmemcpy(settings.highScoreNames[j], settings.highScoreNames[j - 1], SettingsRecord::kNameLength);
  }
  settings.highScores[rank] = score;
  // Cut to the entry's 11 characters; typed names have at most 8.
  wchar_t* entry = settings.highScoreNames[rank];
  int32_t length = 0;
  for (; name != nullptr && name[length] != L'\0' && length < SettingsRecord::kNameLength - 1; ++length) {
    entry[length] = name[length];
  }
  entry[length] = L'\0';
  SaveSettings();
  return true;
}

RewardPack* MenuManager::CurrentPack() {
  if (settings.selectedPack < 0 || static_cast<size_t>(settings.selectedPack) >= packs.size()) {
    return nullptr;
  }
  return packs[static_cast<size_t>(settings.selectedPack)].get();
}

void MenuManager::GameOver(int32_t score) {
  if (HighScoreRank(score) == -1) {
    ReturnToMainMenu();
  } else {
    pendingScore = score;
    EnterHighScoreName();
  }
}

void MenuManager::SaveOnClose() {
  if (gameScreen.SuspendOnClose()) {
    return;
  }
  // The screen the player is on, or the one already on its way in.
  const Screen* shown = transition == Leaving ? pendingNext : current;
  if (shown == &menuEnterScore) {
    InsertHighScore(menuEnterScore.typedName, pendingScore);
  } else if (shown == &gameScreen && gameScreen.Core().CurrentState() == GameScreen::GameOver) {
    InsertHighScore(menuEnterScore.typedName, gameScreen.Core().Score());
  }
}
