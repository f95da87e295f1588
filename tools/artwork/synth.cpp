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

void SoundBuffer::NoiseBurst(double start, double length, double amp, double decay, double c0, double c1, uint32_t seed,
                             bool highPass) {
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

double SoundBuffer::Rms() const {
  double sum = 0.0;
  for (const double s : samples_) {
    sum += s * s;
  }
  return samples_.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples_.size()));
}

double SoundBuffer::Peak() const {
  double most = 0.0;
  for (const double s : samples_) {
    most = std::max(most, std::fabs(s));
  }
  return most;
}

bool SoundBuffer::LevelTo(double rms, double ceiling) {
  constexpr int kPasses = 100;
  constexpr int kRidingPasses = 30;
  // The gain follows the loudest sample within 8 ms either side and glides over as long again,
  // so it rides the envelope and leaves the waveform's shape alone (no harsh clipping overtones).
  const size_t reach = static_cast<size_t>(0.008 * kSampleRate);
  const size_t n = samples_.size();
  for (int pass = 0; pass < kPasses; ++pass) {
    const double now = Rms();
    if (now <= 0.0) {
      return false;
    }
    for (double& s : samples_) {
      s *= rms / now;
    }
    if (Peak() <= ceiling) {
      return true;
    }
    if (pass >= kRidingPasses) {
      // Riding the envelope cannot flatten noise, whose crest is in the waveform itself: bend
      // its tallest spikes instead (tanh keeps the small values as they are).
      for (double& s : samples_) {
        s = ceiling * std::tanh(s / ceiling);
      }
      continue;
    }
    std::vector<double> gain(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
      const double v = std::fabs(samples_[i]);
      if (v > ceiling) {
        // Aiming a little under the ceiling lets the next scaling up land below it.
        const double g = 0.97 * ceiling / v;
        for (size_t j = i > reach ? i - reach : 0; j < std::min(n, i + reach + 1); ++j) {
          gain[j] = std::min(gain[j], g);
        }
      }
    }
    // A moving average of a curve that is flat for `reach` round every peak keeps each peak's
    // own gain, and takes the steps out.
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
      prefix[i + 1] = prefix[i] + gain[i];
    }
    std::vector<double> smooth(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
      const size_t from = i > reach ? i - reach : 0;
      const size_t to = std::min(n, i + reach + 1);
      smooth[i] = (prefix[to] - prefix[from]) / static_cast<double>(to - from);
    }
    for (size_t i = 0; i < n; ++i) {
      samples_[i] *= smooth[i];
    }
  }
  return false;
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
