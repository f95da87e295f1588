// A FastTracker 2 extended module (version 0x0104) in memory, and its file encoding.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint8_t kKeyOff = 97;

// Note numbers as the format counts them: 1 is C-0, 49 is C-4.
constexpr uint8_t XmNote(int octave, int semitone) { return static_cast<uint8_t>(octave * 12 + semitone + 1); }

struct XmCell {
  uint8_t note = 0;        // 0 none, 1..96, or kKeyOff
  uint8_t instrument = 0;  // 0 none, 1..
  uint8_t volume = 0;      // volume column: 0 none, 0x10..0x50 set volume 0..64
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct XmPattern {
  int rows = 64;
  std::vector<XmCell> cells;  // rows x channels, row by row

  XmPattern(int rowCount, int channels)
      : rows(rowCount), cells(static_cast<size_t>(rowCount) * channels), channels_(channels) {}
  XmCell& At(int row, int channel) { return cells[static_cast<size_t>(row) * channels_ + channel]; }
  const XmCell& At(int row, int channel) const { return cells[static_cast<size_t>(row) * channels_ + channel]; }

 private:
  int channels_;
};

struct XmSample {
  std::string name;
  std::vector<int16_t> data;  // stored as 16-bit, delta encoded on writing
  uint32_t loopStart = 0;     // in sample frames
  uint32_t loopLength = 0;    // 0: no loop
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
};

struct XmEnvelope {
  std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value 0..64), at most 12
  int sustain = -1;                                   // point index, -1 none
};

struct XmInstrument {
  std::string name;
  XmSample sample;
  XmEnvelope volume;  // empty: the sample plays at its own volume until cut
  uint16_t fadeout = 0;
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint8_t vibratoSweep = 0;
};

struct XmModule {
  std::string name;
  int channels = 4;
  int speed = 6;    // ticks per row
  int tempo = 125;  // beats per minute in the tracker's sense
  std::vector<uint8_t> orders;
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;

  // The file's bytes, or empty when the module breaks the format's limits.
  std::vector<uint8_t> Encode() const;
  // Playing time in seconds at the initial speed and tempo (no speed changes are written).
  double Seconds() const;
};
