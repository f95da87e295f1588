// The picture scaler in SSE2, eight display pixels a step; the odd pixels at the end of a row go
// through the same per-pixel formula as the scalar form, so both agree bit for bit.
#include "platform/host/desktop/picture_scaler.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

namespace host {
namespace {

inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void Store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

template <typename Pixel>
void RepeatRow(Pixel* row, int32_t dstPitch, int32_t width, int32_t scale) {
  for (int32_t copy = 1; copy < scale; ++copy) {
    std::memcpy(row + static_cast<intptr_t>(copy) * dstPitch, row, static_cast<size_t>(width) * sizeof(Pixel));
  }
}

// A 32-bit pixel is built as two 16-bit halves, each channel shifted into the half that holds it;
// a shift count of 16 or more clears a 16-bit lane, which keeps the other half's channels out.
struct HalfShifts {
  __m128i lo[3];
  __m128i hi[3];
  __m128i opaqueLo;
  __m128i opaqueHi;
};

HalfShifts MakeShifts(const PixelLayout32& layout) {
  HalfShifts h{};
  const uint32_t shifts[3] = {layout.redShift, layout.greenShift, layout.blueShift};
  for (int i = 0; i < 3; ++i) {
    h.lo[i] = _mm_cvtsi32_si128(static_cast<int>(shifts[i] < 16 ? shifts[i] : 16));
    h.hi[i] = _mm_cvtsi32_si128(static_cast<int>(shifts[i] >= 16 ? shifts[i] - 16 : 16));
  }
  h.opaqueLo = _mm_set1_epi16(static_cast<short>(layout.opaque & 0xFFFFu));
  h.opaqueHi = _mm_set1_epi16(static_cast<short>(layout.opaque >> 16));
  return h;
}

// Eight 5-6-5 pixels as eight 32-bit window pixels, the first four in p0.
inline void Expand8(__m128i v, const HalfShifts& h, __m128i& p0, __m128i& p1) {
  const __m128i r5 = _mm_srli_epi16(v, 11);
  const __m128i g6 = _mm_and_si128(_mm_srli_epi16(v, 5), _mm_set1_epi16(0x3F));
  const __m128i b5 = _mm_and_si128(v, _mm_set1_epi16(0x1F));
  const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
  const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
  const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
  const __m128i lo = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r8, h.lo[0]), _mm_sll_epi16(g8, h.lo[1])),
                                  _mm_or_si128(_mm_sll_epi16(b8, h.lo[2]), h.opaqueLo));
  const __m128i hi = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r8, h.hi[0]), _mm_sll_epi16(g8, h.hi[1])),
                                  _mm_or_si128(_mm_sll_epi16(b8, h.hi[2]), h.opaqueHi));
  p0 = _mm_unpacklo_epi16(lo, hi);
  p1 = _mm_unpackhi_epi16(lo, hi);
}

// Four window pixels, each written `scale` times side by side from out on.
template <int kScale>
inline void Widen4(__m128i p, uint32_t* out, int32_t scale) {
  if constexpr (kScale == 1) {
    Store(out, p);
  } else if constexpr (kScale == 2) {
    Store(out, _mm_unpacklo_epi32(p, p));
    Store(out + 4, _mm_unpackhi_epi32(p, p));
  } else if constexpr (kScale == 3) {
    Store(out, _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0)));
    Store(out + 4, _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1)));
    Store(out + 8, _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2)));
  } else if constexpr (kScale == 4) {
    Store(out, _mm_shuffle_epi32(p, 0x00));
    Store(out + 4, _mm_shuffle_epi32(p, 0x55));
    Store(out + 8, _mm_shuffle_epi32(p, 0xAA));
    Store(out + 12, _mm_shuffle_epi32(p, 0xFF));
  } else {
    // Wider squares: whole stores of one pixel, the last one overlapping backwards so nothing is
    // written past this pixel's own run.
    const __m128i each[4] = {_mm_shuffle_epi32(p, 0x00), _mm_shuffle_epi32(p, 0x55), _mm_shuffle_epi32(p, 0xAA),
                             _mm_shuffle_epi32(p, 0xFF)};
    for (int k = 0; k < 4; ++k) {
      uint32_t* run = out + k * scale;
      int32_t i = 0;
      for (; i + 4 <= scale; i += 4) {
        Store(run + i, each[k]);
      }
      if (i < scale) {
        Store(run + scale - 4, each[k]);
      }
    }
  }
}

template <int kScale>
void To32Rows(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint32_t* dst,
              int32_t dstPitch, const PixelLayout32& layout) {
  const HalfShifts shifts = MakeShifts(layout);
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    uint32_t* d = dst + static_cast<intptr_t>(y) * scale * dstPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      __m128i p0;
      __m128i p1;
      Expand8(Load(s + x), shifts, p0, p1);
      Widen4<kScale>(p0, d + x * scale, scale);
      Widen4<kScale>(p1, d + (x + 4) * scale, scale);
    }
    for (; x < w; ++x) {
      const uint32_t p = Expand565(s[x], layout);
      for (int32_t i = 0; i < scale; ++i) {
        d[x * scale + i] = p;
      }
    }
    RepeatRow(d, dstPitch, w * scale, scale);
  }
}

void Sse2To32(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint32_t* dst,
              int32_t dstPitch, const PixelLayout32& layout) {
  switch (scale) {
    case 1:
      To32Rows<1>(src, srcPitch, w, h, scale, dst, dstPitch, layout);
      break;
    case 2:
      To32Rows<2>(src, srcPitch, w, h, scale, dst, dstPitch, layout);
      break;
    case 3:
      To32Rows<3>(src, srcPitch, w, h, scale, dst, dstPitch, layout);
      break;
    case 4:
      To32Rows<4>(src, srcPitch, w, h, scale, dst, dstPitch, layout);
      break;
    default:
      To32Rows<0>(src, srcPitch, w, h, scale, dst, dstPitch, layout);
      break;
  }
}

// A 16-bit window takes the display's pixels as they are; only the squares are made.
void Sse2To16(const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h, int32_t scale, uint16_t* dst,
              int32_t dstPitch) {
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    uint16_t* d = dst + static_cast<intptr_t>(y) * scale * dstPitch;
    int32_t x = 0;
    if (scale == 1) {
      std::memcpy(d, s, static_cast<size_t>(w) * sizeof(uint16_t));
      x = w;
    } else if (scale == 2) {
      for (; x + 8 <= w; x += 8) {
        const __m128i v = Load(s + x);
        Store(d + x * 2, _mm_unpacklo_epi16(v, v));
        Store(d + x * 2 + 8, _mm_unpackhi_epi16(v, v));
      }
    } else if (scale == 4) {
      for (; x + 8 <= w; x += 8) {
        const __m128i v = Load(s + x);
        const __m128i lo = _mm_unpacklo_epi16(v, v);
        const __m128i hi = _mm_unpackhi_epi16(v, v);
        Store(d + x * 4, _mm_unpacklo_epi32(lo, lo));
        Store(d + x * 4 + 8, _mm_unpackhi_epi32(lo, lo));
        Store(d + x * 4 + 16, _mm_unpacklo_epi32(hi, hi));
        Store(d + x * 4 + 24, _mm_unpackhi_epi32(hi, hi));
      }
    }
    for (; x < w; ++x) {
      for (int32_t i = 0; i < scale; ++i) {
        d[x * scale + i] = s[x];
      }
    }
    RepeatRow(d, dstPitch, w * scale, scale);
  }
}

constexpr ScaleKernels kSse2{Sse2To32, Sse2To16};

}  // namespace

const ScaleKernels& Sse2ScaleKernels() { return kSse2; }

}  // namespace host

#endif
