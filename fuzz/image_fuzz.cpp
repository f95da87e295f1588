// Fuzz target: any bytes handed to the image loader, and to each decoder as if the file were of its
// kind; a decoded image always has a size within bounds and exactly its pixels, a failed one none.
#include <cstdint>
#include <cstdlib>

#include "platform/kit/image_decoder.h"
#include "platform/kit/image_formats.h"

namespace {

void Check(HRESULT hr, const kit::DecodedImage& image) {
  if (result::Succeeded(hr)) {
    if (image.width <= 0 || image.height <= 0 || image.width > static_cast<int32_t>(kit::kMaxImageSide) ||
        image.height > static_cast<int32_t>(kit::kMaxImageSide) ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
      std::abort();
    }
  } else if (hr != result::kKitInvalidBitmap || !image.pixels.empty() || image.width != 0 || image.height != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::DecodedImage image;
  Check(kit::DecodeImage(data, size, image), image);
  Check(kit::DecodePng(data, size, image), image);
  Check(kit::DecodeJpeg(data, size, image), image);
  Check(kit::DecodeBmp(data, size, image), image);
  return 0;
}
