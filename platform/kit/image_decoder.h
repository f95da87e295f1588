// Image decoding: PNG, JPEG and BMP files into 32-bit 0xAABBGGRR pixels, chosen by signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/result.h"

namespace kit {

// Images wider or higher than this are refused before any pixel memory is taken.
constexpr uint32_t kMaxImageSide = 4096;

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // Row by row, width apart; 0xAABBGGRR (red in the low byte, as kit colours). Opaque images have
  // alpha 0xFF everywhere.
  std::vector<uint32_t> pixels;
};

// Decodes the file at a design path (backslashes), mapped to the system's through the host.
// result::kKitFileNotFound when the file cannot be opened or is no regular file (a FIFO or device
// is never read); result::kKitInvalidBitmap when it cannot be read, is truncated, corrupt, of an
// unsupported kind or too large (more than 16 MB, or a side above kMaxImageSide). On failure the image is left empty.
HRESULT DecodeImageFile(const wchar_t* path, DecodedImage& image);

// The same for bytes already in memory: PNG by its signature, BMP by "BM", otherwise JPEG.
HRESULT DecodeImage(const uint8_t* data, size_t size, DecodedImage& image);

}  // namespace kit
