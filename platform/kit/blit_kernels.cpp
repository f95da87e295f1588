// Blit kernels: the scalar loops and the choice of the loops the surfaces use.
#include "platform/kit/blit_kernels.h"

#include <cstring>

namespace kit {
namespace {

// Fills and blits rectangles of 16-bit pixels row by row, and gathers the loops in a table that
// callers reach through the accessors at the end. The loops check no bounds and rely on the
// rectangle being clipped already. Pitches count pixels, not bytes.
void ScalarFill(uint16_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint16_t colour) {
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* row = dst + static_cast<intptr_t>(y) * dstPitch;
    for (int32_t x = 0; x < w; ++x) {
      row[x] = colour;
    }
  }
}

void ScalarCopy(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    // memmove allows source and destination to overlap within a row. Its size is in bytes, unlike
    // the pitches.
    std::memmove(dst + static_cast<intptr_t>(y) * dstPitch, src + static_cast<intptr_t>(y) * srcPitch,
                 static_cast<size_t>(w) * sizeof(uint16_t));
  }
}

void ScalarKey(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
               uint16_t key) {
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    for (int32_t x = 0; x < w; ++x) {
      // Only an exact match is left out; the destination pixel then stays as it was.
      if (s[x] != key) {
        d[x] = s[x];
      }
    }
  }
}

void ScalarOpacity(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
                   uint32_t opacity) {
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    for (int32_t x = 0; x < w; ++x) {
      // Red 31 over red 0 at opacity 128 gives (3968 + 127) / 255 = 16.
      d[x] = Blend565(s[x], d[x], opacity);
    }
  }
}

void ScalarKeyOpacity(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
                      uint16_t key, uint32_t opacity) {
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    for (int32_t x = 0; x < w; ++x) {
      // The key is compared with the source before blending, so no key colour bleeds into the
      // edges.
      if (s[x] != key) {
        d[x] = Blend565(s[x], d[x], opacity);
      }
    }
  }
}

void ScalarAlpha(uint16_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    // The source has 32-bit pixels, so srcPitch counts those here.
    const uint32_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    for (int32_t x = 0; x < w; ++x) {
      d[x] = BlendRgba565(s[x], d[x]);
    }
  }
}

// The order follows the fields of BlitKernels; their types all differ, so a swapped pair does not
// compile.
constexpr BlitKernels kScalar{ScalarFill, ScalarCopy, ScalarKey, ScalarOpacity, ScalarKeyOpacity, ScalarAlpha};

}  // namespace

const BlitKernels& ScalarBlitKernels() { return kScalar; }

#if !defined(__SSE2__)
// Without SSE2 both names give the same table, so ActiveBlitKernels needs no test of its own.
const BlitKernels& Sse2BlitKernels() { return kScalar; }
#endif

const BlitKernels& ActiveBlitKernels() { return Sse2BlitKernels(); }

}  // namespace kit
