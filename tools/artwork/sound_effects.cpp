// Sound effects, short and clean. Each is shaped here and then set to its level in the written mix
// (tools/artwork/mix_levels.h): the frequent ones quieter, the big moments fuller.
#include "tools/artwork/sound_effects.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/artwork/mix_levels.h"
#include "tools/artwork/synth.h"
#include "tools/artwork/wave_file.h"

namespace {

// A hair under full scale, so rounding to 16 bits never reaches the limit.
constexpr double kSampleCeiling = 0.95;

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

SoundBuffer Click() {
  SoundBuffer b(0.035);
  b.Tone(0.0, 0.035, 2100, 1500, Wave::kSine, 1.0, 0.0005, 0.006);
  b.NoiseBurst(0.0, 0.012, 0.2, 0.003, 0.5, 0.3, 7, true);
  b.FadeEdges(0.0005, 0.004);
  return b;
}

SoundBuffer NewBlock() {
  SoundBuffer b(0.07);
  b.Tone(0.0, 0.07, 560, 400, Wave::kSine, 1.0, 0.002, 0.025);
  b.Tone(0.0, 0.05, 1120, 760, Wave::kTriangle, 0.25, 0.001, 0.012);
  b.FadeEdges(0.001, 0.01);
  return b;
}

SoundBuffer LevelStart() {
  SoundBuffer b(0.7);
  const int steps[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const double f = Note(steps[i]);
    const double len = i == 3 ? 0.43 : 0.2;
    b.Tone(i * 0.09, len, f, f, Wave::kTriangle, 1.0, 0.004, i == 3 ? 0.4 : 0.15);
    b.Tone(i * 0.09, len, f * 2, f * 2, Wave::kSine, 0.2, 0.004, 0.05);
  }
  b.FadeEdges(0.002, 0.03);
  return b;
}

SoundBuffer RowUp() {
  SoundBuffer b(0.26);
  b.Tone(0.0, 0.26, 150, 400, Wave::kSoftSquare, 0.6, 0.02, 0.0);
  b.NoiseBurst(0.0, 0.26, 0.7, 0.0, 0.03, 0.12, 11);
  b.FadeEdges(0.01, 0.05);
  return b;
}

SoundBuffer Explode() {
  SoundBuffer b(0.5);
  b.NoiseBurst(0.0, 0.5, 1.0, 0.2, 0.45, 0.04, 23);
  b.Tone(0.0, 0.35, 120, 42, Wave::kSine, 0.9, 0.002, 0.12);
  // A bright crack at the front so it cuts through the music.
  b.NoiseBurst(0.0, 0.03, 0.5, 0.01, 0.9, 0.6, 29, true);
  b.FadeEdges(0.001, 0.05);
  return b;
}

SoundBuffer ColumnMerge() {
  SoundBuffer b(0.32);
  b.NoiseBurst(0.0, 0.2, 0.35, 0.0, 0.02, 0.2, 31);
  b.Tone(0.12, 0.2, 170, 90, Wave::kSine, 1.0, 0.002, 0.05);
  b.Tone(0.12, 0.08, 340, 200, Wave::kTriangle, 0.3, 0.001, 0.02);
  b.FadeEdges(0.01, 0.03);
  return b;
}

// Played in a loop from its first to its last sample: two soft beeps whose envelopes start and
// end at zero, and frequencies that fit a whole number of cycles into the loop, so it repeats
// without a click.
SoundBuffer Trouble() {
  const int n = kSampleRate / 2;  // 0.5 s: any even frequency fits a whole number of cycles
  std::vector<double> s(static_cast<size_t>(n), 0.0);
  const double kTau = 6.283185307179586;
  const double fa = 622.0;
  const double fb = 830.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;  // 0..1 over the loop
    const double half = t < 0.5 ? t * 2.0 : (t - 0.5) * 2.0;
    const double env = std::pow(std::sin(3.141592653589793 * half), 2.0);
    const double f = t < 0.5 ? fa : fb;
    const double x = static_cast<double>(i) / kSampleRate;
    s[static_cast<size_t>(i)] = env * (std::sin(kTau * f * x) + 0.25 * std::sin(kTau * 2 * f * x));
  }
  SoundBuffer b(0.0);
  b.samples() = s;
  return b;
}

SoundBuffer WellDone() {
  SoundBuffer b(1.3);
  const int steps[] = {-2, 3, 7, 10};  // G4 C5 E5 G5, then a held C6 chord
  for (int i = 0; i < 4; ++i) {
    const double f = Note(steps[i]);
    b.Tone(i * 0.11, 0.22, f, f, Wave::kSoftSquare, 0.6, 0.004, 0.15);
  }
  // The chord about as loud as the run before it and held long, so levelling leaves it as it is.
  for (const int st : {15, 10, 7}) {
    const double f = Note(st);
    b.Tone(0.44, 0.85, f, f * 1.002, Wave::kTriangle, 0.3, 0.01, 0.7);
  }
  b.FadeEdges(0.002, 0.08);
  return b;
}

SoundBuffer GameOver() {
  SoundBuffer b(1.6);
  const int steps[] = {7, 6, 5};  // E5 D#5 D5, then a long sinking C#5
  for (int i = 0; i < 3; ++i) {
    const double f = Note(steps[i]);
    b.Tone(i * 0.28, 0.3, f, f, Wave::kSoftSquare, 0.7, 0.006, 0.2);
  }
  b.Tone(0.84, 0.75, Note(4), Note(4) * 0.94, Wave::kSoftSquare, 0.8, 0.006, 0.35);
  b.Tone(0.84, 0.75, Note(-8), Note(-8) * 0.94, Wave::kTriangle, 0.6, 0.006, 0.4);
  b.FadeEdges(0.002, 0.1);
  return b;
}

SoundBuffer StartTrouble() {
  SoundBuffer b(0.4);
  b.Tone(0.0, 0.13, 830, 830, Wave::kTriangle, 1.0, 0.004, 0.06);
  b.Tone(0.17, 0.2, 622, 622, Wave::kTriangle, 1.0, 0.004, 0.08);
  b.FadeEdges(0.002, 0.02);
  return b;
}

}  // namespace

bool WriteSoundEffects(OutputFolder* out) {
  struct {
    const char* name;
    SoundBuffer samples;
  } effects[] = {
      {"audio\\click.wav", Click()},       {"audio\\levelstart.wav", LevelStart()},
      {"audio\\newblock.wav", NewBlock()}, {"audio\\rowup.wav", RowUp()},
      {"audio\\explode.wav", Explode()},   {"audio\\columnmerge.wav", ColumnMerge()},
      {"audio\\trouble.wav", Trouble()},   {"audio\\welldone.wav", WellDone()},
      {"audio\\gameover.wav", GameOver()}, {"audio\\starttrouble.wav", StartTrouble()},
  };
  for (auto& e : effects) {
    const mix::EffectLevel* level = nullptr;
    for (const mix::EffectLevel& l : mix::kEffects) {
      if (std::string("audio\\") + l.name + ".wav" == e.name) {
        level = &l;
      }
    }
    // The sample's own level is the mixed one less what the mixer takes off a centred voice.
    const double rms = level == nullptr ? 0.0 : std::pow(10.0, (level->rmsDbfs - mix::kEffectMixGainDb) / 20.0);
    if (level == nullptr || !e.samples.LevelTo(rms, kSampleCeiling)) {
      std::fprintf(stderr, "%s cannot reach its level in the mix (peak %.1f dB at RMS %.1f dB of full scale)\n", e.name,
                   20 * std::log10(e.samples.Peak()), 20 * std::log10(e.samples.Rms()));
      return false;
    }
    if (!out->Write(e.name, EncodeWave(e.samples.samples()))) {
      return false;
    }
  }
  return true;
}
