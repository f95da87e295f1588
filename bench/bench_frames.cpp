// Whole frames of the game on the real generated data, against the 41.7 ms a frame has at 24 frames
// a second: play with a full field and flying blocks, a dissolve between two screens, the main menu
// with its buttons sliding in, and the start-up to the first intro frame.
//
// Each frame is what the frame loop asks of the game application: the sound player's update, the
// input update and the screens (CVaskApp::RenderFrame), drawn into a surface of the screen's size.
// The flip to a real screen is not part of it. The "of_budget" counter is the mean frame time as a
// fraction of the budget.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/framework/error_state.h"
#include "app/framework/input_state.h"
#include "app/vask_app.h"
#include "platform/host/headless_host.h"
#include "platform/kit/gapi_surface.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"
#include "tools/screens/play_folder.h"
#include "tools/screens/saved_games.h"

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 24.0;
constexpr uint32_t kFrameMilliseconds = 42;
constexpr int kSettleFrameLimit = 2000;

void ResetProcessState() {
  ResetModulePathForTests();
  ResetErrorStateForTests();
  ResetInputStateForTests();
  ResetSoundPlayerForTests();
}

void ReportBudget(benchmark::State& state) {
  state.counters["of_budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

host::HeadlessConfig ConfigFor(const screens::PlayFolder& folder, int32_t width, int32_t height) {
  host::HeadlessConfig config;
  config.width = width;
  config.height = height;
  config.executableFolder = folder.Path();
  return config;
}

// The game application past its two loading frames, on a private copy of the data.
class FrameRig {
 public:
  FrameRig(int32_t width, int32_t height, const std::string& dataFile = {})
      : folder_(TESSAROCK_GAME_DIR), device_(ConfigFor(folder_, width, height)), scoped_(device_) {
    device_.CapturedAudio().SetCaptureLimit(size_t{1} << 16);
    if (!dataFile.empty()) {
      folder_.WriteDataFile(dataFile);
    }
    ResetProcessState();
    app_ = std::make_unique<CVaskApp>(StandardApplicationConfig(&instance_, L"Tessarock", 102));
    backBuffer_ = std::make_unique<CGapiSurface>(app_->Library());
    backBuffer_->CreateSurface(kCreateClearToBlack, width, height);
    app_->CreateDisplaySurfaces(nullptr, nullptr);
    Frame();  // "LOADING"
    Frame();  // every resource, and the intro's first frame
  }
  ~FrameRig() {
    backBuffer_.reset();
    app_.reset();
    ResetProcessState();
  }
  FrameRig(const FrameRig&) = delete;
  FrameRig& operator=(const FrameRig&) = delete;

  bool Ready() const { return folder_.Ready() && !TheErrorState().errorActive; }
  HRESULT Frame() {
    device_.AdvanceTime(kFrameMilliseconds);
    return app_->RenderFrame(backBuffer_.get(), 0);
  }
  template <class Condition>
  bool RunUntil(Condition until) {
    for (int i = 0; i < kSettleFrameLimit; ++i) {
      if (until()) {
        return true;
      }
      Frame();
    }
    return false;
  }
  bool Settled(const Screen& screen) const {
    const MenuManager& menus = app_->menuManager;
    return menus.current == &screen && menus.transition == ScreenManager::Idle && screen.inputEnabled;
  }
  MenuManager& Menus() { return app_->menuManager; }

 private:
  static inline int instance_ = 0;
  screens::PlayFolder folder_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<CVaskApp> app_;
  std::unique_ptr<CGapiSurface> backBuffer_;
};

// Back to a running game with a group under the cursor, and that group hit: blocks fly again.
bool Recharge(GameScreen& game) {
  if (game.state != GameScreen::Playing) {
    game.RestoreGame();
  }
  int32_t cell = screens::FindGroup(game.grid);
  if (cell < 0) {
    game.RestoreGame();
    cell = screens::FindGroup(game.grid);
  }
  if (cell < 0) {
    return false;
  }
  game.Hit(cell % kFieldColumns, cell / kFieldColumns);
  return !game.flyingBlocks.empty();
}

void BM_GameFrame(benchmark::State& state) {
  screens::SavedGame saved = screens::GameInFullSwing();
  saved.lines = 200;  // no level end while measuring
  FrameRig rig(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
               screens::DataFileText(saved));
  MenuManager& menus = rig.Menus();
  GameScreen& game = menus.gameScreen;
  menus.ContinueGame(menus.settings.continueLevel);
  if (!rig.Ready() || !rig.RunUntil([&] { return rig.Settled(game) && game.state == GameScreen::Playing; }) ||
      !Recharge(game)) {
    state.SkipWithError("the game did not start");
    return;
  }
  double fieldBlocks = 0;
  double flyingBlocks = 0;
  for (auto _ : state) {
    if (game.flyingBlocks.empty() || game.state == GameScreen::GameOver || game.state == GameScreen::LevelComplete) {
      state.PauseTiming();
      Recharge(game);
      state.ResumeTiming();
    }
    fieldBlocks += static_cast<double>(game.fieldBlocks.size());
    flyingBlocks += static_cast<double>(game.flyingBlocks.size());
    benchmark::DoNotOptimize(rig.Frame());
  }
  ReportBudget(state);
  // What the frames drew, on average: the load behind the figure.
  state.counters["field_blocks"] = benchmark::Counter(fieldBlocks, benchmark::Counter::kAvgIterations);
  state.counters["flying_blocks"] = benchmark::Counter(flyingBlocks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameFrame)->Args({240, 320})->Args({320, 320})->Unit(benchmark::kMillisecond)->UseRealTime();

// The main menu dissolving into the help screen: both screens, then the blended blit.
void BM_DissolveFrame(benchmark::State& state) {
  FrameRig rig(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  MenuManager& menus = rig.Menus();
  menus.GoTo(&menus.menuMain);
  if (!rig.Ready() || !rig.RunUntil([&] { return rig.Settled(menus.menuMain); })) {
    state.SkipWithError("the main menu did not come");
    return;
  }
  menus.GoTo(&menus.menuHelp);
  if (!rig.RunUntil([&] { return menus.transition == ScreenManager::Dissolving; })) {
    state.SkipWithError("no dissolve");
    return;
  }
  for (auto _ : state) {
    if (menus.opacity > 225) {
      menus.opacity = 0;  // dissolve on and on, never arriving
    }
    benchmark::DoNotOptimize(rig.Frame());
  }
  ReportBudget(state);
}
BENCHMARK(BM_DissolveFrame)->Args({240, 320})->Args({320, 320})->Unit(benchmark::kMillisecond)->UseRealTime();

// The main menu while its seven items slide in, overshoot and settle.
void BM_MainMenuMovingFrame(benchmark::State& state) {
  FrameRig rig(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  MenuManager& menus = rig.Menus();
  MenuMain& main = menus.menuMain;
  menus.GoTo(&main);
  if (!rig.Ready() || !rig.RunUntil([&] { return rig.Settled(main); })) {
    state.SkipWithError("the main menu did not come");
    return;
  }
  for (auto _ : state) {
    if (main.IsEnterDone()) {
      state.PauseTiming();
      main.ResetMovers();
      main.OnEnter();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(rig.Frame());
  }
  ReportBudget(state);
}
BENCHMARK(BM_MainMenuMovingFrame)->Args({240, 320})->Args({320, 320})->Unit(benchmark::kMillisecond)->UseRealTime();

// From the application object to the first intro frame: "LOADING", then every picture, font,
// sound and the music loaded, the settings read and the intro drawn.
void BM_StartUpToFirstIntroFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = static_cast<int32_t>(state.range(1));
  screens::PlayFolder folder(TESSAROCK_GAME_DIR);
  host::HeadlessHost device(ConfigFor(folder, width, height));
  host::ScopedHost scoped(device);
  static int instance = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetProcessState();
    state.ResumeTiming();
    auto app = std::make_unique<CVaskApp>(StandardApplicationConfig(&instance, L"Tessarock", 102));
    CGapiSurface backBuffer(app->Library());
    backBuffer.CreateSurface(kCreateClearToBlack, width, height);
    app->CreateDisplaySurfaces(nullptr, nullptr);
    app->RenderFrame(&backBuffer, 0);
    app->RenderFrame(&backBuffer, 0);
    state.PauseTiming();
    if (app->menuManager.current != &app->menuManager.menuIntro || TheErrorState().errorActive) {
      state.SkipWithError("no intro");
    }
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstIntroFrame)->Args({240, 320})->Args({320, 320})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
