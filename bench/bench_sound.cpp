// The sound player's cost per frame: mixing one 50 ms buffer of music and effects, against the
// 41.7 ms a frame has at 24 frames a second.
#include <benchmark/benchmark.h>
#include <mikmod.h>

#include <memory>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "sound/mikmod_output_driver.h"
#include "sound/mikmod_player.h"
#include "tests/sound/sound_files.h"

namespace {

// Music playing and `state.range(0)` looping effects: each iteration lets 50 ms play and mixes
// the one buffer that frees.
void BM_MixOneBuffer(benchmark::State& state) {
  host::HeadlessHost device;
  host::ScopedHost scoped(device);
  device.CapturedAudio().SetCaptureLimit(1 << 20);
  ResetSoundPlayerForTests();
  CMikModPlayer& player = SoundPlayer();

  const sound_files::Bytes module = sound_files::MakeModule({.orders = 64, .rows = 64});
  MusicHandle music;
  music.module = Player_LoadMem(reinterpret_cast<const char*>(module.data()), static_cast<int>(module.size()), 32, 0);
  music.module->wrap = 0;
  player.PlayMusic(&music);

  const sound_files::Bytes wave = sound_files::MakeWave({.frames = 22050});
  std::vector<std::unique_ptr<SoundEffect>> effects;
  for (int64_t i = 0; i < state.range(0); ++i) {
    effects.push_back(std::make_unique<SoundEffect>());
    effects.back()->sample = Sample_LoadMem(reinterpret_cast<const char*>(wave.data()), static_cast<int>(wave.size()));
    player.PlayEffect(effects.back().get(), true);
  }
  player.Update();

  for (auto _ : state) {
    device.AdvanceTime(sound::kOutputBufferMilliseconds);
    player.Update();
  }
  state.SetBytesProcessed(static_cast<int64_t>(device.CapturedAudio().TotalBytesQueued()));
  state.counters["underruns"] = static_cast<double>(device.CapturedAudio().Underruns());
  effects.clear();
  ResetSoundPlayerForTests();
}
BENCHMARK(BM_MixOneBuffer)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
