// Image decoding: PNG, JPEG and BMP files into 32-bit 0xAABBGGRR pixels, chosen by signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/result.h"
#include "platform/kit/image_memory.h"

namespace kit {

// What a picture of the game can need: its largest is a 320 x 320 background and its widest a
// 1022 x 21 font strip. A picture is refused from its header, before any pixel memory is taken,
// when a side is above kMaxImageSide or it has more than kMaxImagePixels (four backgrounds' worth),
// so a small file declaring a huge picture costs nothing.
constexpr uint32_t kMaxImageSide = 2048;
constexpr uint32_t kMaxImagePixels = 640 * 640;

inline bool ImageSizeAllowed(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         uint64_t{width} * height <= kMaxImagePixels;
}

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // Row by row, width apart; 0xAABBGGRR (red in the low byte, as kit colours). Opaque images have
  // alpha 0xFF everywhere.
  std::vector<uint32_t> pixels;
  // The image memory budget's share for these pixels (DecodeImageFile); whoever keeps the pixels keeps it.
  ImageLease lease;
};

// Decodes the file at a design path (backslashes), mapped to the system's through the host.
// result::kKitFileNotFound when there is no file or no regular file (a FIFO or device is never
// read); result::kKitFileUnreadable when the system will not open or read it (a mode of 000, a
// failing disk); result::kKitInvalidBitmap when it is truncated, corrupt, of an
// unsupported kind or too large (a file of more than 16 MB, or a picture ImageSizeAllowed refuses);
// result::kOutOfMemory when its pixels would take the run's pictures past kImageMemoryBudget. On
// success the image holds its lease of the budget. On failure the image is left empty.
HRESULT DecodeImageFile(const wchar_t* path, DecodedImage& image);

// The same for bytes already in memory: PNG by its signature, BMP by "BM", otherwise JPEG.
HRESULT DecodeImage(const uint8_t* data, size_t size, DecodedImage& image);

}  // namespace kit
