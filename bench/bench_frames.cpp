// Whole frames of the real game on the headless device against the frame budget at 24 frames per
// second, and the start-up time to the first intro frame.
//
// Each measured iteration is one pass of the program's own loop between two presented frames:
// messages, sound, input, the screens, the flip. The game is played through the device (taps and
// keys on the virtual clock); only frames that show the scene asked for are counted. Times are
// wall-clock (manual time), and the "budget_pct" counter is the mean frame in percent of 41.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/screens/app_script.h"
#include "tools/screens/play_folder.h"
#include "tools/screens/saved_games.h"

namespace {

using Clock = std::chrono::steady_clock;
using screens::AppScript;
using screens::DeviceShape;
using screens::PlayFolder;

constexpr double kFrameBudgetSeconds = 1.0 / 24.0;
constexpr uint64_t kFrameLimit = 200000;
constexpr size_t kFlyingWanted = 12;

std::filesystem::path GameFolder() {
  const char* fromEnvironment = std::getenv("TESSAROCK_GAME_DIR");
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : TESSAROCK_GAME_DIR;
}

DeviceShape DeviceOf(const benchmark::State& state) {
  return DeviceShape{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), false};
}

// Times the frames between two presented frames and hands those that count to the benchmark.
class FrameTimer {
 public:
  explicit FrameTimer(benchmark::State& state) : state_(state), last_(Clock::now()) {}

  // At a presented frame: was the pass that drew it one to measure? True once enough are measured.
  bool Frame(bool counts) {
    const double seconds = std::chrono::duration<double>(Clock::now() - last_).count();
    if (!counts) {
      return false;
    }
    if (!state_.KeepRunning()) {
      return true;
    }
    state_.SetIterationTime(seconds);
    total_ += seconds;
    ++frames_;
    return false;
  }
  // The next pass starts now, after the script's own work on this frame.
  void Restart() { last_ = Clock::now(); }

  void Report() {
    if (frames_ > 0) {
      state_.counters["budget_pct"] = 100.0 * total_ / static_cast<double>(frames_) / kFrameBudgetSeconds;
    }
  }

 private:
  benchmark::State& state_;
  Clock::time_point last_;
  double total_ = 0;
  uint64_t frames_ = 0;
};

// Plays the script; a script that does not get through fails the benchmark instead of hanging it.
void RunScript(benchmark::State& state, AppScript& script, FrameTimer& timer) {
  if (!script.Run()) {
    state.SkipWithError(script.Problem().c_str());
    return;
  }
  timer.Report();
}

// From the intro to the settled main menu, by a tap.
void ToMainMenu(AppScript& script) {
  MenuManager& menus = script.Menus();
  script.WaitForScreen("the intro", &menus.menuIntro,
                       [&script] { script.Host().Tap(script.Device().width / 2, script.Device().height / 2); });
  script.WaitForScreen("the main menu", &menus.menuMain);
}

// The game in full swing: a field filled from row 3, the waiting line, the cursor, and a group hit
// whenever fewer than a dozen blocks fly, so the air is never empty. When the hits have thinned the field,
// the player quits with YES, the data file gets the full field back, and Continue brings it.
void BM_GamePlayingFrame(benchmark::State& state) {
  screens::SavedGame saved = screens::GameInFullSwing();
  saved.lines = 200;  // no level ends while measuring
  const std::string dataFile = screens::DataFileText(saved);
  const PlayFolder play(GameFolder());
  if (!play.Ready() || !play.WriteDataFile(dataFile)) {
    state.SkipWithError("no copy of the game folder");
    return;
  }
  AppScript script(play.Path(), DeviceOf(state));
  script.SetFrameLimit(kFrameLimit);
  script.Host().CapturedAudio().SetCaptureLimit(size_t{1} << 16);
  FrameTimer timer(state);
  MenuManager& menus = script.Menus();
  GameScreen& game = menus.gameScreen;
  ToMainMenu(script);
  enum class Phase { kResuming, kPlaying, kAsking, kLeaving };
  Phase phase = Phase::kLeaving;
  double fieldBlocks = 0;
  double flyingBlocks = 0;
  double counted = 0;
  script.WaitFor("measure", [&] {
    const bool playing = phase == Phase::kPlaying && game.Core().CurrentState() == GameScreen::Playing;
    const bool full = game.Core().FieldBlocks().size() >= 100;
    const bool counts = playing && full && !game.Core().FlyingBlocks().empty();
    if (counts) {
      fieldBlocks += static_cast<double>(game.Core().FieldBlocks().size());
      flyingBlocks += static_cast<double>(game.Core().FlyingBlocks().size());
      counted += 1;
    }
    if (timer.Frame(counts)) {
      return true;
    }
    switch (phase) {
      case Phase::kResuming:
        if (script.Settled(&game) && game.Core().CurrentState() == GameScreen::Playing) {
          phase = Phase::kPlaying;
        }
        break;
      case Phase::kPlaying:
        if (!full && game.Core().FlyingBlocks().empty()) {
          script.TapQuitButton();
          phase = Phase::kAsking;
        } else if (playing && game.Core().FlyingBlocks().size() < kFlyingWanted) {
          const int32_t cell = screens::FindGroup(game.Core().Cells());
          if (cell >= 0) {
            const ScreenPoint centre = game.Places().CellCentre(cell % screens::kColumns, cell / screens::kColumns);
            script.Host().Tap(centre.x, centre.y);
          }
        }
        break;
      case Phase::kAsking:
        if (game.Core().CurrentState() == GameScreen::ConfirmQuit) {
          script.TapYes();
          phase = Phase::kLeaving;
        }
        break;
      case Phase::kLeaving:
        if (script.Settled(&menus.menuMain) && play.WriteDataFile(dataFile)) {
          script.TapCentre(menus.menuMain.continueButton);
          phase = Phase::kResuming;
        }
        break;
    }
    timer.Restart();
    return false;
  });
  RunScript(state, script, timer);
  if (counted > 0) {
    // What the measured frames drew, on average: the load behind the figure.
    state.counters["field_blocks"] = fieldBlocks / counted;
    state.counters["flying_blocks"] = flyingBlocks / counted;
  }
}

// A screen the main menu leads to by one of its buttons, and that screen's way back.
struct Route {
  const ScreenElement* there;
  const Screen* other;
  const ScreenElement* back;
};
// Asked at each presented frame: was the pass that drew it one to measure? It may remember what
// this frame showed, to judge the next one.
using SceneCounter = std::function<bool(const MenuManager&)>;

// Goes back and forth between the main menu and another screen, a tap whenever either is settled,
// and measures the frames the counter picks out.
void MeasureBackAndForth(benchmark::State& state, Route (*routeOf)(MenuManager&), SceneCounter counts) {
  const PlayFolder play(GameFolder());
  if (!play.Ready()) {
    state.SkipWithError("no copy of the game folder");
    return;
  }
  AppScript script(play.Path(), DeviceOf(state));
  script.SetFrameLimit(kFrameLimit);
  FrameTimer timer(state);
  MenuManager& menus = script.Menus();
  const Route route = routeOf(menus);
  ToMainMenu(script);
  script.WaitFor("measure", [&] {
    if (timer.Frame(counts(menus))) {
      return true;
    }
    if (script.Settled(&menus.menuMain)) {
      script.TapCentre(*route.there);
    } else if (script.Settled(route.other)) {
      script.TapCentre(*route.back);
    }
    timer.Restart();
    return false;
  });
  RunScript(state, script, timer);
}

// The dissolve between the main menu and the high-score table, both ways: each counted frame draws
// the leaving screen, the entering one off screen, and blends the two over the whole display.
void BM_DissolveFrame(benchmark::State& state) {
  MeasureBackAndForth(
      state,
      [](MenuManager& menus) {
        return Route{&menus.menuMain.highButton, &menus.menuHigh, &menus.menuHigh.backButton};
      },
      [transitionBefore = int32_t{ScreenManager::Idle}, opacityBefore = int32_t{0}](const MenuManager& menus) mutable {
        const bool blended = transitionBefore == ScreenManager::Dissolving && menus.opacity > opacityBefore;
        transitionBefore = menus.transition;
        opacityBefore = menus.opacity;
        return blended;
      });
}

// The main menu while its buttons slide in and out, between visits to help.
void BM_MainMenuMovingFrame(benchmark::State& state) {
  MeasureBackAndForth(
      state,
      [](MenuManager& menus) {
        return Route{&menus.menuMain.helpButton, &menus.menuHelp, &menus.menuHelp.backButton};
      },
      [movingBefore = false](const MenuManager& menus) mutable {
        const bool moved = movingBefore;
        movingBefore = menus.current == &menus.menuMain &&
                       (menus.transition == ScreenManager::Entering || menus.transition == ScreenManager::Leaving);
        return moved;
      });
}

// From constructing the application to the first intro frame on the device: the "LOADING" frame,
// then every screen's artwork, the fonts, the sounds, the music module and the settings.
void BM_StartUpToIntro(benchmark::State& state) {
  const PlayFolder play(GameFolder());
  if (!play.Ready()) {
    state.SkipWithError("no copy of the game folder");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    double seconds = 0;
    AppScript script(play.Path(), DeviceOf(state));
    MenuManager& menus = script.Menus();
    script.WaitFor("the first intro frame", [&] {
      if (menus.current != &menus.menuIntro) {
        return false;
      }
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      return true;
    });
    if (!script.Run()) {
      state.SkipWithError(script.Problem().c_str());
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  if (state.iterations() > 0) {
    state.counters["budget_pct"] = 100.0 * total / static_cast<double>(state.iterations()) / kFrameBudgetSeconds;
  }
}

constexpr int64_t kMeasuredFrames = 2000;

// Every figure at the two screen sizes asked for, timed by hand, in milliseconds.
void AtBothSizes(benchmark::internal::Benchmark* family) {
  family->Args({240, 320})->Args({320, 320})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GamePlayingFrame)->Apply(AtBothSizes)->Iterations(kMeasuredFrames);
BENCHMARK(BM_DissolveFrame)->Apply(AtBothSizes)->Iterations(kMeasuredFrames);
BENCHMARK(BM_MainMenuMovingFrame)->Apply(AtBothSizes)->Iterations(kMeasuredFrames);
BENCHMARK(BM_StartUpToIntro)->Apply(AtBothSizes)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
