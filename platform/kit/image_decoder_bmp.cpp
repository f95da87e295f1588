// BMP decoding, our own reader: uncompressed 8-bit palette, 24-bit and 32-bit (plain or with
// byte-wide bit fields), bottom-up and top-down.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/host/little_endian.h"
#include "platform/kit/image_formats.h"

namespace kit {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;

// One channel of a bit-field pixel: where it sits and how wide it is. An empty mask reads as a
// constant (0xFF for alpha, meaning opaque).
struct Channel {
  uint32_t shift = 0;
  uint32_t bits = 0;
};

bool ChannelFromMask(uint32_t mask, Channel& channel) {
  channel = Channel{};
  if (mask == 0) {
    return true;
  }
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++channel.shift;
  }
  while ((mask & 1u) != 0) {
    mask >>= 1;
    ++channel.bits;
  }
  // A mask with holes, or wider than a byte, is not something a real writer produces.
  return mask == 0 && channel.bits <= 8;
}

uint32_t ChannelValue(uint32_t word, const Channel& channel, uint32_t empty) {
  if (channel.bits == 0) {
    return empty;
  }
  const uint32_t v = (word >> channel.shift) & ((1u << channel.bits) - 1u);
  // Widen to eight bits by repeating the top bits.
  uint32_t out = v << (8u - channel.bits);
  for (uint32_t filled = channel.bits; filled < 8u; filled += channel.bits) {
    out |= out >> filled;
  }
  return out & 0xFFu;
}

}  // namespace

bool HasBmpSignature(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

HRESULT DecodeBmp(const uint8_t* data, size_t size, DecodedImage& image) {
  image = DecodedImage{};
  if (size < kFileHeaderSize + 40) {
    return result::kKitInvalidBitmap;
  }
  const uint32_t pixelOffset = Read32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  const uint32_t infoSize = Read32(info);
  // BITMAPINFOHEADER and its V2 to V5 successors, which only add fields after it.
  if (infoSize < 40 || infoSize > size - kFileHeaderSize) {
    return result::kKitInvalidBitmap;
  }
  const int32_t width = static_cast<int32_t>(Read32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(Read32(info + 8));
  const uint16_t planes = Read16(info + 12);
  const uint16_t bitCount = Read16(info + 14);
  const uint32_t compression = Read32(info + 16);
  const uint32_t coloursUsed = Read32(info + 32);
  if (planes != 1 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
    return result::kKitInvalidBitmap;
  }
  const bool topDown = rawHeight < 0;
  const uint32_t height = static_cast<uint32_t>(topDown ? -rawHeight : rawHeight);
  if (!ImageSizeAllowed(static_cast<uint32_t>(width), height)) {
    return result::kKitInvalidBitmap;
  }

  Channel red;
  Channel green;
  Channel blue;
  Channel alpha;
  if (bitCount == 32 && compression == kCompressionBitFields) {
    // The masks follow a 40-byte header; the V4 and V5 headers hold them in the same place.
    if (size < kFileHeaderSize + 40 + 12) {
      return result::kKitInvalidBitmap;
    }
    const uint32_t alphaMask = infoSize >= 56 ? Read32(info + 52) : 0u;
    if (!ChannelFromMask(Read32(info + 40), red) || !ChannelFromMask(Read32(info + 44), green) ||
        !ChannelFromMask(Read32(info + 48), blue) || !ChannelFromMask(alphaMask, alpha)) {
      return result::kKitInvalidBitmap;
    }
  } else if (compression != kCompressionRgb || (bitCount != 8 && bitCount != 24 && bitCount != 32)) {
    return result::kKitInvalidBitmap;
  } else if (bitCount == 32) {
    // Plain 32-bit pixels are B G R and an unused byte.
    red = Channel{16, 8};
    green = Channel{8, 8};
    blue = Channel{0, 8};
  }

  uint32_t palette[256] = {};
  uint32_t paletteCount = 0;
  if (bitCount == 8) {
    paletteCount = coloursUsed == 0 ? 256u : coloursUsed;
    if (paletteCount > 256u) {
      return result::kKitInvalidBitmap;
    }
    const size_t paletteStart = kFileHeaderSize + infoSize;
    if (paletteStart + static_cast<size_t>(paletteCount) * 4u > size) {
      return result::kKitInvalidBitmap;
    }
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const uint8_t* e = data + paletteStart + static_cast<size_t>(i) * 4u;
      palette[i] = static_cast<uint32_t>(e[2]) | (static_cast<uint32_t>(e[1]) << 8) |
                   (static_cast<uint32_t>(e[0]) << 16) | 0xFF000000u;
    }
  }

  // Rows are padded to whole 32-bit words.
  const size_t stride = ((static_cast<size_t>(width) * bitCount + 31u) / 32u) * 4u;
  if (pixelOffset > size || stride * height > size - pixelOffset) {
    return result::kKitInvalidBitmap;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t fileRow = topDown ? y : height - 1u - y;
    const uint8_t* row = data + pixelOffset + stride * fileRow;
    uint32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      if (bitCount == 8) {
        const uint8_t index = row[x];
        if (index >= paletteCount) {
          return result::kKitInvalidBitmap;
        }
        out[x] = palette[index];
      } else if (bitCount == 24) {
        const uint8_t* p = row + static_cast<size_t>(x) * 3u;
        out[x] = static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[0]) << 16) | 0xFF000000u;
      } else {
        const uint32_t w = Read32(row + static_cast<size_t>(x) * 4u);
        out[x] = ChannelValue(w, red, 0) | (ChannelValue(w, green, 0) << 8) | (ChannelValue(w, blue, 0) << 16) |
                 (ChannelValue(w, alpha, 0xFF) << 24);
      }
    }
  }
  image.width = width;
  image.height = static_cast<int32_t>(height);
  image.pixels = std::move(pixels);
  return result::kOk;
}

}  // namespace kit
