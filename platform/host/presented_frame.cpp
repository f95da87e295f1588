// Telling the changed rows of a picture from the kept one.
#include "platform/host/presented_frame.h"

#include <cstring>

namespace host {

// Compares the new picture with the kept one from the top, then from the bottom, and copies the
// band between into the kept one. Equal rows inside the band are included: if only rows 3 and 7
// differ, it is {3, 5}.
RowBand PresentedFrame::Update(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) {
  if (pixels == nullptr || width <= 0 || height <= 0) {
    return RowBand{};
  }
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint16_t);
  // Source rows lie pitchInPixels apart while kept rows are packed, so padding is neither compared
  // nor stored.
  const auto source = [&](int32_t y) { return pixels + static_cast<intptr_t>(y) * pitchInPixels; };
  const auto kept = [&](int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width); };
  RowBand band{0, height};
  if (valid_ && width == width_ && height == height_) {
    int32_t first = 0;
    while (first < height && std::memcmp(source(first), kept(first), rowBytes) == 0) {
      ++first;
    }
    if (first == height) {
      return RowBand{};
    }
    int32_t last = height - 1;
    // Row first is known to differ, so the scan may stop there and the count is at least 1.
    while (last > first && std::memcmp(source(last), kept(last), rowBytes) == 0) {
      --last;
    }
    band = RowBand{first, last - first + 1};
  } else {
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    width_ = width;
    height_ = height;
    valid_ = true;
  }
  for (int32_t y = band.first; y < band.first + band.count; ++y) {
    std::memcpy(kept(y), source(y), rowBytes);
  }
  return band;
}

}  // namespace host
