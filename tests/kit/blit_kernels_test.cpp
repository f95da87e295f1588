// Tests of the blit kernels: the SSE2 loops agree with the scalar ones bit for bit over widths,
// pitches, misaligned starts, keys and every opacity, and neither writes outside its rectangle; the
// blend formulas are exact to the 255 levels.
#include "platform/kit/blit_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/kit/gapi_colour.h"

namespace {

using kit::BlitKernels;

constexpr uint16_t kKey = 0xF81F;
constexpr uint16_t kGuard = 0x5A5A;

// A w x h rectangle inside a larger buffer: a pitch wider than w, a start that is not 16-byte
// aligned, and guard pixels all around that must survive.
struct Buffer {
  Buffer(int32_t width, int32_t height, int32_t extra, int32_t offset, uint32_t seed)
      : w(width),
        h(height),
        pitch(width + extra),
        start(offset + pitch),
        px(static_cast<size_t>(pitch) * (height + 2) + offset + 8, kGuard) {
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        At(x, y) = rng() % 4 == 0 ? kKey : static_cast<uint16_t>(rng());
      }
    }
  }
  uint16_t& At(int32_t x, int32_t y) { return px[start + static_cast<size_t>(y) * pitch + x]; }
  uint16_t* Data() { return px.data() + start; }
  int32_t w, h, pitch, start;
  std::vector<uint16_t> px;
};

struct Shape {
  int32_t w, h, extra, offset;
};

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  for (int32_t w = 0; w <= 35; ++w) {
    shapes.push_back({w, 3, w % 3, w % 5});
  }
  shapes.push_back({240, 4, 0, 0});
  shapes.push_back({16, 16, 9, 1});
  return shapes;
}

// Runs one kernel of each set on identical buffers and compares the whole buffers, guards included.
template <typename Run>
void ExpectSameAndInside(const Shape& s, uint32_t seed, Run run) {
  Buffer scalarDst(s.w, s.h, s.extra, s.offset, seed);
  Buffer sse2Dst(s.w, s.h, s.extra, s.offset, seed);
  Buffer src(s.w, s.h, s.extra + 1, (s.offset + 3) % 8, seed + 1);
  run(kit::ScalarBlitKernels(), scalarDst, src);
  run(kit::Sse2BlitKernels(), sse2Dst, src);
  ASSERT_EQ(scalarDst.px, sse2Dst.px);
  for (size_t i = 0; i < sse2Dst.px.size(); ++i) {
    const size_t rel = i - static_cast<size_t>(sse2Dst.start);
    const bool inside = s.w > 0 && i >= static_cast<size_t>(sse2Dst.start) &&
                        rel / sse2Dst.pitch < static_cast<size_t>(s.h) &&
                        rel % sse2Dst.pitch < static_cast<size_t>(s.w);
    if (!inside) {
      ASSERT_EQ(sse2Dst.px[i], kGuard) << "written outside at " << i;
    }
  }
}

TEST(BlitKernelsTest, Sse2AgreesWithScalarForFillCopyAndKey) {
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(testing::Message() << "w " << s.w << " h " << s.h);
    ExpectSameAndInside(s, 1,
                        [](const BlitKernels& k, Buffer& d, Buffer&) { k.fill(d.Data(), d.pitch, d.w, d.h, 0x1234); });
    ExpectSameAndInside(s, 2, [](const BlitKernels& k, Buffer& d, Buffer& src) {
      k.copy(d.Data(), d.pitch, src.Data(), src.pitch, d.w, d.h);
    });
    ExpectSameAndInside(s, 3, [](const BlitKernels& k, Buffer& d, Buffer& src) {
      k.key(d.Data(), d.pitch, src.Data(), src.pitch, d.w, d.h, kKey);
    });
  }
}

TEST(BlitKernelsTest, Sse2AgreesWithScalarForEveryOpacity) {
  for (const Shape& s : Shapes()) {
    for (uint32_t opacity = 1; opacity <= 254; opacity += (s.w == 17 ? 1 : 23)) {
      SCOPED_TRACE(testing::Message() << "w " << s.w << " opacity " << opacity);
      ExpectSameAndInside(s, opacity, [opacity](const BlitKernels& k, Buffer& d, Buffer& src) {
        k.opacity(d.Data(), d.pitch, src.Data(), src.pitch, d.w, d.h, opacity);
      });
      ExpectSameAndInside(s, opacity + 7, [opacity](const BlitKernels& k, Buffer& d, Buffer& src) {
        k.keyOpacity(d.Data(), d.pitch, src.Data(), src.pitch, d.w, d.h, kKey, opacity);
      });
    }
  }
}

TEST(BlitKernelsTest, Sse2AgreesWithScalarForPerPixelAlpha) {
  const uint32_t alphas[] = {0x00, 0xFF, 0x01, 0x7F, 0x80, 0xFE};
  for (const Shape& s : Shapes()) {
    SCOPED_TRACE(testing::Message() << "w " << s.w);
    // Runs of one alpha (to reach the all-clear and all-opaque groups) and runs of noise.
    std::mt19937 rng(s.w);
    const int32_t srcPitch = s.w + 2;
    std::vector<uint32_t> rgba(static_cast<size_t>(srcPitch) * s.h + 1);
    for (size_t i = 0; i < rgba.size(); ++i) {
      const uint32_t a = (i / 8) % 3 == 2 ? (rng() & 0xFFu) : alphas[(i / 8) % 6];
      rgba[i] = (rng() & 0xFFFFFFu) | (a << 24);
    }
    ExpectSameAndInside(s, 5, [&](const BlitKernels& k, Buffer& d, Buffer&) {
      k.alpha(d.Data(), d.pitch, rgba.data() + 1, srcPitch, d.w, d.h);
    });
  }
}

TEST(BlitKernelsTest, BlendIsExactToAll255LevelsOfOpacity) {
  // Against the nearest representable value of the real-number blend, for every channel value,
  // every opacity, on both the 5-bit and the 6-bit channels.
  for (uint32_t a = 0; a <= 255; ++a) {
    for (uint32_t s = 0; s < 64; ++s) {
      for (uint32_t d = 0; d < 64; ++d) {
        const auto expected = static_cast<uint32_t>(std::lround((s * a + d * (255.0 - a)) / 255.0));
        const uint16_t green = kit::Blend565(static_cast<uint16_t>(s << 5), static_cast<uint16_t>(d << 5), a);
        ASSERT_EQ(green >> 5, expected) << s << " over " << d << " at " << a;
        if (s < 32 && d < 32) {
          const uint16_t blue = kit::Blend565(static_cast<uint16_t>(s), static_cast<uint16_t>(d), a);
          ASSERT_EQ(blue, expected);
        }
      }
    }
  }
  // Neighbouring opacities give different results where 32 levels would not.
  EXPECT_NE(kit::Blend565(0xFFFF, 0, 125), kit::Blend565(0xFFFF, 0, 130));
}

TEST(BlitKernelsTest, AlphaEndsGiveTheSourceOrTheDestinationExactly) {
  for (uint32_t d = 0; d < 0x10000; d += 97) {
    const uint16_t dst = static_cast<uint16_t>(d);
    EXPECT_EQ(kit::BlendRgba565(0x00123456u, dst), dst);
    EXPECT_EQ(kit::BlendRgba565(0xFF000000u | (d * 2654435761u & 0xFFFFFFu), dst),
              KitColourTo565(d * 2654435761u & 0xFFFFFFu));
  }
}

}  // namespace
