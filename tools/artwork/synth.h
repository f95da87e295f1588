// A small additive and noise synthesiser for the effects and the module's instruments.
#pragma once

#include <cstdint>
#include <vector>

enum class Wave { kSine, kTriangle, kSoftSquare, kSaw };

// One sample of a band-limited waveform at phase (in cycles); `harmonics` caps the overtones.
double WaveAt(Wave wave, double phase, int harmonics = 12);

class SoundBuffer {
 public:
  explicit SoundBuffer(double seconds);
  std::vector<double>& samples() { return samples_; }
  const std::vector<double>& samples() const { return samples_; }

  // A tone from `start` for `length` seconds gliding from f0 to f1 Hz, attack in seconds, then an
  // exponential decay with time constant `decay` (0 holds the level), ending with a short release.
  void Tone(double start, double length, double f0, double f1, Wave wave, double amp, double attack, double decay);
  // Noise through a one-pole low-pass whose cutoff glides from c0 to c1 (0..1 of the band).
  void NoiseBurst(double start, double length, double amp, double decay, double c0, double c1, uint32_t seed,
                  bool highPass = false);
  // Scales the whole sound so its loudest sample is `peak`.
  void Normalise(double peak);
  // Scales the sound to an RMS (over its whole length) and, where that would lift a peak past
  // `ceiling`, first lowers the gain smoothly round the peaks (a slow limiter), then, for what
  // that cannot flatten, rounds the peaks off softly; so a dense sound is loud without clipping.
  // Returns false when the sound cannot reach the RMS under the ceiling.
  bool LevelTo(double rms, double ceiling);
  double Rms() const;
  double Peak() const;
  // Short fades at both ends so a sound never starts or stops with a step.
  void FadeEdges(double in, double out);

 private:
  std::vector<double> samples_;
};
