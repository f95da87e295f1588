// Sound effects, short and clean. Peaks are levelled by how loud each should feel against the
// others and the music (which plays at 90 of 128): the frequent ones quieter, the big moments fuller.
#include "tools/artwork/sound_effects.h"

#include <cmath>
#include <string>

#include "tools/artwork/synth.h"
#include "tools/artwork/wave_file.h"

namespace {

double Note(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

std::vector<double> Click() {
  SoundBuffer b(0.035);
  b.Tone(0.0, 0.035, 2100, 1500, Wave::kSine, 1.0, 0.0005, 0.006);
  b.NoiseBurst(0.0, 0.012, 0.4, 0.003, 0.5, 0.3, 7, true);
  b.Normalise(0.45);
  b.FadeEdges(0.0005, 0.004);
  return b.samples();
}

std::vector<double> NewBlock() {
  SoundBuffer b(0.09);
  b.Tone(0.0, 0.09, 560, 380, Wave::kSine, 1.0, 0.002, 0.025);
  b.Tone(0.0, 0.05, 1120, 760, Wave::kTriangle, 0.25, 0.001, 0.012);
  b.Normalise(0.38);
  b.FadeEdges(0.001, 0.01);
  return b.samples();
}

std::vector<double> LevelStart() {
  SoundBuffer b(0.75);
  const int steps[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const double f = Note(steps[i]);
    const double len = i == 3 ? 0.45 : 0.2;
    b.Tone(i * 0.09, len, f, f, Wave::kTriangle, 1.0, 0.004, i == 3 ? 0.18 : 0.08);
    b.Tone(i * 0.09, len, f * 2, f * 2, Wave::kSine, 0.2, 0.004, 0.05);
  }
  b.Normalise(0.6);
  b.FadeEdges(0.002, 0.03);
  return b.samples();
}

std::vector<double> RowUp() {
  SoundBuffer b(0.36);
  b.Tone(0.0, 0.36, 150, 420, Wave::kSoftSquare, 0.6, 0.02, 0.0);
  b.NoiseBurst(0.0, 0.36, 0.7, 0.0, 0.03, 0.12, 11);
  b.Normalise(0.5);
  b.FadeEdges(0.01, 0.06);
  return b.samples();
}

std::vector<double> Explode() {
  SoundBuffer b(0.6);
  b.NoiseBurst(0.0, 0.6, 1.0, 0.13, 0.45, 0.04, 23);
  b.Tone(0.0, 0.35, 120, 42, Wave::kSine, 0.9, 0.002, 0.09);
  // A bright crack at the front so it cuts through the music.
  b.NoiseBurst(0.0, 0.03, 0.5, 0.01, 0.9, 0.6, 29, true);
  b.Normalise(0.72);
  b.FadeEdges(0.001, 0.05);
  return b.samples();
}

std::vector<double> ColumnMerge() {
  SoundBuffer b(0.32);
  b.NoiseBurst(0.0, 0.2, 0.35, 0.0, 0.02, 0.2, 31);
  b.Tone(0.12, 0.2, 170, 90, Wave::kSine, 1.0, 0.002, 0.05);
  b.Tone(0.12, 0.08, 340, 200, Wave::kTriangle, 0.3, 0.001, 0.02);
  b.Normalise(0.55);
  b.FadeEdges(0.01, 0.03);
  return b.samples();
}

// Played in a loop from its first to its last sample: two soft beeps whose envelopes start and
// end at zero, and frequencies that fit a whole number of cycles into the loop, so it repeats
// without a click.
std::vector<double> Trouble() {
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
  b.Normalise(0.3);
  return b.samples();
}

std::vector<double> WellDone() {
  SoundBuffer b(1.3);
  const int steps[] = {-2, 3, 7, 10};  // G4 C5 E5 G5, then a held C6 chord
  for (int i = 0; i < 4; ++i) {
    const double f = Note(steps[i]);
    b.Tone(i * 0.11, 0.22, f, f, Wave::kSoftSquare, 0.6, 0.004, 0.1);
  }
  for (const int st : {15, 10, 7}) {
    const double f = Note(st);
    b.Tone(0.44, 0.85, f, f * 1.002, Wave::kTriangle, 0.7, 0.01, 0.35);
  }
  b.Normalise(0.62);
  b.FadeEdges(0.002, 0.08);
  return b.samples();
}

std::vector<double> GameOver() {
  SoundBuffer b(1.6);
  const int steps[] = {7, 6, 5};  // E5 D#5 D5, then a long sinking C#5
  for (int i = 0; i < 3; ++i) {
    const double f = Note(steps[i]);
    b.Tone(i * 0.28, 0.3, f, f, Wave::kSoftSquare, 0.7, 0.006, 0.2);
  }
  b.Tone(0.84, 0.75, Note(4), Note(4) * 0.94, Wave::kSoftSquare, 0.8, 0.006, 0.35);
  b.Tone(0.84, 0.75, Note(-8), Note(-8) * 0.94, Wave::kTriangle, 0.6, 0.006, 0.4);
  b.Normalise(0.6);
  b.FadeEdges(0.002, 0.1);
  return b.samples();
}

std::vector<double> StartTrouble() {
  SoundBuffer b(0.4);
  b.Tone(0.0, 0.13, 830, 830, Wave::kTriangle, 1.0, 0.004, 0.06);
  b.Tone(0.17, 0.2, 622, 622, Wave::kTriangle, 1.0, 0.004, 0.08);
  b.Normalise(0.4);
  b.FadeEdges(0.002, 0.02);
  return b.samples();
}

}  // namespace

bool WriteSoundEffects(OutputFolder* out) {
  const struct {
    const char* name;
    std::vector<double> samples;
  } effects[] = {
      {"audio\\click.wav", Click()},           {"audio\\levelstart.wav", LevelStart()},
      {"audio\\newblock.wav", NewBlock()},     {"audio\\rowup.wav", RowUp()},
      {"audio\\explode.wav", Explode()},       {"audio\\columnmerge.wav", ColumnMerge()},
      {"audio\\trouble.wav", Trouble()},       {"audio\\welldone.wav", WellDone()},
      {"audio\\gameover.wav", GameOver()},     {"audio\\starttrouble.wav", StartTrouble()},
  };
  for (const auto& e : effects) {
    if (!out->Write(e.name, EncodeWave(e.samples))) {
      return false;
    }
  }
  return true;
}
