// Image decoding: reads the file through the host's path mapping and picks the decoder.
#include "platform/kit/image_decoder.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/kit/image_formats.h"

namespace kit {
namespace {

// Far more than any artwork of the game (the largest is well under 100 KB); a bigger file is not
// an image of ours, and is refused before it can take much memory.
constexpr size_t kMaxFileBytes = 16u << 20;

}  // namespace

HRESULT DecodeImageFile(const wchar_t* path, DecodedImage& image) {
  image = DecodedImage{};
  if (path == nullptr) {
    return result::kInvalidArgument;
  }
  std::vector<uint8_t> bytes;
  const host::FileRead read = host::CurrentHost().ReadFile(path, kMaxFileBytes, bytes);
  switch (read.status) {
    case host::FileRead::kRead: {
      const HRESULT hr = DecodeImage(bytes.data(), bytes.size(), image);
      if (result::Failed(hr)) {
        return hr;
      }
      if (!image.lease.Take(image.pixels.size() * sizeof(uint32_t))) {
        image = DecodedImage{};
        return result::kOutOfMemory;
      }
      return result::kOk;
    }
    case host::FileRead::kCut:
      return result::kKitInvalidBitmap;
    case host::FileRead::kCannotOpen:
    case host::FileRead::kReadError:
      return result::kKitFileUnreadable;
    case host::FileRead::kMissing:
    case host::FileRead::kNotRegular:
    case host::FileRead::kNotOwnLink:
      break;
  }
  return result::kKitFileNotFound;
}

void TakeRgbaBytes(uint8_t* rgba, uint32_t width, uint32_t height, DecodedImage& image) {
  const std::unique_ptr<uint8_t, void (*)(void*)> owned(rgba, std::free);
  const size_t count = static_cast<size_t>(width) * height;
  image.pixels.resize(count);
  // R G B A bytes read as one little-endian word are exactly 0xAABBGGRR.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgba + i * 4u;
    image.pixels[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                      (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
}

HRESULT DecodeImage(const uint8_t* data, size_t size, DecodedImage& image) {
  image = DecodedImage{};
  if (data == nullptr || size == 0) {
    return result::kKitInvalidBitmap;
  }
  if (HasPngSignature(data, size)) {
    return DecodePng(data, size, image);
  }
  if (HasBmpSignature(data, size)) {
    return DecodeBmp(data, size, image);
  }
  return DecodeJpeg(data, size, image);
}

}  // namespace kit
