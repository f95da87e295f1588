// MixRender: the game's own mix, rendered into memory on the headless device and measured.
//
// The process-wide player plays exactly as in the game (22050 Hz 16-bit stereo, music volume 90,
// four music and eight effect voices, our host output driver); the device's captured stream is the
// mix as a player would hear it, frame-paced at 24 updates a second. Used by the level checks of
// the generated sounds, which must stay under the mixer's clamp and at their written levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "sound/mikmod_player.h"

namespace sound {

// RMS and peak of a stretch of 16-bit samples, in dB below full scale (a square wave at 32768 is
// 0 dBFS); clamped counts the samples at the 16-bit limits, where libmikmod's mixer clips.
struct MixLevel {
  double rmsDbfs = -120.0;
  double peakDbfs = -120.0;
  size_t clamped = 0;
};
MixLevel LevelOf(const int16_t* samples, size_t count);

// How long a loaded effect or module plays once, in seconds (0 for an empty handle).
double EffectSeconds(const SoundEffect& effect);
double MusicSeconds(const MusicHandle& music);

class MixRender {
 public:
  static constexpr int kFramesPerSecond = 24;

  // The device must be the current host; the player is reset to its set-up state.
  explicit MixRender(host::HeadlessHost& device);
  ~MixRender();
  MixRender(const MixRender&) = delete;
  MixRender& operator=(const MixRender&) = delete;

  // Game frames: the clock moves on by a frame's time, then the player's Update mixes.
  void Frames(int count);
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFramesPerSecond + 0.999)); }

  // The mix so far, left and right interleaved; Mark is where the next mixed sample lands.
  const std::vector<int16_t>& Mix() const { return device_.CapturedAudio().Captured(); }
  size_t Mark() const { return Mix().size(); }
  // The first sample at or after `from` that is not silent (Mix().size() when there is none).
  size_t FirstSound(size_t from) const;
  // The level of `seconds` of the mix from sample `from` (as far as it goes).
  MixLevel LevelFrom(size_t from, double seconds) const;

 private:
  host::HeadlessHost& device_;
  int64_t frame_ = 0;
};

}  // namespace sound
