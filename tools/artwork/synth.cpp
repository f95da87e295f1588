// Synthesis: waveforms summed from their harmonics, so no tone aliases at the game's 22050 Hz.
#include "tools/artwork/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/artwork/image.h"
#include "tools/artwork/wave_file.h"

namespace {
constexpr double kTau = 6.283185307179586;
}

double WaveAt(Wave wave, double phase, int harmonics) {
  const double p = kTau * phase;
  double v = 0.0;
  switch (wave) {
    case Wave::kSine:
      return std::sin(p);
    case Wave::kTriangle:
      for (int k = 1; k <= harmonics; k += 2) {
        v += ((k / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin(k * p) / (k * k);
      }
      return v * 8.0 / (kTau * kTau / 4.0);
    case Wave::kSoftSquare:
      for (int k = 1; k <= harmonics; k += 2) {
        // A gentle roll-off over the odd harmonics: hollow like a square, not harsh.
        v += std::sin(k * p) / k * std::exp(-0.08 * k);
      }
      return v * 1.1;
    case Wave::kSaw:
      for (int k = 1; k <= harmonics; ++k) {
        v += std::sin(k * p) / k * std::exp(-0.06 * k);
      }
      return v * 0.6;
  }
  return 0.0;
}

SoundBuffer::SoundBuffer(double seconds) : samples_(static_cast<size_t>(seconds * kSampleRate), 0.0) {}

void SoundBuffer::Tone(double start, double length, double f0, double f1, Wave wave, double amp, double attack,
                       double decay) {
  const size_t first = static_cast<size_t>(start * kSampleRate);
  const size_t count = static_cast<size_t>(length * kSampleRate);
  const double release = 0.01;
  double phase = 0.0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double f = f0 + (f1 - f0) * t / length;
    double env = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0) {
      env *= std::exp(-std::max(0.0, t - attack) / decay);
    }
    const double left = length - t;
    if (left < release) {
      env *= left / release;
    }
    const int harmonics = std::max(1, std::min(15, static_cast<int>(9000.0 / std::max(f, 1.0))));
    samples_[first + i] += amp * env * WaveAt(wave, phase, harmonics);
    phase += f / kSampleRate;
  }
}

void SoundBuffer::NoiseBurst(double start, double length, double amp, double decay, double c0, double c1,
                             uint32_t seed, bool highPass) {
  Noise noise(seed);
  const size_t first = static_cast<size_t>(start * kSampleRate);
  const size_t count = static_cast<size_t>(length * kSampleRate);
  double low = 0.0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double cut = c0 + (c1 - c0) * t / length;
    const double white = noise.Signed();
    low += cut * (white - low);
    const double v = highPass ? white - low : low;
    double env = decay > 0 ? std::exp(-t / decay) : 1.0;
    const double left = length - t;
    if (left < 0.01) {
      env *= left / 0.01;
    }
    samples_[first + i] += amp * env * v;
  }
}

void SoundBuffer::Normalise(double peak) {
  double most = 0.0;
  for (const double s : samples_) {
    most = std::max(most, std::fabs(s));
  }
  if (most > 0.0) {
    for (double& s : samples_) {
      s *= peak / most;
    }
  }
}

void SoundBuffer::FadeEdges(double in, double out) {
  const size_t n = samples_.size();
  const size_t fadeIn = std::min(n, static_cast<size_t>(in * kSampleRate));
  const size_t fadeOut = std::min(n, static_cast<size_t>(out * kSampleRate));
  for (size_t i = 0; i < fadeIn; ++i) {
    samples_[i] *= static_cast<double>(i) / fadeIn;
  }
  for (size_t i = 0; i < fadeOut; ++i) {
    samples_[n - 1 - i] *= static_cast<double>(i) / fadeOut;
  }
}
