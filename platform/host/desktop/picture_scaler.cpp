// The picture scaler in plain C++, and the choice of the form the host uses.
#include "platform/host/desktop/picture_scaler.h"

#include <cstring>

namespace host {
namespace {

// Every further copy of a window row is the first one again.
template <typename Pixel>
void RepeatRow(Pixel* row, int32_t dstPitch, int32_t width, int32_t scale) {
  // Copies just width pixels, so whatever lies between the picture's edge and dstPitch is
  // untouched. At scale 1 nothing is copied.
  for (int32_t copy = 1; copy < scale; ++copy) {
    std::memcpy(row + static_cast<intptr_t>(copy) * dstPitch, row, static_cast<size_t>(width) * sizeof(Pixel));
  }
}

// Builds one window row for each display row, then lets RepeatRow copy it down.
void ScalarTo32(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint32_t* dst,
                int32_t dstPitch, const PixelLayout32& layout) {
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    // Widened to intptr_t before multiplying, so the offset is not worked out in 32 bits. At scale
    // 3, display row 2 starts at window row 6.
    uint32_t* d = dst + static_cast<intptr_t>(y) * scale * dstPitch;
    uint32_t* out = d;
    for (int32_t x = 0; x < w; ++x) {
      // Converted once per display pixel, then written scale times.
      const uint32_t p = Expand565(s[x], layout);
      for (int32_t i = 0; i < scale; ++i) {
        *out++ = p;
      }
    }
    RepeatRow(d, dstPitch, w * scale, scale);
  }
}

// Pixels are copied unconverted, so the window must use the display's own 5-6-5 layout.
void ScalarTo16(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint16_t* dst,
                int32_t dstPitch) {
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    uint16_t* d = dst + static_cast<intptr_t>(y) * scale * dstPitch;
    uint16_t* out = d;
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t i = 0; i < scale; ++i) {
        *out++ = s[x];
      }
    }
    RepeatRow(d, dstPitch, w * scale, scale);
  }
}

constexpr ScaleKernels kScalar{ScalarTo32, ScalarTo16};

}  // namespace

const ScaleKernels& ScalarScaleKernels() { return kScalar; }

#if !defined(__SSE2__)
// Gives callers the same name in builds without SSE2.
const ScaleKernels& Sse2ScaleKernels() { return kScalar; }
#endif

// The choice is fixed at build time; no processor check happens here.
const ScaleKernels& ActiveScaleKernels() { return Sse2ScaleKernels(); }

}  // namespace host
