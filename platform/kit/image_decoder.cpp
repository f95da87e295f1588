// Image decoding: reads the file through the host's path mapping and picks the decoder.
#include "platform/kit/image_decoder.h"

#include <cstdio>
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
