// Mono 16-bit PCM .wav files at 22050 Hz, the one format the game's sound loader is given.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kSampleRate = 22050;

// Samples in -1..1 (clipped), written as a RIFF WAVE file.
std::vector<uint8_t> EncodeWave(const std::vector<double>& samples);
// The same samples as signed 16-bit values, rounded; shared with the module's instruments.
std::vector<int16_t> ToPcm16(const std::vector<double>& samples);
