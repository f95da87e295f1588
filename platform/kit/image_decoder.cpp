// Image decoding: reads the file through the host's path mapping and picks the decoder.
#include "platform/kit/image_decoder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/kit/image_formats.h"

namespace kit {
namespace {

// Far more than the largest image we accept needs (4096 x 4096 at 24 bits uncompressed).
constexpr size_t kMaxFileBytes = 128u << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

HRESULT DecodeImageFile(const wchar_t* path, DecodedImage& image) {
  image = DecodedImage{};
  if (path == nullptr) {
    return result::kInvalidArgument;
  }
  const std::string native = host::CurrentHost().NativePath(path);
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "rb"));
  if (!file) {
    return result::kKitFileNotFound;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof(buffer), file.get());
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > kMaxFileBytes) {
      return result::kKitInvalidBitmap;
    }
    if (got < sizeof(buffer)) {
      break;
    }
  }
  if (std::ferror(file.get()) != 0) {
    return result::kKitInvalidBitmap;
  }
  return DecodeImage(bytes.data(), bytes.size(), image);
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
