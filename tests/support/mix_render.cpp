// MixRender and the level measures of the mix.
#include "tests/support/mix_render.h"

#include <mikmod.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sound {
namespace {

// Drives the process-wide player on the headless device and turns the 16-bit mix into levels a
// test can compare. Frames moves the clock and lets the player mix; FirstSound and LevelFrom then
// read the captured stream by index, with left and right counted as separate samples. The player
// is reset when a render begins and when it ends, so two renders must not overlap.
constexpr double kFullScale = 32768.0;
constexpr double kFloorDbfs = -120.0;
constexpr size_t kChannels = 2;
constexpr double kSampleRate = 22050.0;
// Enough for the whole module with every effect over it (the stream keeps up to this many samples).
constexpr size_t kCaptureSamples = size_t{64} * 1024 * 1024;

double Dbfs(double value) {
  return value > 0.0 ? std::max(kFloorDbfs, 20.0 * std::log10(value / kFullScale)) : kFloorDbfs;
}

}  // namespace

MixLevel LevelOf(const int16_t* samples, size_t count) {
  MixLevel level;
  if (samples == nullptr || count == 0) {
    return level;
  }
  double sum = 0.0;
  int peak = 0;
  for (size_t i = 0; i < count; ++i) {
    const int s = samples[i];
    sum += static_cast<double>(s) * s;
    // The sample is an int by now, so -32768 gives 32768 instead of overflowing, and its peak is
    // exactly 0 dBFS.
    peak = std::max(peak, std::abs(s));
    if (s >= 32767 || s <= -32768) {
      ++level.clamped;
    }
  }
  level.rmsDbfs = Dbfs(std::sqrt(sum / static_cast<double>(count)));
  level.peakDbfs = Dbfs(peak);
  return level;
}

double EffectSeconds(const SoundEffect& effect) {
  const SAMPLE* const s = effect.sample;
  return s == nullptr || s->speed == 0 ? 0.0 : static_cast<double>(s->length) / s->speed;
}

double MusicSeconds(const MusicHandle& music) {
  const MODULE* const m = music.module;
  if (m == nullptr || m->inittempo == 0) {
    return 0.0;
  }
  // Our tune changes neither speed nor tempo, so a tick lasts 2.5 / tempo seconds throughout.
  long rows = 0;
  // Walks the play order, so a pattern played twice counts twice.
  for (int i = 0; i < m->numpos; ++i) {
    rows += m->pattrows[m->positions[i]];
  }
  // At speed 6 and tempo 125 a row lasts 6 * 2.5 / 125 = 0.12 s, so 64 rows take 7.68 s.
  return rows * m->initspeed * 2.5 / m->inittempo;
}

MixRender::MixRender(host::HeadlessHost& device) : device_(device) {
  ResetSoundPlayerForTests();
  device_.CapturedAudio().SetCaptureLimit(kCaptureSamples);
  device_.CapturedAudio().ClearCaptured();
}

MixRender::~MixRender() { ResetSoundPlayerForTests(); }

void MixRender::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    const auto at = [](int64_t frame) { return static_cast<uint32_t>(frame * 1000 / kFramesPerSecond); };
    // The running total is rounded, not the step: frames take 41, 42 and 42 ms in turn, so 24 of
    // them make exactly 1000 ms and no drift builds up between calls.
    device_.AdvanceTime(at(frame_ + 1) - at(frame_));
    ++frame_;
    SoundPlayer().Update();
  }
}

size_t MixRender::FirstSound(size_t from) const {
  const std::vector<int16_t>& mix = Mix();
  for (size_t i = from; i < mix.size(); ++i) {
    if (mix[i] != 0) {
      // Steps back to the left sample of the pair, so a hit at index 7 returns 6.
      return i - i % kChannels;
    }
  }
  return mix.size();
}

MixLevel MixRender::LevelFrom(size_t from, double seconds) const {
  const std::vector<int16_t>& mix = Mix();
  if (from >= mix.size()) {
    return {};
  }
  // Rounds to whole stereo frames before doubling, so the stretch holds as many left samples as
  // right ones.
  const size_t wanted = static_cast<size_t>(seconds * kSampleRate) * kChannels;
  return LevelOf(mix.data() + from, std::min(wanted, mix.size() - from));
}

}  // namespace sound
