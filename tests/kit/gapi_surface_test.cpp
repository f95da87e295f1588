// Tests of CGapiSurface and CGapiRGBASurface: creation, fills, outlines and every blit mode against
// a plain per-pixel model, over sizes, offsets, clip cases, colour keys and opacities.
#include "platform/kit/gapi_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/kit/gapi_rgba_surface.h"

namespace {

// The key in the form pixels are stored in. Surfaces are given it as kMagenta through
// SetColourKey, while the model compares with this constant, so both must stand for the same
// colour.
constexpr uint16_t kKey = kMagenta565;

// The model: a picture as a plain vector, every operation written pixel by pixel from what it
// means, with floating-point blending.
struct Picture {
  int32_t w = 0;
  int32_t h = 0;
  // Rows follow each other from the top with no padding, so pixel (x, y) is at y * w + x.
  // Comparing this whole vector with PixelsOf therefore needs a surface whose pitch equals its
  // width.
  std::vector<uint16_t> px;
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // There is no range check here, so callers test Inside first or loop within w and h. The cast
  // comes before the multiplication so that the index is worked out in size_t.
  uint16_t& At(int32_t x, int32_t y) { return px[static_cast<size_t>(y) * w + x]; }
  uint16_t At(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Blends each channel in its own 5-bit or 6-bit range and rounds to the nearest step. For example,
// 31 over 0 at opacity 128 is 31 * 128 / 255 = 15.56, which gives 16. Opacity 255 returns the
// source exactly and 0 the destination. As 255 is odd, no result falls halfway between two steps,
// so the rounding of ties does not matter.
uint16_t ModelBlend(uint16_t s, uint16_t d, uint32_t a) {
  auto mix = [a](uint32_t sc, uint32_t dc) {
    return static_cast<uint32_t>(std::lround((sc * a + dc * (255.0 - a)) / 255.0));
  };
  const uint32_t r = mix(s >> 11, d >> 11);
  const uint32_t g = mix((s >> 5) & 63u, (d >> 5) & 63u);
  const uint32_t b = mix(s & 31u, d & 31u);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Clips by testing each pixel pair instead of trimming the rectangle. The point (x, y) is where
// the rectangle's own corner lands, even if that corner is outside the source: with left -4 and x
// 1, source column 0 lands at 1 + (0 + 4) = 5. An empty or inverted rectangle runs no loop and
// draws nothing.
void ModelBlit(Picture& dst, int32_t x, int32_t y, const Picture& src, const KitRect* rect, uint32_t flags,
               uint32_t opacity) {
  const KitRect r = rect != nullptr ? *rect : KitRect{0, 0, src.w, src.h};
  // The flag decides whether the opacity counts. This must come before the zero test below, or a
  // plain blit handed opacity 0 would draw nothing.
  if ((flags & kBlitOpacity) == 0) {
    opacity = 255;
  }
  opacity = std::min(opacity, 255u);
  for (int32_t sy = r.top; sy < r.bottom; ++sy) {
    for (int32_t sx = r.left; sx < r.right; ++sx) {
      const int32_t dx = x + (sx - r.left);
      const int32_t dy = y + (sy - r.top);
      if (!src.Inside(sx, sy) || !dst.Inside(dx, dy) || opacity == 0) {
        continue;
      }
      const uint16_t s = src.At(sx, sy);
      // The key is matched against the source pixel before blending, so a key pixel leaves the
      // destination untouched at whatever opacity.
      if ((flags & kBlitColourKey) != 0 && s == kKey) {
        continue;
      }
      dst.At(dx, dy) = ModelBlend(s, dst.At(dx, dy), opacity);
    }
  }
}

// Noise with a good share of key pixels, so that every eight-pixel group sees mixed keys.
void Scatter(CGapiSurface& surface, Picture& model, int32_t w, int32_t h, uint32_t seed) {
  // ASSERT needs a function that returns void, which is why the model comes back through a
  // reference. A failure here leaves this helper but not the test that called it.
  ASSERT_EQ(surface.CreateSurface(kCreateClearToBlack, w, h), result::kOk);
  std::mt19937 rng(seed);
  model = Picture{w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h)};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // One draw in three picks the key; the others take the low 16 bits of a fresh number. The
      // sequence of mt19937 is fixed by the standard, so a seed and size give the same picture in
      // each run.
      const uint16_t v = (rng() % 3 == 0) ? kKey : static_cast<uint16_t>(rng());
      surface.Pixels()[y * surface.Pitch() + x] = v;
      model.At(x, y) = v;
    }
  }
}

// Copies whole rows by pitch, so any padding at the ends of rows would be part of the comparison
// too.
std::vector<uint16_t> PixelsOf(const CGapiSurface& s) {
  return std::vector<uint16_t>(s.Pixels(), s.Pixels() + static_cast<size_t>(s.Pitch()) * s.Height());
}

struct BlitCase {
  const char* name;
  int32_t srcW, srcH;
  int32_t x, y;
  // When false, the blit is passed a null rectangle, meaning the whole source, and rect is not
  // read.
  bool hasRect;
  KitRect rect;
};

// The destination is 37 x 23 in every case.
const BlitCase kBlitCases[] = {
    {"inside", 16, 16, 5, 3, false, {}},
    {"one pixel", 1, 1, 36, 22, false, {}},
    {"odd width", 13, 7, 2, 9, false, {}},
    {"wider than destination", 60, 5, -11, 4, false, {}},
    {"taller than destination", 9, 40, 3, -8, false, {}},
    {"negative corner", 16, 16, -7, -5, false, {}},
    {"past right and bottom", 16, 16, 30, 18, false, {}},
    {"wholly left", 16, 16, -16, 2, false, {}},
    {"wholly below", 16, 16, 2, 23, false, {}},
    {"far away", 16, 16, -2000000000, 2000000000, false, {}},
    {"source rectangle", 24, 20, 4, 4, true, {3, 2, 20, 17}},
    {"source rectangle clipped by destination", 24, 20, 28, -3, true, {3, 2, 20, 17}},
    {"source rectangle past the source", 24, 20, 1, 1, true, {-4, -3, 30, 25}},
    {"source rectangle outside the source", 24, 20, 1, 1, true, {30, 0, 40, 10}},
    {"empty source rectangle", 24, 20, 1, 1, true, {5, 5, 5, 9}},
    {"inverted source rectangle", 24, 20, 1, 1, true, {9, 9, 5, 5}},
};

// Runs 16 clip cases with 4 flag sets and 8 opacities, 512 blits in all, and compares the whole
// destination after each one. That way a pixel written outside the clipped area is noticed as well
// as a wrong one inside it.
TEST(GapiSurfaceTest, BlitMatchesThePerPixelModelInEveryModeAndClipCase) {
  // The sets without kBlitOpacity go through the whole opacity list too. Their effect record must
  // then change nothing, which the model expresses by resetting the opacity to 255.
  const uint32_t flagSets[] = {kBlitPlain, kBlitColourKey, kBlitOpacity, kBlitColourKey | kBlitOpacity};
  // Covers the ends and their neighbours: 0 draws nothing, 255 replaces the pixel, and 300 lies
  // above the range and must act like 255.
  const uint32_t opacities[] = {0, 1, 25, 128, 200, 254, 255, 300};
  uint32_t seed = 1;
  for (const BlitCase& c : kBlitCases) {
    for (const uint32_t flags : flagSets) {
      for (const uint32_t opacity : opacities) {
        SCOPED_TRACE(testing::Message() << c.name << ", flags " << flags << ", opacity " << opacity);
        CGapiSurface dst(nullptr);
        CGapiSurface src(nullptr);
        Picture dstModel;
        Picture srcModel;
        Scatter(dst, dstModel, 37, 23, ++seed);
        Scatter(src, srcModel, c.srcW, c.srcH, ++seed);
        // Set even for flag sets without kBlitColourKey, so those runs also check that a key has
        // no effect until the flag asks for it.
        src.SetColourKey(kMagenta);
        const BlitEffect effect{opacity};
        ASSERT_EQ(dst.Blit(c.x, c.y, &src, c.hasRect ? &c.rect : nullptr, flags, &effect), result::kOk);
        ModelBlit(dstModel, c.x, c.y, srcModel, c.hasRect ? &c.rect : nullptr, flags, opacity);
        // ASSERT stops at the first mismatch, so one error does not print hundreds of pictures;
        // the trace names the combination.
        ASSERT_EQ(PixelsOf(dst), dstModel.px);
      }
    }
  }
}

TEST(GapiSurfaceTest, OpacityWithoutEffectRecordIsOpaqueAndEffectWithoutFlagIsIgnored) {
  CGapiSurface dst(nullptr);
  CGapiSurface src(nullptr);
  ASSERT_EQ(dst.CreateSurface(kCreateClearToBlack, 4, 1), result::kOk);
  ASSERT_EQ(src.CreateSurface(kCreateClearToBlack, 2, 1), result::kOk);
  src.Fill(nullptr, 0xFFFFFF);
  const BlitEffect half{128};
  // The two blits fill columns 0 to 1 and 2 to 3. The background is black, so a half opacity
  // wrongly applied to either would turn white channels of 31 into about 16 and break the
  // comparison.
  ASSERT_EQ(dst.Blit(0, 0, &src, nullptr, kBlitOpacity, nullptr), result::kOk);
  ASSERT_EQ(dst.Blit(2, 0, &src, nullptr, kBlitPlain, &half), result::kOk);
  EXPECT_EQ(PixelsOf(dst), std::vector<uint16_t>(4, 0xFFFF));
}

TEST(GapiSurfaceTest, ColourKeyUsesTheSourceKeyReducedTo565) {
  CGapiSurface dst(nullptr);
  CGapiSurface src(nullptr);
  ASSERT_EQ(dst.CreateSurface(kCreateClearToBlack, 3, 1), result::kOk);
  ASSERT_EQ(src.CreateSurface(kCreateClearToBlack, 3, 1), result::kOk);
  // 0x07FF07 and 0x00FF00 are the same 5-6-5 green; the key set on the destination does not count.
  src.SetColourKey(0x07FF07);
  // White is also the second source pixel. It has to arrive in the result, which it would not if
  // the destination's key were consulted.
  dst.SetColourKey(0xFFFFFF);
  src.Pixels()[0] = KitColourTo565(0x00FF00);
  src.Pixels()[1] = 0xFFFF;
  src.Pixels()[2] = 0x001F;
  // The low byte of a kit colour is red, so this fill is 0xF800. It shows through at pixel 0,
  // where the source holds the key.
  dst.Fill(nullptr, 0x0000FF);
  ASSERT_EQ(dst.Blit(0, 0, &src, nullptr, kBlitColourKey, nullptr), result::kOk);
  EXPECT_EQ(PixelsOf(dst), (std::vector<uint16_t>{0xF800, 0xFFFF, 0x001F}));
  EXPECT_EQ(src.ColourKey565(), 0x07E0);
}

TEST(GapiSurfaceTest, BlitOntoItselfReadsTheSourceBeforeWriting) {
  CGapiSurface s(nullptr);
  Picture model;
  Scatter(s, model, 20, 10, 99);
  // The model needs a frozen copy to read from. The target overlaps the source, so working in
  // place would read pixels already replaced: (3, 2) is written from (0, 0) and is itself the
  // source of (6, 4).
  const Picture before = model;
  const KitRect rect{0, 0, 15, 8};
  ASSERT_EQ(s.Blit(3, 2, &s, &rect, kBlitPlain, nullptr), result::kOk);
  ModelBlit(model, 3, 2, before, &rect, kBlitPlain, 255);
  EXPECT_EQ(PixelsOf(s), model.px);
}

TEST(GapiSurfaceTest, EmptySurfacesDrawNothingAndNullSourceIsRefused) {
  CGapiSurface dst(nullptr);
  CGapiSurface empty(nullptr);
  CGapiRGBASurface emptyAlpha(nullptr);
  ASSERT_EQ(dst.CreateSurface(kCreateClearToBlack, 4, 4), result::kOk);
  // An empty source is a valid one with nothing to draw, whereas a null source pointer is an
  // argument error. The destination stays black through both kinds of blit.
  EXPECT_EQ(dst.Blit(0, 0, &empty, nullptr, kBlitColourKey, nullptr), result::kOk);
  EXPECT_EQ(dst.BlitAlpha(0, 0, &emptyAlpha, nullptr), result::kOk);
  EXPECT_EQ(PixelsOf(dst), std::vector<uint16_t>(16, 0));
  EXPECT_EQ(dst.Blit(0, 0, nullptr, nullptr, kBlitPlain, nullptr), result::kInvalidArgument);
  EXPECT_EQ(dst.BlitAlpha(0, 0, nullptr, nullptr), result::kInvalidArgument);

  // And an empty destination takes blits, fills and outlines without complaint.
  EXPECT_EQ(empty.Blit(0, 0, &dst, nullptr, kBlitPlain, nullptr), result::kOk);
  EXPECT_EQ(empty.Fill(nullptr, 0xFFFFFF), result::kOk);
  EXPECT_EQ(empty.DrawOutline(KitRect{0, 0, 4, 4}, 0xFFFFFF), result::kOk);
}

TEST(GapiSurfaceTest, CreateSurfaceClearsResizesAndFrees) {
  CGapiSurface s(nullptr);
  EXPECT_EQ(s.Pixels(), nullptr);
  ASSERT_EQ(s.CreateSurface(kCreateClearToBlack, 5, 3), result::kOk);
  EXPECT_EQ(s.Width(), 5);
  EXPECT_EQ(s.Height(), 3);
  EXPECT_GE(s.Pitch(), 5);
  // White is put down so that leftovers can be seen. The next size has 14 pixels against the
  // present 15, so storage reused without clearing would still show white.
  s.Fill(nullptr, 0xFFFFFF);
  ASSERT_EQ(s.CreateSurface(kCreateClearToBlack, 7, 2), result::kOk);
  EXPECT_EQ(s.Width(), 7);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      EXPECT_EQ(s.Pixels()[y * s.Pitch() + x], 0u);
    }
  }
  // A size of zero by zero is the way to free the pixels, and it counts as success.
  ASSERT_EQ(s.CreateSurface(0, 0, 0), result::kOk);
  EXPECT_EQ(s.Pixels(), nullptr);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.Height(), 0);

  // Sizes that cannot be meant leave the surface as it was.
  ASSERT_EQ(s.CreateSurface(kCreateClearToBlack, 2, 2), result::kOk);
  EXPECT_EQ(s.CreateSurface(kCreateClearToBlack, -1, 4), result::kInvalidArgument);
  // The product is 10,000,000,000, which does not fit in 32 bits. Cut to 32 bits it would be
  // 1,410,065,408, a positive number that looks like a real size, so the check has to hold for the
  // true product.
  EXPECT_EQ(s.CreateSurface(kCreateClearToBlack, 100000, 100000), result::kInvalidArgument);
  EXPECT_EQ(s.Width(), 2);
}

// Fills and outlines against a model that paints the rectangle pixel by pixel.
struct RectCase {
  const char* name;
  // Makes Fill receive a null rectangle. DrawOutline takes its rectangle by reference, so it gets
  // the full bounds written out.
  bool whole;
  KitRect rect;
};

// The rectangles are half-open on a surface of 11 x 7, so {10, 6, 11, 7} is the last pixel alone.
// The far outside case keeps its coordinates near the ends of the 32-bit range, where careless
// arithmetic on them could overflow.
const RectCase kRectCases[] = {
    {"whole surface", true, {}},
    {"inside", false, {2, 1, 9, 6}},
    {"one pixel wide", false, {4, 0, 5, 7}},
    {"one pixel high", false, {0, 3, 11, 4}},
    {"single pixel", false, {10, 6, 11, 7}},
    {"hanging over every edge", false, {-3, -2, 14, 9}},
    {"partly left and above", false, {-5, -5, 3, 2}},
    {"wholly outside", false, {11, 0, 20, 7}},
    {"far outside", false, {-2000000000, -2000000000, -1999999990, -1999999990}},
    {"empty", false, {3, 3, 3, 6}},
    {"inverted", false, {8, 5, 2, 1}},
};

TEST(GapiSurfaceTest, FillAndOutlinePaintExactlyTheirPixels) {
  constexpr int32_t kW = 11;
  constexpr int32_t kH = 7;
  constexpr uint32_t kColour = 0x3366CC;
  const uint16_t c565 = KitColourTo565(kColour);
  for (const RectCase& c : kRectCases) {
    SCOPED_TRACE(c.name);
    const KitRect r = c.whole ? KitRect{0, 0, kW, kH} : c.rect;
    CGapiSurface filled(nullptr);
    CGapiSurface outlined(nullptr);
    Picture fillModel;
    Picture outlineModel;
    // Both surfaces start from seed 7 and so hold the same noise, which also shows whether pixels
    // outside the shape were left alone.
    Scatter(filled, fillModel, kW, kH, 7);
    Scatter(outlined, outlineModel, kW, kH, 7);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // Edges belong to the rectangle as given, not to its clipped part. For {-5, -5, 3, 2} only
        // column 2 and row 1 are visible, four pixels in all, and no line appears along the
        // surface's border. The rectangle hanging over every edge shows nothing.
        const bool edge = in && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
        if (in) {
          fillModel.At(x, y) = c565;
        }
        if (edge) {
          outlineModel.At(x, y) = c565;
        }
      }
    }
    ASSERT_EQ(filled.Fill(c.whole ? nullptr : &c.rect, kColour), result::kOk);
    ASSERT_EQ(outlined.DrawOutline(r, kColour), result::kOk);
    EXPECT_EQ(PixelsOf(filled), fillModel.px);
    EXPECT_EQ(PixelsOf(outlined), outlineModel.px);
  }
}

// Per-pixel alpha: the source's colour reduced to 5-6-5 like any kit colour, blended by its alpha.
uint16_t ModelAlpha(uint32_t s, uint16_t d) { return ModelBlend(KitColourTo565(s & 0xFFFFFFu), d, s >> 24); }

TEST(GapiSurfaceTest, BlitAlphaBlendsEachPixelByItsAlphaAndClips) {
  for (const BlitCase& c : kBlitCases) {
    SCOPED_TRACE(c.name);
    CGapiSurface dst(nullptr);
    Picture model;
    Scatter(dst, model, 37, 23, 5);
    std::mt19937 rng(11);
    std::vector<uint32_t> rgba(static_cast<size_t>(c.srcW) * c.srcH);
    const uint32_t alphas[] = {0x00, 0xFF, 0x01, 0x80, 0xFE};
    for (uint32_t& p : rgba) {
      // A mix of fully clear, fully opaque and partial pixels.
      const uint32_t a = rng() % 2 == 0 ? alphas[rng() % 5] : rng() & 0xFFu;
      p = (rng() & 0xFFFFFFu) | (a << 24);
    }
    CGapiRGBASurface src(nullptr);
    ASSERT_EQ(src.CreateFromPixels(rgba, c.srcW, c.srcH), result::kOk);
    ASSERT_EQ(dst.BlitAlpha(c.x, c.y, &src, c.hasRect ? &c.rect : nullptr), result::kOk);
    const KitRect r = c.hasRect ? c.rect : KitRect{0, 0, c.srcW, c.srcH};
    for (int32_t sy = r.top; sy < r.bottom; ++sy) {
      for (int32_t sx = r.left; sx < r.right; ++sx) {
        const int32_t dx = c.x + (sx - r.left);
        const int32_t dy = c.y + (sy - r.top);
        // The source here is a bare vector and not a Picture, so its bounds are tested by hand
        // before it is indexed. Key pixels in the destination get no special treatment.
        if (sx >= 0 && sy >= 0 && sx < c.srcW && sy < c.srcH && model.Inside(dx, dy)) {
          model.At(dx, dy) = ModelAlpha(rgba[static_cast<size_t>(sy) * c.srcW + sx], model.At(dx, dy));
        }
      }
    }
    ASSERT_EQ(PixelsOf(dst), model.px);
  }
}

TEST(GapiRgbaSurfaceTest, CreateFromPixelsChecksTheSizeAndFreeEmpties) {
  CGapiRGBASurface s(nullptr);
  EXPECT_EQ(s.CreateFromPixels(std::vector<uint32_t>(6, 0xFF0000FFu), 3, 2), result::kOk);
  EXPECT_EQ(s.Width(), 3);
  EXPECT_EQ(s.Height(), 2);
  ASSERT_NE(s.Pixels(), nullptr);
  EXPECT_EQ(s.Pixels()[5], 0xFF0000FFu);
  // Five pixels cannot fill 3 x 2. Unlike a refused CreateSurface, which keeps the old picture,
  // this failure also empties the surface, as the next two checks show.
  EXPECT_EQ(s.CreateFromPixels(std::vector<uint32_t>(5, 0), 3, 2), result::kInvalidArgument);
  EXPECT_EQ(s.Pixels(), nullptr);
  EXPECT_EQ(s.Width(), 0);
  ASSERT_EQ(s.CreateFromPixels(std::vector<uint32_t>(1, 0), 1, 1), result::kOk);
  s.Free();
  EXPECT_EQ(s.Pixels(), nullptr);
  EXPECT_EQ(s.Height(), 0);
}

}  // namespace
