// ModuleLoaderCanTake: a FastTracker 2 module walked as libmikmod's XM loader walks it.
#include "sound/module_check.h"

#include <cstring>

#include "platform/host/little_endian.h"

namespace {

// Walks a module's bytes once from front to back with one Reader and answers false at the first
// size or index outside its bounds. ModuleLoaderCanTake runs the steps in file order: the header,
// then the patterns, then the instruments. A step that succeeds leaves the cursor at the start of
// the next part, so the steps cannot be reordered or skipped. The Header filled in first bounds
// the rest: its channel count fixes how many notes a pattern holds, and its instrument count
// limits the numbers those notes may name.
constexpr size_t kSignatureBytes = 17;
constexpr size_t kHeaderSizeAt = 60;      // the header's size is counted from here
constexpr size_t kOrderTableBytes = 256;  // the fixed part of the header is 20 bytes, then the orders
constexpr size_t kFixedHeaderBytes = 20 + kOrderTableBytes;
constexpr uint16_t kVersion = 0x0104;
constexpr uint16_t kMaxChannels = 32;  // what the player asks libmikmod for
constexpr uint16_t kMaxPatterns = 256;
constexpr uint16_t kMaxInstruments = 128;
constexpr uint16_t kMaxSamples = 16;
constexpr uint16_t kMaxRows = 256;
constexpr uint8_t kKeyOff = 97;
constexpr uint8_t kLastEffect = 35;  // 'Z'
constexpr size_t kPatternHeaderBytes = 9;
constexpr size_t kInstrumentNameEnd = 29;  // size, name, type, sample count
// The furthest header byte ReadInstrument uses is the pan envelope's type at 33 + 96 + 48 + 48 + 9
// = 234, so a header of this size covers all its reads.
constexpr size_t kInstrumentBytes = 241;   // the header through the fade-out, before its reserved bytes
constexpr size_t kSampleHeaderBytes = 40;
constexpr size_t kKeyMapBytes = 96;
constexpr int kEnvelopePoints = 12;
constexpr uint8_t kEnvelopeOn = 1;
constexpr uint8_t kEnvelopeSustain = 2;
constexpr uint8_t kEnvelopeLoop = 4;
constexpr uint8_t kSampleLoopMask = 3;
constexpr uint8_t kSample16Bit = 0x10;

// A cursor over the file that never moves past its end.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  size_t At() const { return at_; }
  // Compares with the bytes left instead of adding to at_, so a huge count from the file cannot
  // overflow. This relies on at_ <= size_, which Skip keeps.
  bool Has(size_t count) const { return count <= size_ - at_; }
  const uint8_t* Here() const { return bytes_ + at_; }
  bool Skip(size_t count) {
    if (!Has(count)) {
      return false;
    }
    at_ += count;
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

struct Header {
  uint16_t songLength;
  uint16_t restart;
  uint16_t channels;
  uint16_t patterns;
  uint16_t instruments;
};

bool ReadHeader(Reader& file, Header& header) {
  // The 64 bytes asked for end with the four-byte header size at offset 60, so the fixed offsets
  // read here are covered.
  if (!file.Has(kHeaderSizeAt + 4) || std::memcmp(file.Here(), "Extended Module: ", kSignatureBytes) != 0 ||
      file.Here()[37] != 0x1A || Read16(file.Here() + 58) != kVersion) {
    return false;
  }
  const uint32_t headerSize = Read32(file.Here() + kHeaderSizeAt);
  // The cursor moves to offset 60 before the size is tested, because headerSize counts from there
  // and includes its own four bytes. At least 276 bytes are needed: 20 fixed and 256 orders.
  if (headerSize < kFixedHeaderBytes || !file.Skip(kHeaderSizeAt) || !file.Has(headerSize)) {
    return false;
  }
  const uint8_t* h = file.Here();
  header = Header{Read16(h + 4), Read16(h + 6), Read16(h + 8), Read16(h + 10), Read16(h + 12)};
  const uint16_t speed = Read16(h + 16);
  const uint16_t tempo = Read16(h + 18);
  if (header.songLength == 0 || header.songLength > kOrderTableBytes || header.restart >= header.songLength ||
      header.channels == 0 || header.channels > kMaxChannels || header.patterns == 0 ||
      header.patterns > kMaxPatterns || header.instruments > kMaxInstruments || speed == 0 || speed > 31 ||
      tempo < 32 || tempo > 255) {
    return false;
  }
  for (uint16_t i = 0; i < header.songLength; ++i) {
    // Orders past songLength are not looked at. With 256 patterns any order byte passes; with 10,
    // an order of 10 fails.
    if (h[20 + i] >= header.patterns) {
      return false;
    }
  }
  return file.Skip(headerSize);
}

// One note as the loader reads it: a flag byte naming what follows, or five plain bytes.
bool ReadNote(const uint8_t*& p, const uint8_t* end, const Header& header) {
  if (p == end) {
    return false;
  }
  uint8_t fields[5] = {};
  const uint8_t first = *p++;
  // The low five bits of a flag byte name the fields that follow. 0x83 brings two bytes, for
  // fields 0 and 1, and 0x80 brings none; absent fields stay zero and so pass the limits below.
  if ((first & 0x80) != 0) {
    for (int bit = 0; bit < 5; ++bit) {
      if ((first & (1u << bit)) != 0) {
        if (p == end) {
          return false;
        }
        fields[bit] = *p++;
      }
    }
  } else {
    if (end - p < 4) {
      return false;
    }
    fields[0] = first;
    std::memcpy(fields + 1, p, 4);
    p += 4;
  }
  // Instrument 0 passes, and numbers count from 1, hence <= and not <. Fields 2 and 4 may hold any
  // byte.
  return fields[0] <= kKeyOff && fields[1] <= header.instruments && fields[3] <= kLastEffect;
}

bool ReadPattern(Reader& file, const Header& header) {
  if (!file.Has(kPatternHeaderBytes)) {
    return false;
  }
  const uint8_t* h = file.Here();
  const uint32_t headerSize = Read32(h);
  const uint16_t rows = Read16(h + 5);
  const uint16_t packed = Read16(h + 7);
  // The header is skipped by its declared size, which may exceed 9, before the packed size is
  // compared with what is left.
  if (headerSize < kPatternHeaderBytes || h[4] != 0 || rows == 0 || rows > kMaxRows || !file.Skip(headerSize) ||
      !file.Has(packed)) {
    return false;
  }
  // An empty pattern stores no notes at all; any other holds every one of its cells.
  if (packed != 0) {
    const uint8_t* p = file.Here();
    const uint8_t* const end = p + packed;
    for (size_t n = size_t{rows} * header.channels; n > 0; --n) {
      if (!ReadNote(p, end, header)) {
        return false;
      }
    }
    // Leftover bytes fail as well as missing ones: the notes must use up the packed size exactly.
    if (p != end) {
      return false;
    }
  }
  return file.Skip(packed);
}

bool EnvelopeFits(const uint8_t* points, uint8_t count, uint8_t sustain, uint8_t loopStart, uint8_t loopEnd,
                  uint8_t type) {
  // The count is limited even for an envelope that is switched off; the other checks apply to one
  // that is on.
  if (count > kEnvelopePoints) {
    return false;
  }
  if ((type & kEnvelopeOn) == 0) {
    return true;
  }
  if (count == 0 || ((type & kEnvelopeSustain) != 0 && sustain >= count) ||
      ((type & kEnvelopeLoop) != 0 && (loopStart > loopEnd || loopEnd >= count))) {
    return false;
  }
  for (uint8_t i = 0; i < count; ++i) {
    // A point is four bytes, the tick and then the value. Ticks must rise strictly, so 0, 10, 10
    // fails at the third point.
    if (Read16(points + 4 * i + 2) > 64 || (i > 0 && Read16(points + 4 * i) <= Read16(points + 4 * (i - 1)))) {
      return false;
    }
  }
  return true;
}

bool SampleFits(const uint8_t* s, uint64_t& dataBytes) {
  const uint32_t length = Read32(s);
  const uint32_t loopStart = Read32(s + 4);
  const uint32_t loopLength = Read32(s + 8);
  const uint8_t volume = s[12];
  const uint8_t type = s[14];
  const uint8_t loop = type & kSampleLoopMask;
  // The type may hold a loop kind of 0, 1 or 2 and the 16-bit flag: 0x12 passes, while 0x03 and
  // 0x20 fail.
  if (volume > 64 || loop == kSampleLoopMask || (type & ~(kSampleLoopMask | kSample16Bit)) != 0) {
    return false;
  }
  // Lengths and loop points are in bytes, so an odd one would split a 16-bit sample value.
  if ((type & kSample16Bit) != 0 && (length % 2 != 0 || (loop != 0 && (loopStart % 2 != 0 || loopLength % 2 != 0)))) {
    return false;
  }
  // The sum is taken in 64 bits. In 32 bits a start of 0xFFFFFFF0 with a length of 0x20 would wrap
  // to 0x10 and pass.
  if (loop != 0 && (loopLength == 0 || uint64_t{loopStart} + loopLength > length)) {
    return false;
  }
  dataBytes += length;
  return true;
}

bool ReadInstrument(Reader& file) {
  if (!file.Has(kInstrumentNameEnd)) {
    return false;
  }
  const uint8_t* h = file.Here();
  const uint32_t headerSize = Read32(h);
  const uint16_t samples = Read16(h + 27);
  // An instrument without samples may stop after its 29 bytes; one with samples needs the fields
  // up to 241.
  if (headerSize < kInstrumentNameEnd || samples > kMaxSamples || (samples > 0 && headerSize < kInstrumentBytes) ||
      !file.Has(headerSize)) {
    return false;
  }
  if (samples == 0) {
    return file.Skip(headerSize);
  }
  const uint32_t sampleHeaderSize = Read32(h + 29);
  const uint8_t* keyMap = h + 33;
  const uint8_t* volumePoints = keyMap + kKeyMapBytes;
  const uint8_t* panPoints = volumePoints + 4 * kEnvelopePoints;
  const uint8_t* counts = panPoints + 4 * kEnvelopePoints;  // points, sustain, loop start and end; types
  if (sampleHeaderSize != kSampleHeaderBytes) {
    return false;
  }
  for (size_t i = 0; i < kKeyMapBytes; ++i) {
    if (keyMap[i] >= samples) {
      return false;
    }
  }
  // The counts lie interleaved: both point counts first, then three bytes for volume, three for
  // pan, and the two types.
  if (!EnvelopeFits(volumePoints, counts[0], counts[2], counts[3], counts[4], counts[8]) ||
      !EnvelopeFits(panPoints, counts[1], counts[5], counts[6], counts[7], counts[9])) {
    return false;
  }
  if (!file.Skip(headerSize) || !file.Has(size_t{samples} * kSampleHeaderBytes)) {
    return false;
  }
  // Data follows all the sample headers, so the lengths are summed first and skipped as one block.
  // Sixteen 32-bit lengths can exceed 32 bits, hence the wide total.
  uint64_t dataBytes = 0;
  for (uint16_t i = 0; i < samples; ++i) {
    if (!SampleFits(file.Here() + size_t{i} * kSampleHeaderBytes, dataBytes)) {
      return false;
    }
  }
  // Where size_t is 32 bits, the cast below would cut a larger total down to one that might fit.
  if (!file.Skip(size_t{samples} * kSampleHeaderBytes) || dataBytes > SIZE_MAX) {
    return false;
  }
  return file.Skip(static_cast<size_t>(dataBytes));
}

}  // namespace

bool ModuleLoaderCanTake(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr) {
    return false;
  }
  Reader file(bytes, size);
  Header header{};
  if (!ReadHeader(file, header)) {
    return false;
  }
  for (uint16_t i = 0; i < header.patterns; ++i) {
    if (!ReadPattern(file, header)) {
      return false;
    }
  }
  // A module that plays must have something to play with.
  if (header.instruments == 0) {
    return false;
  }
  for (uint16_t i = 0; i < header.instruments; ++i) {
    if (!ReadInstrument(file)) {
      return false;
    }
  }
  return true;
}
