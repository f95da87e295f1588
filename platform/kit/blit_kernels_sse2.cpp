// Blit kernels in SSE2, eight 5-6-5 pixels at a time; the odd pixels at the end of a row go
// through the same per-pixel formulas as the scalar kernels, so both agree bit for bit.
#include "platform/kit/blit_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

namespace kit {
namespace {

inline __m128i Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// round(v / 255) for v + 127 below 65536, in each 16-bit lane: floor(t / 255) is (t * 0x8081) >> 23.
inline __m128i Div255(__m128i v) {
  const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(127));
  return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Eight 5-6-5 pixels blended, channel by channel: round((s * a + d * (255 - a)) / 255).
inline __m128i Blend8(__m128i s, __m128i d, __m128i a, __m128i ia) {
  const __m128i mask5 = _mm_set1_epi16(0x1F);
  const __m128i mask6 = _mm_set1_epi16(0x3F);
  const __m128i r = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 11), a),
                                         _mm_mullo_epi16(_mm_srli_epi16(d, 11), ia)));
  const __m128i g = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(s, 5), mask6), a),
                                         _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), mask6), ia)));
  const __m128i b = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, mask5), a),
                                         _mm_mullo_epi16(_mm_and_si128(d, mask5), ia)));
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

void Sse2Fill(uint16_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint16_t colour) {
  const __m128i c = _mm_set1_epi16(static_cast<short>(colour));
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      Store(d + x, c);
    }
    for (; x < w; ++x) {
      d[x] = colour;
    }
  }
}

void Sse2Copy(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h) {
  const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
  if (dstPitch == w && srcPitch == w) {
    std::memcpy(dst, src, rowBytes * static_cast<size_t>(h));
    return;
  }
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(dst + static_cast<intptr_t>(y) * dstPitch, src + static_cast<intptr_t>(y) * srcPitch, rowBytes);
  }
}

void Sse2Key(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
             uint16_t key) {
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i sv = Load(s + x);
      const __m128i skip = _mm_cmpeq_epi16(sv, k);
      const int bits = _mm_movemask_epi8(skip);
      if (bits == 0xFFFF) {
        continue;
      }
      if (bits == 0) {
        Store(d + x, sv);
      } else {
        Store(d + x, _mm_or_si128(_mm_and_si128(skip, Load(d + x)), _mm_andnot_si128(skip, sv)));
      }
    }
    for (; x < w; ++x) {
      if (s[x] != key) {
        d[x] = s[x];
      }
    }
  }
}

void Sse2Opacity(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
                 uint32_t opacity) {
  const __m128i a = _mm_set1_epi16(static_cast<short>(opacity));
  const __m128i ia = _mm_set1_epi16(static_cast<short>(255u - opacity));
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      Store(d + x, Blend8(Load(s + x), Load(d + x), a, ia));
    }
    for (; x < w; ++x) {
      d[x] = Blend565(s[x], d[x], opacity);
    }
  }
}

void Sse2KeyOpacity(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
                    uint16_t key, uint32_t opacity) {
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  const __m128i a = _mm_set1_epi16(static_cast<short>(opacity));
  const __m128i ia = _mm_set1_epi16(static_cast<short>(255u - opacity));
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i sv = Load(s + x);
      const __m128i skip = _mm_cmpeq_epi16(sv, k);
      if (_mm_movemask_epi8(skip) == 0xFFFF) {
        continue;
      }
      const __m128i dv = Load(d + x);
      const __m128i blended = Blend8(sv, dv, a, ia);
      Store(d + x, _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, blended)));
    }
    for (; x < w; ++x) {
      if (s[x] != key) {
        d[x] = Blend565(s[x], d[x], opacity);
      }
    }
  }
}

// Eight 0xAABBGGRR pixels split into 16-bit lanes of red, green, blue and alpha.
struct Planes {
  __m128i r;
  __m128i g;
  __m128i b;
  __m128i a;
};

inline Planes Split(__m128i s0, __m128i s1) {
  // Low halves (green << 8 | red) sign-extended so that the saturating pack keeps them whole.
  const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(s0, 16), 16),
                                     _mm_srai_epi32(_mm_slli_epi32(s1, 16), 16));
  const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(s0, 16), _mm_srai_epi32(s1, 16));
  const __m128i byte = _mm_set1_epi16(0xFF);
  return Planes{_mm_and_si128(lo, byte), _mm_srli_epi16(lo, 8), _mm_and_si128(hi, byte), _mm_srli_epi16(hi, 8)};
}

inline __m128i To565(__m128i r, __m128i g, __m128i b) {
  const __m128i r5 = _mm_slli_epi16(_mm_srli_epi16(r, 3), 11);
  const __m128i g6 = _mm_slli_epi16(_mm_srli_epi16(g, 2), 5);
  return _mm_or_si128(_mm_or_si128(r5, g6), _mm_srli_epi16(b, 3));
}

void Sse2Alpha(uint16_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t w, int32_t h) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(0xFF);
  const __m128i mask5 = _mm_set1_epi16(0x1F);
  const __m128i mask6 = _mm_set1_epi16(0x3F);
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint32_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const Planes p = Split(Load(s + x), Load(s + x + 4));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(p.a, zero)) == 0xFFFF) {
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(p.a, full)) == 0xFFFF) {
        Store(d + x, To565(p.r, p.g, p.b));
        continue;
      }
      const __m128i dv = Load(d + x);
      // The destination widened to eight bits a channel by repeating its top bits.
      const __m128i d5r = _mm_srli_epi16(dv, 11);
      const __m128i d6g = _mm_and_si128(_mm_srli_epi16(dv, 5), mask6);
      const __m128i d5b = _mm_and_si128(dv, mask5);
      const __m128i dr = _mm_or_si128(_mm_slli_epi16(d5r, 3), _mm_srli_epi16(d5r, 2));
      const __m128i dg = _mm_or_si128(_mm_slli_epi16(d6g, 2), _mm_srli_epi16(d6g, 4));
      const __m128i db = _mm_or_si128(_mm_slli_epi16(d5b, 3), _mm_srli_epi16(d5b, 2));
      const __m128i ia = _mm_sub_epi16(full, p.a);
      const __m128i r = Div255(_mm_add_epi16(_mm_mullo_epi16(p.r, p.a), _mm_mullo_epi16(dr, ia)));
      const __m128i g = Div255(_mm_add_epi16(_mm_mullo_epi16(p.g, p.a), _mm_mullo_epi16(dg, ia)));
      const __m128i b = Div255(_mm_add_epi16(_mm_mullo_epi16(p.b, p.a), _mm_mullo_epi16(db, ia)));
      Store(d + x, To565(r, g, b));
    }
    for (; x < w; ++x) {
      const uint32_t alpha = s[x] >> 24;
      if (alpha != 0u) {
        d[x] = BlendRgba565(s[x], d[x]);
      }
    }
  }
}

constexpr BlitKernels kSse2{Sse2Fill, Sse2Copy, Sse2Key, Sse2Opacity, Sse2KeyOpacity, Sse2Alpha};

}  // namespace

const BlitKernels& Sse2BlitKernels() { return kSse2; }

}  // namespace kit

#endif
