// Playing a replay through the rules core with no drawing and no host, as a server checks one: a ten-minute game of
// the scripted player, in frames a second and games a second.
#include <benchmark/benchmark.h>

#include "game/replay_player.h"
#include "game/today_game.h"
#include "tests/game_core/scripted_game.h"

namespace {

void PlayTenMinuteReplay(benchmark::State& state) {
  game_test::ScriptedGame script;
  script.seed = TodaySeed(20261221);
  script.maxFrames = 24 * 60 * 10;
  const ReplayRecord replay = PlayScriptedGame(script);
  int64_t frames = 0;
  for (auto _ : state) {
    const ReplayOutcome outcome = PlayReplay(replay);
    if (!outcome.reachedEnd) {
      state.SkipWithError(outcome.problem.c_str());
      return;
    }
    benchmark::DoNotOptimize(outcome.fieldHash);
    frames += outcome.frames;
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["replay_frames"] = static_cast<double>(replay.frames);
  state.counters["replay_bytes"] = static_cast<double>(EncodeReplay(replay).size());
}
BENCHMARK(PlayTenMinuteReplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
