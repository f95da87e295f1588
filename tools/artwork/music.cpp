// The tune: A minor, 125 BPM, four channels (lead, bass, drums, arpeggio) because the player mixes
// four music voices. Twelve four-bar patterns, about a minute and a half; the last bar sits on the
// dominant so the restart from the top lands on the tonic.
#include "tools/artwork/music.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artwork/mix_levels.h"
#include "tools/artwork/synth.h"
#include "tools/artwork/wave_file.h"

namespace {

constexpr int kLead = 0;
constexpr int kBass = 1;
constexpr int kDrums = 2;
constexpr int kArp = 3;

enum Instrument : uint8_t { kLeadIns = 1, kBassIns, kKickIns, kSnareIns, kHatIns, kArpIns };

// ---- instruments ----

// Every instrument's samples carry the music's place in the mix (tools/artwork/mix_levels.h).
std::vector<int16_t> MusicPcm(std::vector<double> v) {
  const double gain = std::pow(10.0, mix::kMusicGainDb / 20.0);
  for (double& x : v) {
    x *= gain;
  }
  return ToPcm16(v);
}

// One cycle of `cycle` frames, repeated; played at note C-4 it sounds an octave per doubling of cycle.
XmSample LoopedWave(const std::string& name, Wave wave, int harmonics, int cycle, int8_t relativeNote) {
  XmSample s;
  s.name = name;
  std::vector<double> v(static_cast<size_t>(cycle));
  for (int i = 0; i < cycle; ++i) {
    v[static_cast<size_t>(i)] = 0.8 * WaveAt(wave, static_cast<double>(i) / cycle, harmonics);
  }
  s.data = MusicPcm(v);
  s.loopStart = 0;
  s.loopLength = static_cast<uint32_t>(cycle);
  s.relativeNote = relativeNote;
  return s;
}

// A one-shot recorded at 22050 Hz; relative note and finetune make C-4 play it at that rate.
XmSample Drum(const std::string& name, const std::vector<double>& v) {
  XmSample s;
  s.name = name;
  s.data = MusicPcm(v);
  s.relativeNote = 17;
  s.finetune = -27;
  return s;
}

std::vector<double> KickSound() {
  SoundBuffer b(0.22);
  b.Tone(0.0, 0.22, 150, 45, Wave::kSine, 1.0, 0.001, 0.07);
  b.NoiseBurst(0.0, 0.01, 0.3, 0.003, 0.6, 0.4, 41);
  b.Normalise(0.95);
  b.FadeEdges(0.0005, 0.02);
  return b.samples();
}

std::vector<double> SnareSound() {
  SoundBuffer b(0.18);
  b.NoiseBurst(0.0, 0.18, 1.0, 0.05, 0.55, 0.35, 43);
  b.Tone(0.0, 0.08, 200, 170, Wave::kTriangle, 0.6, 0.001, 0.03);
  b.Normalise(0.9);
  b.FadeEdges(0.0005, 0.02);
  return b.samples();
}

std::vector<double> HatSound() {
  SoundBuffer b(0.05);
  b.NoiseBurst(0.0, 0.05, 1.0, 0.012, 0.3, 0.3, 47, true);
  b.Normalise(0.8);
  b.FadeEdges(0.0005, 0.01);
  return b.samples();
}

std::vector<XmInstrument> Instruments() {
  std::vector<XmInstrument> list;
  // A 128-frame cycle is C-2 at the format's 8363 Hz for C-4, so +24 brings it back to C-4.
  XmInstrument lead{"lead", LoopedWave("lead", Wave::kSoftSquare, 9, 128, 24), {}, 0, 0, 0, 0};
  lead.volume.points = {{0, 0}, {2, 64}, {10, 44}, {40, 36}};
  lead.volume.sustain = 3;
  lead.fadeout = 1200;
  lead.vibratoDepth = 3;
  lead.vibratoRate = 18;
  lead.vibratoSweep = 40;
  lead.sample.panning = 150;
  list.push_back(lead);

  XmInstrument bass{"bass", LoopedWave("bass", Wave::kSaw, 10, 128, 24), {}, 0, 0, 0, 0};
  bass.volume.points = {{0, 64}, {6, 40}, {24, 30}};
  bass.volume.sustain = 2;
  bass.fadeout = 3000;
  list.push_back(bass);

  list.push_back(XmInstrument{"kick", Drum("kick", KickSound()), {}, 0, 0, 0, 0});
  list.push_back(XmInstrument{"snare", Drum("snare", SnareSound()), {}, 0, 0, 0, 0});
  list.push_back(XmInstrument{"hat", Drum("hat", HatSound()), {}, 0, 0, 0, 0});

  XmInstrument arp{"arp", LoopedWave("arp", Wave::kTriangle, 9, 128, 24), {}, 0, 0, 0, 0};
  arp.volume.points = {{0, 64}, {4, 30}, {12, 8}, {30, 0}};
  arp.sample.panning = 100;
  list.push_back(arp);
  return list;
}

// ---- the score ----

// Notes are written as semitones above C-0 in the format's numbering minus one, e.g. "A4".
int Pitch(const char* name) {
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const int letter = name[0] - 'A';
  int semitone = steps[letter];
  int i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  const int octave = name[i] - '0';
  return octave * 12 + semitone;
}

void PutNote(XmPattern* p, int row, int channel, int pitch, uint8_t instrument, int volume) {
  XmCell& c = p->At(row, channel);
  c.note = static_cast<uint8_t>(pitch + 1);
  c.instrument = instrument;
  c.volume = static_cast<uint8_t>(0x10 + volume);
}

void KeyOff(XmPattern* p, int row, int channel) {
  if (row < p->rows && p->At(row, channel).note == 0) {
    p->At(row, channel).note = kKeyOff;
  }
}

struct Phrase {
  int row;
  const char* note;
  int length;
};

void Melody(XmPattern* p, const std::vector<Phrase>& notes, int volume) {
  for (const Phrase& n : notes) {
    PutNote(p, n.row, kLead, Pitch(n.note), kLeadIns, volume);
    // A short breath before the next note keeps the line articulated.
    KeyOff(p, n.row + n.length - 1, kLead);
  }
}

struct Chord {
  const char* root;  // bass root, octave 2
  int third;         // 3 minor, 4 major
};

// Bass: a driving eighth-note line on root, octave and fifth.
void Bass(XmPattern* p, const Chord* bars, int volume) {
  const int offsets[] = {0, 0, 12, 0, 7, 12, 7};
  const int rows[] = {0, 3, 6, 8, 10, 12, 14};
  for (int bar = 0; bar < 4; ++bar) {
    const int root = Pitch(bars[bar].root);
    for (int k = 0; k < 7; ++k) {
      PutNote(p, bar * 16 + rows[k], kBass, root + offsets[k], kBassIns, k == 0 ? volume : volume - 8);
    }
  }
}

// Arpeggio: the chord's tones in eighths, two octaves above the bass.
void Arpeggio(XmPattern* p, const Chord* bars, int volume) {
  for (int bar = 0; bar < 4; ++bar) {
    const int root = Pitch(bars[bar].root) + 24;
    const int tones[] = {root, root + bars[bar].third, root + 7, root + 12};
    const int order[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int k = 0; k < 8; ++k) {
      PutNote(p, bar * 16 + 2 * k, kArp, tones[order[k]], kArpIns, k % 2 == 0 ? volume : volume - 6);
    }
  }
}

// Drums on one channel: kick on one and three, snare on two and four, hats between; the last
// bar ends in a snare roll. `light` drops the kicks after the downbeat for the quieter section.
void Drums(XmPattern* p, bool light, bool fill) {
  const int c4 = Pitch("C4");
  for (int bar = 0; bar < 4; ++bar) {
    const int base = bar * 16;
    for (int k = 0; k < 16; k += 2) {
      PutNote(p, base + k, kDrums, c4, kHatIns, k % 4 == 0 ? 22 : 30);
    }
    PutNote(p, base + 0, kDrums, c4, kKickIns, 64);
    if (!light) {
      PutNote(p, base + 8, kDrums, c4, kKickIns, 60);
      PutNote(p, base + 11, kDrums, c4, kKickIns, 44);
    }
    PutNote(p, base + 4, kDrums, c4, kSnareIns, light ? 34 : 46);
    PutNote(p, base + 12, kDrums, c4, kSnareIns, light ? 34 : 46);
  }
  if (fill) {
    const int volumes[] = {30, 36, 42, 50};
    for (int k = 0; k < 4; ++k) {
      PutNote(p, 60 + k, kDrums, c4, kSnareIns, volumes[k]);
    }
  }
}

const Chord kVerse[] = {{"A2", 3}, {"F2", 4}, {"C3", 4}, {"G2", 4}};
const Chord kBridge[] = {{"F2", 4}, {"G2", 4}, {"E2", 3}, {"A2", 3}};
const Chord kTurn[] = {{"D3", 3}, {"E2", 3}, {"F2", 4}, {"G2", 4}};

XmPattern Pattern(const Chord* chords, bool light, bool fill, const std::vector<Phrase>& lead) {
  XmPattern p(64, 4);
  Drums(&p, light, fill);
  Bass(&p, chords, light ? 40 : 48);
  Arpeggio(&p, chords, light ? 34 : 26);
  Melody(&p, lead, 44);
  return p;
}

}  // namespace

XmModule ComposeMusic() {
  XmModule m;
  m.name = "Tessarock";
  m.channels = 4;
  m.speed = 6;
  m.tempo = 125;
  m.instruments = Instruments();
  // 0: the opening, bass, drums and arpeggio only.
  m.patterns.push_back(Pattern(kVerse, false, true, {}));
  // 1, 2: the theme and its answer.
  m.patterns.push_back(Pattern(
      kVerse, false, false,
      {{0, "E5", 4},  {4, "A4", 2},  {6, "C5", 2},  {8, "E5", 4},  {12, "D5", 2}, {14, "C5", 2}, {16, "A4", 6},
       {22, "C5", 2}, {24, "F5", 4}, {28, "E5", 2}, {30, "C5", 2}, {32, "E5", 4}, {36, "G5", 4}, {40, "E5", 2},
       {42, "D5", 2}, {44, "C5", 4}, {48, "D5", 6}, {54, "B4", 2}, {56, "G4", 4}, {60, "B4", 2}, {62, "D5", 2}}));
  m.patterns.push_back(Pattern(kVerse, false, true,
                               {{0, "E5", 4},
                                {4, "A5", 4},
                                {8, "G5", 2},
                                {10, "E5", 2},
                                {12, "D5", 2},
                                {14, "E5", 2},
                                {16, "C5", 6},
                                {22, "D5", 2},
                                {24, "C5", 2},
                                {26, "A4", 2},
                                {28, "C5", 4},
                                {32, "G4", 4},
                                {36, "C5", 4},
                                {40, "E5", 4},
                                {44, "G5", 4},
                                {48, "F5", 4},
                                {52, "E5", 4},
                                {56, "D5", 4},
                                {60, "B4", 4}}));
  // 3, 4: the bridge and the turn back.
  m.patterns.push_back(Pattern(kBridge, false, false,
                               {{0, "A5", 6},
                                {6, "G5", 2},
                                {8, "F5", 4},
                                {12, "E5", 4},
                                {16, "D5", 6},
                                {22, "E5", 2},
                                {24, "G5", 4},
                                {28, "D5", 4},
                                {32, "E5", 4},
                                {36, "B4", 4},
                                {40, "G5", 4},
                                {44, "E5", 4},
                                {48, "A5", 8},
                                {56, "E5", 4},
                                {60, "C5", 4}}));
  m.patterns.push_back(Pattern(kTurn, false, true,
                               {{0, "D5", 4},
                                {4, "F5", 4},
                                {8, "A5", 6},
                                {14, "G5", 2},
                                {16, "G5", 4},
                                {20, "E5", 4},
                                {24, "B4", 4},
                                {28, "E5", 4},
                                {32, "F5", 4},
                                {36, "E5", 2},
                                {38, "D5", 2},
                                {40, "C5", 4},
                                {44, "A4", 4},
                                {48, "B4", 4},
                                {52, "D5", 4},
                                {56, "G5", 8}}));
  // 5: the quiet middle, long notes over lighter drums.
  m.patterns.push_back(Pattern(
      kVerse, true, true,
      {{0, "A5", 12}, {12, "G5", 4}, {16, "F5", 12}, {28, "E5", 4}, {32, "E5", 8}, {40, "G5", 8}, {48, "D5", 16}}));
  m.orders = {0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 1, 2};
  return m;
}

bool WriteMusic(OutputFolder* out) {
  const XmModule m = ComposeMusic();
  std::printf("audio\\music.xm: %zu orders, %d channels, %.1f s\n", m.orders.size(), m.channels, m.Seconds());
  return out->Write("audio\\music.xm", m.Encode());
}
