// The check a .wav passes before libmikmod's sample loader sees it.
#include "sound/wave_check.h"

#include <cstring>

#include "platform/host/little_endian.h"

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kFormatBytes = 16;
// libmikmod's mixer steps through a sample by rate / mixing rate frames per output frame and
// wraps a loop by one loop length at a time: a rate far above any real recording, or a looped
// sample shorter than one step, sends it reading past the sample. Real .wav files stay well inside.
constexpr uint32_t kMaxRate = 192000;
constexpr uint32_t kMinFrames = 16;

bool FormatPlayable(const uint8_t* fmt) {
  const uint16_t formatTag = Read16(fmt);
  const uint16_t channels = Read16(fmt + 2);
  const uint32_t rate = Read32(fmt + 4);
  const uint16_t blockAlign = Read16(fmt + 12);
  const uint16_t bits = Read16(fmt + 14);
  if (formatTag != kFormatPcm || channels != 1 || rate == 0 || rate > kMaxRate) {
    return false;
  }
  // libmikmod reads the sample width from the block align alone.
  return (blockAlign == 1 && bits == 8) || (blockAlign == 2 && bits == 16);
}

}  // namespace

bool WaveLoaderCanTake(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    return false;
  }
  const uint8_t* formatChunk = nullptr;
  size_t at = 12;
  // Chunks follow each other without the pad byte of odd lengths, as libmikmod steps over them.
  while (size - at >= kChunkHeaderBytes) {
    const uint8_t* chunk = bytes + at;
    const uint32_t length = Read32(chunk + 4);
    const size_t body = at + kChunkHeaderBytes;
    const size_t left = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // libmikmod takes only the first format, and refuses a second.
      if (formatChunk != nullptr || length < kFormatBytes || left < kFormatBytes || !FormatPlayable(bytes + body)) {
        return false;
      }
      formatChunk = bytes + body;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The first data chunk is the sample: it needs a format before it, all its bytes, and
      // enough frames that no mixing step can jump a whole loop.
      return formatChunk != nullptr && length <= left && length / Read16(formatChunk + 12) >= kMinFrames;
    }
    if (length > left) {
      return false;
    }
    at = body + length;
  }
  return false;
}
