// Tests of the picture scaler: over a table of scales, sizes and window pixel layouts, the SSE2
// and scalar forms both give exactly the per-pixel reference (each display pixel a square of its
// widened colour) and leave every window pixel outside the picture as it was.
#include "platform/host/desktop/picture_scaler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr uint32_t kGuard32 = 0xA5A5A5A5u;
constexpr uint16_t kGuard16 = 0x5A5A;

struct Case {
  int32_t w;
  int32_t h;
  int32_t scale;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int32_t scale : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16}) {
    for (int32_t w : {1, 3, 7, 8, 9, 15, 16, 17, 33}) {
      cases.push_back({w, 3, scale});
    }
  }
  cases.push_back({240, 4, 3});
  cases.push_back({320, 2, 2});
  cases.push_back({176, 2, 4});
  return cases;
}

std::vector<uint16_t> Picture(const Case& c, int32_t pitch, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> src(static_cast<size_t>(pitch) * c.h + 1, kGuard16);
  for (int32_t y = 0; y < c.h; ++y) {
    for (int32_t x = 0; x < c.w; ++x) {
      // Every channel's extremes appear, beside random colours.
      const uint32_t pick = rng() % 8;
      src[1 + static_cast<size_t>(y) * pitch + x] = pick == 0   ? 0xFFFF
                                                    : pick == 1 ? 0x0000
                                                    : pick == 2 ? 0xF800
                                                                : static_cast<uint16_t>(rng());
    }
  }
  return src;
}

// The window buffer: a row pitch wider than the picture, a start off the 16-byte grid, guards around.
template <typename Pixel>
struct Window {
  Window(const Case& c, Pixel guard)
      : pitch(c.w * c.scale + 5), start(pitch + 1), px(static_cast<size_t>(pitch) * (c.h * c.scale + 2) + 3, guard) {}
  Pixel* Data() { return px.data() + start; }
  int32_t pitch;
  int32_t start;
  std::vector<Pixel> px;
};

template <typename Pixel, typename Expected>
void ExpectPicture(const Case& c, const Window<Pixel>& win, Pixel guard, Expected expected) {
  for (size_t i = 0; i < win.px.size(); ++i) {
    const int64_t rel = static_cast<int64_t>(i) - win.start;
    const int64_t y = rel >= 0 ? rel / win.pitch : -1;
    const int64_t x = rel >= 0 ? rel % win.pitch : -1;
    if (y >= 0 && y < c.h * c.scale && x < c.w * c.scale) {
      ASSERT_EQ(win.px[i], expected(static_cast<int32_t>(x / c.scale), static_cast<int32_t>(y / c.scale)))
          << "at " << x << "," << y;
    } else {
      ASSERT_EQ(win.px[i], guard) << "written outside the picture at " << i;
    }
  }
}

TEST(PictureScalerTest, BothFormsGiveThePerPixelReferenceInEveryLayout) {
  const host::PixelLayout32 layouts[] = {
      {16, 8, 0, 0xFF000000u},   // X or A R G B, as X11 and GL give it
      {0, 8, 16, 0xFF000000u},   // A B G R
      {24, 16, 8, 0x000000FFu},  // R G B A
      {8, 16, 24, 0x00000000u},  // B G R X with the unused byte left clear
  };
  for (const Case& c : Cases()) {
    const int32_t srcPitch = c.w + 2;
    const std::vector<uint16_t> src = Picture(c, srcPitch, static_cast<uint32_t>(c.w * 31 + c.scale));
    const uint16_t* pixels = src.data() + 1;
    for (const host::PixelLayout32& layout : layouts) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scale " << c.scale << " red at " << layout.redShift);
      Window<uint32_t> scalar(c, kGuard32);
      Window<uint32_t> sse2(c, kGuard32);
      host::ScalarScaleKernels().to32(pixels, srcPitch, c.w, c.h, c.scale, scalar.Data(), scalar.pitch, layout);
      host::Sse2ScaleKernels().to32(pixels, srcPitch, c.w, c.h, c.scale, sse2.Data(), sse2.pitch, layout);
      const auto reference = [&](int32_t x, int32_t y) {
        const uint16_t p = pixels[static_cast<size_t>(y) * srcPitch + x];
        const uint32_t r = (p >> 11) & 0x1F;
        const uint32_t g = (p >> 5) & 0x3F;
        const uint32_t b = p & 0x1F;
        // Each channel stretched to 0..255 by repeating its top bits.
        return (((r << 3) | (r >> 2)) << layout.redShift) | (((g << 2) | (g >> 4)) << layout.greenShift) |
               (((b << 3) | (b >> 2)) << layout.blueShift) | layout.opaque;
      };
      ExpectPicture(c, scalar, kGuard32, reference);
      ExpectPicture(c, sse2, kGuard32, reference);
      ASSERT_EQ(scalar.px, sse2.px);
    }
    Window<uint16_t> scalar16(c, kGuard16);
    Window<uint16_t> sse16(c, kGuard16);
    host::ScalarScaleKernels().to16(pixels, srcPitch, c.w, c.h, c.scale, scalar16.Data(), scalar16.pitch);
    host::Sse2ScaleKernels().to16(pixels, srcPitch, c.w, c.h, c.scale, sse16.Data(), sse16.pitch);
    const auto same = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * srcPitch + x]; };
    ExpectPicture(c, scalar16, kGuard16, same);
    ExpectPicture(c, sse16, kGuard16, same);
    ASSERT_EQ(scalar16.px, sse16.px);
  }
}

TEST(PictureScalerTest, BlackAndWhiteAndEachFullChannelWidenExactly) {
  const host::PixelLayout32 xrgb;
  EXPECT_EQ(host::Expand565(0x0000, xrgb), 0xFF000000u);
  EXPECT_EQ(host::Expand565(0xFFFF, xrgb), 0xFFFFFFFFu);
  EXPECT_EQ(host::Expand565(0xF800, xrgb), 0xFFFF0000u);
  EXPECT_EQ(host::Expand565(0x07E0, xrgb), 0xFF00FF00u);
  EXPECT_EQ(host::Expand565(0x001F, xrgb), 0xFF0000FFu);
  EXPECT_EQ(host::Expand565(0x0821, xrgb), 0xFF080408u);  // the lowest step of each channel
}

}  // namespace
