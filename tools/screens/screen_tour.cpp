// The screen tour: scripted paths through every screen of the game, a PNG of each on the way.
#include "tools/screens/screen_tour.h"

#include <functional>
#include <system_error>

#include "persist/replay_store.h"
#include "tools/screens/play_folder.h"
#include "tools/screens/saved_games.h"

namespace screens {

namespace {

using Path = std::filesystem::path;

// Where the player's finger or the device's keys go; one path is written once for both devices.
class Tour {
 public:
  Tour(AppScript& script, Path folder) : s_(script), folder_(std::move(folder)) {}

  bool Smartphone() const { return s_.Device().smartphone; }
  int32_t Width() const { return s_.Device().width; }
  int32_t Height() const { return s_.Device().height; }
  MenuManager& Menus() { return s_.Menus(); }
  GameScreen& Game() { return s_.Menus().gameScreen; }

  void Shot(const std::string& name) { s_.Capture((folder_ / (name + ".png")).string()); }
  void ShotWhen(const std::string& what, AppScript::Condition until, const std::string& name) {
    s_.CaptureWhen(what, std::move(until), (folder_ / (name + ".png")).string());
  }
  void Key(const std::string& what, AppScript::KeyIndex key) { s_.PressKey(what, key); }
  void KeyCode(const std::string& what, uint32_t code) { s_.PressKeyCode(what, code); }
  void Tap(const std::string& what, std::function<void(AppScript&)> where) {
    s_.Then(what, [this, where] { where(s_); });
    s_.WaitFrames("the tap is taken", 2);
  }
  void TapElement(const std::string& what, const ScreenElement& element) {
    Tap(what, [&element](AppScript& script) { script.TapCentre(element); });
  }
  void WaitScreen(const std::string& what, const Screen* screen) { s_.WaitForScreen(what, screen); }
  void Wait(const std::string& what, AppScript::Condition until) { s_.WaitFor(what, std::move(until)); }
  void Frames(int count) { s_.WaitFrames("a few frames", count); }

  // The intro, settled, ended the way the device ends it.
  void PastTheIntro(bool shoot) {
    WaitScreen("the intro", &Menus().menuIntro);
    if (shoot) {
      Shot("02_intro");
    }
    if (Smartphone()) {
      Key("a key ends the intro", AppScript::kStart);
    } else {
      Tap("a tap ends the intro",
          [](AppScript& script) { script.Host().Tap(script.Device().width / 2, script.Device().height / 2); });
    }
    WaitScreen("the main menu", &Menus().menuMain);
  }

  // From the main menu into the suspended game, until it plays.
  void ContinueTheGame() {
    if (Smartphone()) {
      Key("down to Continue", AppScript::kDown);
      Key("start on Continue", AppScript::kStart);
    } else {
      TapElement("tap Continue", Menus().menuMain.continueButton);
    }
    Wait("the game gets ready",
         [this] { return s_.Settled(&Game()) && Game().Core().CurrentState() == GameScreen::GetReady; });
  }

  // The stylus on the middle of a cell of the field.
  void TapCell(const std::string& what, int32_t column, int32_t row) {
    Tap(what, [column, row](AppScript& script) { script.TapCell(row * kFieldColumns + column); });
  }

 private:
  AppScript& s_;
  Path folder_;
};

// The middle of a letter cell of the name entry, laid out as the screen lays it out.
void TapLetter(AppScript& script, int32_t index) {
  const MenuManager& menus = script.Menus();
  const bool narrow = script.Device().width == 176;
  const int32_t cellWidth = narrow ? 10 : 20;
  const int32_t cellHeight =
      (narrow ? menus.menuEnterScore.smallFont.GlyphHeight() : menus.menuFont->GlyphHeight()) + 1;
  const int32_t left = script.Device().width / 2 - (9 * cellWidth) / 2;
  script.Host().Tap(left + (index % 9) * cellWidth + cellWidth / 2, 40 + (index / 9) * cellHeight + cellHeight / 2);
}

// Start, no saved game: loading, intro, the main menu, a dissolve, help at both ends, the table, exit.
void MenusPath(Tour& t) {
  t.ShotWhen(
      "the loading frame", [&t] { return !t.Menus().current; }, "01_loading");
  t.PastTheIntro(true);
  t.Shot("03_main_menu");
  MenuMain& menu = t.Menus().menuMain;
  if (t.Smartphone()) {
    t.Key("up from Start to Exit", AppScript::kUp);
    t.Key("up to Help", AppScript::kUp);
    t.Key("start on Help", AppScript::kStart);
  } else {
    t.TapElement("tap Help", menu.helpButton);
  }
  // Drawn at half opacity: the menu behind, help over it.
  t.ShotWhen(
      "the dissolve", [&t] { return t.Menus().transition == ScreenManager::Dissolving && t.Menus().opacity == 150; },
      "04_dissolve");
  t.WaitScreen("help", &t.Menus().menuHelp);
  t.Shot("05_help");
  for (int i = 0; i < 10; ++i) {
    if (t.Smartphone()) {
      t.Key("down", AppScript::kDown);
    } else {
      t.TapElement("tap Down", t.Menus().menuHelp.downButton);
    }
  }
  t.Frames(4);
  t.Shot("06_help_end");
  if (t.Smartphone()) {
    t.Key("start is Back", AppScript::kStart);
  } else {
    t.TapElement("tap Back", t.Menus().menuHelp.backButton);
  }
  t.WaitScreen("the main menu again", &menu);
  if (t.Smartphone()) {
    t.Key("up from Help to High scores", AppScript::kUp);
    t.Key("start on High scores", AppScript::kStart);
  } else {
    t.TapElement("tap High scores", menu.highButton);
  }
  t.WaitScreen("the table", &t.Menus().menuHigh);
  t.Shot("07_high_scores");
}

// A game in full swing, continued: get ready, play, a hit, the question, YES.
void GamePath(Tour& t) {
  t.PastTheIntro(false);
  t.Shot("10_main_menu_continue");
  t.ContinueTheGame();
  t.Frames(8);
  t.Shot("11_get_ready");
  t.Wait("play", [&t] { return t.Game().Core().CurrentState() == GameScreen::Playing; });
  t.Frames(3);
  t.Shot("12_playing");
  if (t.Smartphone()) {
    t.Key("start hits the cursor's group", AppScript::kStart);
  } else {
    t.TapCell("tap the group", 7, 14);
  }
  t.Wait("blocks fly", [&t] { return !t.Game().Core().FlyingBlocks().empty(); });
  t.Frames(3);
  t.Shot("13_blocks_flying");
  if (t.Smartphone()) {
    t.KeyCode("the right soft key asks to quit", host::vk::kSoftRight);
  } else {
    t.Tap("tap quit", [](AppScript& script) { script.TapQuitButton(); });
  }
  t.Wait("the question", [&t] { return t.Game().Core().CurrentState() == GameScreen::ConfirmQuit; });
  t.Frames(2);
  t.Shot("14_confirm_quit");
  if (t.Smartphone()) {
    t.Key("start takes YES", AppScript::kStart);
  } else {
    t.Tap("tap YES", [](AppScript& script) { script.TapYes(); });
  }
  t.WaitScreen("back in the main menu", &t.Menus().menuMain);
}

// The field near the top: the danger glows over the top rows, at its brightest and its faintest.
void TroublePath(Tour& t) {
  t.PastTheIntro(false);
  t.ContinueTheGame();
  t.Wait("play in trouble",
         [&t] { return t.Game().Core().CurrentState() == GameScreen::Playing && t.Game().Core().InTrouble(); });
  t.Wait("the glow at its brightest", [&t] { return t.Game().Warning().Opacity() == TroubleWarning::kBrightest; });
  t.Shot("12b_in_trouble");
  t.Wait("the glow at its faintest", [&t] { return t.Game().Warning().Opacity() == TroubleWarning::kFaintest; });
  t.Shot("12c_in_trouble_faint");
}

void LevelPath(Tour& t) {
  t.PastTheIntro(false);
  t.ContinueTheGame();
  t.Wait("the level ends", [&t] { return t.Game().Core().CurrentState() == GameScreen::LevelComplete; });
  t.Frames(4);
  t.Shot("15_level_complete");
}

// A game lost with the best score: game over, the name typed, the table with it.
void LostPath(Tour& t) {
  t.PastTheIntro(false);
  t.ContinueTheGame();
  t.Wait("game over", [&t] { return t.Game().Core().CurrentState() == GameScreen::GameOver; });
  t.Frames(4);
  t.Shot("16_game_over");
  MenuEnterScore& entry = t.Menus().menuEnterScore;
  t.WaitScreen("the name entry", &entry);
  t.Shot("17_name_entry");
  if (t.Smartphone()) {
    // A, C and E along the top row, then up from E's column to OK.
    for (const int steps : {1, 2, 2}) {
      for (int i = 0; i < steps; ++i) {
        t.Key("right", AppScript::kRight);
      }
      t.Key("start types the letter", AppScript::kStart);
    }
    t.Frames(2);
    t.Shot("18_name_typed");
    t.Key("up to OK", AppScript::kUp);
    t.Frames(2);
    t.Shot("18b_name_on_ok");
    t.Key("start on OK", AppScript::kStart);
  } else {
    for (const int32_t letter : {1, 3, 5}) {
      t.Tap("tap a letter", [letter](AppScript& script) { TapLetter(script, letter); });
    }
    t.Shot("18_name_typed");
    t.TapElement("tap OK", entry.okButton);
  }
  t.WaitScreen("the table with the name", &t.Menus().menuHigh);
  t.Shot("19_high_scores_new");
}

// Today's game, played with no hit to its GAME OVER, which names the day's best under it (an
// earlier game of the day's, kept in the replays file); its replay is kept for the next path.
void TodayPath(Tour& t, AppScript& script, std::string& replay) {
  script.SetFrameLimit(100000);
  t.Wait("today's game", [&t] { return t.Game().Core().CurrentState() == GameScreen::GetReady; });
  t.Wait("game over", [&t] { return t.Game().Core().CurrentState() == GameScreen::GameOver; });
  t.Frames(4);
  t.Shot("21_today_game_over");
  t.Wait("the replay offered", [&script, &replay] {
    if (script.Host().Shared().empty()) {
      return false;
    }
    replay = script.Host().Shared().back().bytes;
    return true;
  });
}

// That replay watched with --replay, to its end and the verdict under GAME OVER.
void ReplayPath(Tour& t, AppScript& script) {
  script.SetFrameLimit(100000);
  t.Wait("the verdict", [&t] { return !t.Game().ReplayVerdict().empty(); });
  t.Frames(2);
  t.Shot("22_replay_matches");
}

void ErrorPath(Tour& t, AppScript& script) {
  script.ExpectErrorScreen();
  t.Wait("the error screen", [] { return AppScript::ErrorShown(); });
  t.Frames(2);
  t.Shot("20_error");
}

struct TourPath {
  const char* name;
  std::string dataFile;     // empty: no "Tessarock.dat"
  const char* removedFile;  // nullptr: the whole game folder
  std::function<void(Tour&, AppScript&)> play;
  // What the game is asked to start with; a replay to watch is written in the play folder first.
  bool today = false;
  const std::string* watched = nullptr;
  std::string replaysFile{};  // empty: no "Tessarock.replays"
};

// A replays file whose best of today (2026-12-21, the headless clock's day) is an earlier game's.
std::string EarlierBestOfToday() {
  ReplayStoreRecord store;
  ReplayRecord best;
  best.gameVersion = "1.0.0";
  best.day = 20261221;
  best.finished = true;
  best.finalScore = 18450;
  store.todayBest = best;
  return EncodeReplayStore(store);
}

}  // namespace

std::vector<DeviceShape> AllDevices() {
  std::vector<DeviceShape> devices;
  for (const bool smartphone : {false, true}) {
    for (const auto& [w, h] : {std::pair{240, 320}, {240, 240}, {320, 240}, {176, 220}, {320, 320}}) {
      devices.push_back(DeviceShape{w, h, smartphone});
    }
  }
  return devices;
}

std::string DeviceName(const DeviceShape& device) {
  return std::to_string(device.width) + "x" + std::to_string(device.height) +
         (device.smartphone ? "_smartphone" : "_pocketpc");
}

void PlayTour(const Path& gameFolder, const Path& outputFolder, const DeviceShape& device, TourReport& report) {
  const Path folder = outputFolder / DeviceName(device);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    report.problems.push_back(folder.string() + ": " + error.message());
    return;
  }
  std::string todayReplay;
  const std::vector<TourPath> paths = {
      {"menus", "", nullptr, [](Tour& t, AppScript&) { MenusPath(t); }},
      {"game", DataFileText(GameInFullSwing()), nullptr, [](Tour& t, AppScript&) { GamePath(t); }},
      {"trouble", DataFileText(GameInTrouble()), nullptr, [](Tour& t, AppScript&) { TroublePath(t); }},
      {"level", DataFileText(LevelAboutToEnd()), nullptr, [](Tour& t, AppScript&) { LevelPath(t); }},
      {"lost", DataFileText(GameAboutToBeLost()), nullptr, [](Tour& t, AppScript&) { LostPath(t); }},
      {"error", "", "menu/button_help.png", [](Tour& t, AppScript& s) { ErrorPath(t, s); }},
      {"today", "", nullptr, [&todayReplay](Tour& t, AppScript& s) { TodayPath(t, s, todayReplay); }, true, nullptr,
       EarlierBestOfToday()},
      {"replay", "", nullptr, [](Tour& t, AppScript& s) { ReplayPath(t, s); }, false, &todayReplay},
  };
  for (const TourPath& path : paths) {
    const std::string where = DeviceName(device) + " " + path.name + ": ";
    const PlayFolder play(gameFolder);
    if (!play.Ready()) {
      report.problems.push_back(where + play.Problem());
      continue;
    }
    if (!path.dataFile.empty() && !play.WriteDataFile(path.dataFile)) {
      report.problems.push_back(where + "cannot write the data file");
      continue;
    }
    if (path.removedFile != nullptr && !play.Remove(path.removedFile)) {
      report.problems.push_back(where + "cannot remove " + path.removedFile);
      continue;
    }
    if (!path.replaysFile.empty() && !play.WriteFile("Tessarock.replays", path.replaysFile)) {
      report.problems.push_back(where + "cannot write the replays file");
      continue;
    }
    DeviceShape shape = device;
    shape.start.today = path.today;
    if (path.watched != nullptr) {
      shape.start.replayFile = play.Path() + "/watched.replay";
      if (path.watched->empty() || !play.WriteFile("watched.replay", *path.watched)) {
        report.problems.push_back(where + "no replay to watch");
        continue;
      }
    }
    AppScript script(play.Path(), shape);
    Tour tour(script, folder);
    path.play(tour, script);
    if (!script.Run()) {
      report.problems.push_back(where + script.Problem());
    }
    report.written.insert(report.written.end(), script.Written().begin(), script.Written().end());
  }
}

}  // namespace screens
