// Blit kernels in SSE2, eight 5-6-5 pixels at a time; the odd pixels at the end of a row go
// through the same per-pixel formulas as the scalar kernels, so both agree bit for bit.
#include "platform/kit/blit_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>
#include <cwchar>

namespace kit {
namespace {

inline __m128i Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// round(v / 255) in each 16-bit lane, for v up to 65406: floor(x / 255) is (x + 1) * 257 >> 16 for
// every x below 65535, and rounding adds 127 first.
inline __m128i Div255(__m128i v) { return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257)); }

// Eight pixels blended channel by channel, round((s * a + d * (255 - a)) / 255), from their 5-, 6-
// and 5-bit channels in separate lanes; a and ia = 255 - a per lane. (d + (s - d) * a needs one
// multiplication fewer but makes one long chain of dependent steps, and measured slower.)
inline __m128i BlendChannels(__m128i sr, __m128i sg, __m128i sb, __m128i d, __m128i a, __m128i ia) {
  const __m128i dr = _mm_srli_epi16(d, 11);
  const __m128i dg = _mm_and_si128(_mm_srli_epi16(d, 5), _mm_set1_epi16(0x3F));
  const __m128i db = _mm_and_si128(d, _mm_set1_epi16(0x1F));
  const __m128i r = Div255(_mm_add_epi16(_mm_mullo_epi16(sr, a), _mm_mullo_epi16(dr, ia)));
  const __m128i g = Div255(_mm_add_epi16(_mm_mullo_epi16(sg, a), _mm_mullo_epi16(dg, ia)));
  const __m128i b = Div255(_mm_add_epi16(_mm_mullo_epi16(sb, a), _mm_mullo_epi16(db, ia)));
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

// Eight 5-6-5 pixels blended over eight others.
inline __m128i Blend8(__m128i s, __m128i d, __m128i a, __m128i ia) {
  return BlendChannels(_mm_srli_epi16(s, 11), _mm_and_si128(_mm_srli_epi16(s, 5), _mm_set1_epi16(0x3F)),
                       _mm_and_si128(s, _mm_set1_epi16(0x1F)), d, a, ia);
}

// Long runs go to the C library's wmemset with the colour doubled into a 32-bit word: on this
// system it picks the widest stores the processor has at run time, which an SSE2 loop cannot match.
constexpr int32_t kLongFill = 64;

void Sse2Fill(uint16_t* dst, int32_t dstPitch, int32_t w, int32_t h, uint16_t colour) {
  static_assert(sizeof(wchar_t) == 4, "pairs of pixels are filled as one wide character");
  const __m128i c = _mm_set1_epi16(static_cast<short>(colour));
  const auto pair = static_cast<wchar_t>(static_cast<uint32_t>(colour) * 0x10001u);
  // A contiguous block is one long run.
  if (dstPitch == w) {
    w *= h;
    h = 1;
  }
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    int32_t x = 0;
    if (w >= kLongFill) {
      if ((reinterpret_cast<uintptr_t>(d) & 2u) != 0) {
        d[x++] = colour;
      }
      const int32_t pairs = (w - x) / 2;
      std::wmemset(static_cast<wchar_t*>(static_cast<void*>(d + x)), pair, static_cast<size_t>(pairs));
      x += pairs * 2;
    }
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

// Rows that follow each other without a gap are one long row: fewer loop ends and odd tails.
inline void JoinRows(int32_t dstPitch, int32_t srcPitch, int32_t& w, int32_t& h) {
  if (dstPitch == w && srcPitch == w) {
    w *= h;
    h = 1;
  }
}

inline __m128i Select(__m128i keep, __m128i d, __m128i s) {
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
}

void Sse2Key(uint16_t* dst, int32_t dstPitch, const uint16_t* src, int32_t srcPitch, int32_t w, int32_t h,
             uint16_t key) {
  const __m128i k = _mm_set1_epi16(static_cast<short>(key));
  JoinRows(dstPitch, srcPitch, w, h);
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint16_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    int32_t x = 0;
    // Sixteen pixels a step, without a branch: every step costs the same whatever its mix of key
    // pixels. (Skipping steps wholly of the key measured slower on mixed pictures than it gained.)
    for (; x + 16 <= w; x += 16) {
      const __m128i s0 = Load(s + x);
      const __m128i s1 = Load(s + x + 8);
      const __m128i skip0 = _mm_cmpeq_epi16(s0, k);
      const __m128i skip1 = _mm_cmpeq_epi16(s1, k);
      Store(d + x, Select(skip0, Load(d + x), s0));
      Store(d + x + 8, Select(skip1, Load(d + x + 8), s1));
    }
    for (; x + 8 <= w; x += 8) {
      const __m128i s0 = Load(s + x);
      Store(d + x, Select(_mm_cmpeq_epi16(s0, k), Load(d + x), s0));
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
  JoinRows(dstPitch, srcPitch, w, h);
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
  JoinRows(dstPitch, srcPitch, w, h);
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
      Store(d + x, Select(skip, dv, blended));
    }
    for (; x < w; ++x) {
      if (s[x] != key) {
        d[x] = Blend565(s[x], d[x], opacity);
      }
    }
  }
}

void Sse2Alpha(uint16_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t w, int32_t h) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(0xFF);
  const __m128i mask5 = _mm_set1_epi16(0x1F);
  JoinRows(dstPitch, srcPitch, w, h);
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
    const uint32_t* s = src + static_cast<intptr_t>(y) * srcPitch;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i s0 = Load(s + x);
      const __m128i s1 = Load(s + x + 4);
      // The low halves (green << 8 | red) sign-extended so that the saturating pack keeps them
      // whole; the high halves (alpha << 8 | blue) likewise.
      const __m128i lo =
          _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(s0, 16), 16), _mm_srai_epi32(_mm_slli_epi32(s1, 16), 16));
      const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(s0, 16), _mm_srai_epi32(s1, 16));
      const __m128i a = _mm_srli_epi16(hi, 8);
      // Wholly clear and wholly opaque groups (most of a button picture) need no arithmetic.
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, zero)) == 0xFFFF) {
        continue;
      }
      const __m128i sr = _mm_and_si128(_mm_srli_epi16(lo, 3), mask5);
      const __m128i sg = _mm_srli_epi16(lo, 10);
      const __m128i sb = _mm_and_si128(_mm_srli_epi16(hi, 3), mask5);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, full)) == 0xFFFF) {
        Store(d + x, _mm_or_si128(_mm_or_si128(_mm_slli_epi16(sr, 11), _mm_slli_epi16(sg, 5)), sb));
        continue;
      }
      Store(d + x, BlendChannels(sr, sg, sb, Load(d + x), a, _mm_sub_epi16(full, a)));
    }
    for (; x < w; ++x) {
      d[x] = BlendRgba565(s[x], d[x]);
    }
  }
}

constexpr BlitKernels kSse2{Sse2Fill, Sse2Copy, Sse2Key, Sse2Opacity, Sse2KeyOpacity, Sse2Alpha};

}  // namespace

const BlitKernels& Sse2BlitKernels() { return kSse2; }

}  // namespace kit

#endif
