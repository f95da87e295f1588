// Sound files the sound tests make for themselves: a tiny XM module and .wav samples.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sound_files {

using Bytes = std::vector<uint8_t>;

inline void Put8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v & 0xFFu)); }
inline void Put16(Bytes& b, uint32_t v) {
  Put8(b, v);
  Put8(b, v >> 8);
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v);
  Put16(b, v >> 16);
}
inline void PutText(Bytes& b, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    Put8(b, i < text.size() ? static_cast<uint8_t>(text[i]) : 0u);
  }
}
inline void PutZeros(Bytes& b, size_t count) { b.insert(b.end(), count, 0); }

struct WaveShape {
  uint16_t formatTag = 1;  // PCM
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint32_t frames = 2205;  // 100 ms
  int16_t amplitude = 20000;
  uint32_t cutDataBytes = 0;  // bytes cut off the end of the file after the header is written
};

// A square wave (period 50 frames, 441 Hz at 22050 Hz) as a RIFF/WAVE file.
inline Bytes MakeWave(const WaveShape& shape) {
  const uint32_t bytesPerSample = shape.bits / 8u;
  const uint32_t blockAlign = bytesPerSample * shape.channels;
  const uint32_t dataBytes = shape.frames * blockAlign;
  Bytes b;
  PutText(b, "RIFF", 4);
  Put32(b, 36 + dataBytes);
  PutText(b, "WAVE", 4);
  PutText(b, "fmt ", 4);
  Put32(b, 16);
  Put16(b, shape.formatTag);
  Put16(b, shape.channels);
  Put32(b, shape.rate);
  Put32(b, shape.rate * blockAlign);
  Put16(b, blockAlign);
  Put16(b, shape.bits);
  PutText(b, "data", 4);
  Put32(b, dataBytes);
  for (uint32_t frame = 0; frame < shape.frames; ++frame) {
    const bool high = (frame / 25) % 2 == 0;
    for (uint32_t c = 0; c < shape.channels; ++c) {
      if (bytesPerSample == 1) {
        Put8(b, high ? 0xE0u : 0x20u);  // 8-bit .wav samples are unsigned
      } else {
        PutZeros(b, bytesPerSample - 2);
        Put16(b, static_cast<uint16_t>(high ? shape.amplitude : -shape.amplitude));
      }
    }
  }
  b.resize(b.size() - std::min<size_t>(b.size(), shape.cutDataBytes));
  return b;
}

struct ModuleShape {
  uint16_t orders = 4;  // the one pattern, played this many times
  uint16_t rows = 8;
  uint16_t speed = 2;  // ticks a row; at 125 BPM a tick is 20 ms, so a row is 40 ms
  uint16_t bpm = 125;
  uint16_t channels = 2;
};

// An XM module of two channels (unless told) and one instrument: a looped square wave struck at C-4 on the first
// row of every pattern, so the module sounds from its first row to its last.
inline Bytes MakeModule(const ModuleShape& shape) {
  Bytes b;
  PutText(b, "Extended Module: ", 17);
  PutText(b, "sound test", 20);
  Put8(b, 0x1A);
  PutText(b, "tessarock tests", 20);
  Put16(b, 0x0104);
  Put32(b, 276);  // header size, counted from this field
  Put16(b, shape.orders);
  Put16(b, 0);  // restart position
  Put16(b, shape.channels);
  Put16(b, 1);  // patterns
  Put16(b, 1);  // instruments
  Put16(b, 1);  // linear frequency table
  Put16(b, shape.speed);
  Put16(b, shape.bpm);
  PutZeros(b, 256);  // order table: pattern 0 everywhere

  // The pattern: a note on channel 1 of the first row; every other cell empty (packed).
  Bytes cells;
  Put8(cells, 49);    // C-4
  Put8(cells, 1);     // instrument 1
  Put8(cells, 0x50);  // volume column: full volume
  Put8(cells, 0);
  Put8(cells, 0);
  for (uint32_t cell = 1; cell < uint32_t{shape.channels} * shape.rows; ++cell) {
    Put8(cells, 0x80);
  }
  Put32(b, 9);  // pattern header size
  Put8(b, 0);   // packing type
  Put16(b, shape.rows);
  Put16(b, static_cast<uint32_t>(cells.size()));
  b.insert(b.end(), cells.begin(), cells.end());

  // The instrument and its one sample: 64 frames of 8-bit square wave, looped whole.
  constexpr uint32_t kSampleFrames = 64;
  Put32(b, 263);  // instrument header size
  PutText(b, "square", 22);
  Put8(b, 0);
  Put16(b, 1);                     // samples
  Put32(b, 40);                    // sample header size
  PutZeros(b, 96);                 // every note plays sample 0
  PutZeros(b, 48 + 48);            // envelopes
  PutZeros(b, 2 + 3 + 3 + 2 + 4);  // envelope counts, sustain and loop points, types, vibrato
  Put16(b, 0);                     // fade-out
  PutZeros(b, 22);                 // reserved
  Put32(b, kSampleFrames);         // length in bytes
  Put32(b, 0);                     // loop start
  Put32(b, kSampleFrames);         // loop length
  Put8(b, 64);                     // volume
  Put8(b, 0);                      // finetune
  Put8(b, 1);                      // forward loop, 8-bit
  Put8(b, 128);                    // panning
  Put8(b, 0);                      // relative note
  Put8(b, 0);
  PutText(b, "square", 22);
  // Delta-coded: +96 for 16 frames, -96 for 16, repeated.
  int previous = 0;
  for (uint32_t frame = 0; frame < kSampleFrames; ++frame) {
    const int value = (frame / 16) % 2 == 0 ? 96 : -96;
    Put8(b, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(value - previous))));
    previous = value;
  }
  return b;
}

inline bool WriteFile(const std::string& name, const Bytes& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace sound_files
