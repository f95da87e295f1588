// RIFF WAVE encoding: a 'fmt ' chunk for 1 channel, 22050 Hz, 16 bits, then the 'data' chunk.
#include "tools/artwork/wave_file.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds a complete little-endian WAV image in memory. EncodeWave converts the samples through
// ToPcm16 first, because the size fields come before the data, then appends everything in file
// order through the Put helpers.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v & 0xFF));
  out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>* out, const char* tag) {
  for (int i = 0; i < 4; ++i) {
    out->push_back(static_cast<uint8_t>(tag[i]));
  }
}

}  // namespace

std::vector<int16_t> ToPcm16(const std::vector<double>& samples) {
  std::vector<int16_t> pcm;
  pcm.reserve(samples.size());
  for (const double s : samples) {
    // Scaling by 32767 keeps both sides symmetric: -1.0 gives -32767, and 0.5 gives 16384, since
    // lround rounds the half in 16383.5 away from zero.
    pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));
  }
  return pcm;
}

std::vector<uint8_t> EncodeWave(const std::vector<double>& samples) {
  const std::vector<int16_t> pcm = ToPcm16(samples);
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(&out, "RIFF");
  // Counts the bytes after this field, the 44-byte header less its first 8 plus the samples: two
  // samples give 40.
  Put32(&out, 36 + dataBytes);
  PutTag(&out, "WAVE");
  PutTag(&out, "fmt ");
  Put32(&out, 16);
  Put16(&out, 1);  // PCM
  Put16(&out, 1);  // mono
  Put32(&out, kSampleRate);
  Put32(&out, kSampleRate * 2);  // bytes per second
  Put16(&out, 2);                // bytes per frame
  Put16(&out, 16);
  PutTag(&out, "data");
  Put32(&out, dataBytes);
  for (const int16_t s : pcm) {
    Put16(&out, static_cast<uint16_t>(s));
  }
  return out;
}
