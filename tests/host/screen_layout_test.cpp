// Tests of fitting the screen into a window and of turning window points into display points.
#include "platform/host/desktop/screen_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenLayoutTest, TheScreenIsCentredAtTheLargestWholeScale) {
  struct Case {
    int32_t areaWidth;
    int32_t areaHeight;
    host::ScreenLayout expected;
  };
  const Case cases[] = {
      {480, 640, {0, 0, 2}},       // an exact fit
      {800, 640, {160, 0, 2}},     // bars left and right
      {500, 1000, {10, 180, 2}},   // bars on every side
      {719, 960, {119, 160, 2}},   // one pixel short of scale 3
      {100, 100, {-70, -110, 1}},  // smaller than the screen: scale 1, cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaWidth << "x" << c.areaHeight);
    const host::ScreenLayout layout = host::FitScreen(c.areaWidth, c.areaHeight, 240, 320);
    EXPECT_EQ(layout.x, c.expected.x);
    EXPECT_EQ(layout.y, c.expected.y);
    EXPECT_EQ(layout.scale, c.expected.scale);
  }
}

TEST(ScreenLayoutTest, WindowPointsMapToTheDisplayPixelUnderThem) {
  const host::ScreenLayout layout = host::FitScreen(800, 640, 240, 320);  // x 160, scale 2
  struct Case {
    int32_t x;
    int32_t y;
    int32_t displayX;
    int32_t displayY;
  };
  const Case cases[] = {
      {160, 0, 0, 0},       {161, 1, 0, 0},   {162, 2, 1, 1},
      {639, 639, 239, 319}, {640, 0, 240, 0},  // the right bar lies beyond the screen
      {159, 0, -1, 0},                         // the left bar lies before it, rounded down, not toward zero
      {0, -3, -80, -2},
  };
  for (const Case& c : cases) {
    int32_t x = c.x;
    int32_t y = c.y;
    host::AreaToScreen(layout, x, y);
    EXPECT_EQ(x, c.displayX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.displayY) << c.x << "," << c.y;
  }
}

TEST(ScreenLayoutTest, EveryWholeScaleMapsEachWindowPixelToTheSquareItBelongsTo) {
  for (int32_t scale = 1; scale <= 16; ++scale) {
    // Bars of 7 and 3 pixels on each side.
    const host::ScreenLayout layout = host::FitScreen(176 * scale + 14, 220 * scale + 6, 176, 220);
    ASSERT_EQ(layout.scale, scale);
    ASSERT_FALSE(layout.Smooth());
    for (int32_t wx = 0; wx < 176 * scale + 14; wx += 1 + scale / 3) {
      int32_t x = wx;
      int32_t y = wx % (220 * scale + 6);
      const int32_t wy = y;
      host::AreaToScreen(layout, x, y);
      const auto floorDiv = [scale](int32_t v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
      ASSERT_EQ(x, floorDiv(wx - 7)) << "scale " << scale << " at " << wx;
      ASSERT_EQ(y, floorDiv(wy - 3)) << "scale " << scale << " at " << wy;
    }
  }
}

TEST(ScreenLayoutTest, SmoothFillsTheWindowInTheScreensProportionsAndMapsBack) {
  const host::ScreenLayout layout = host::FitScreenSmooth(500, 700, 240, 320);
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.width, 500);
  EXPECT_EQ(layout.height, 666);
  EXPECT_EQ(layout.x, 0);
  EXPECT_EQ(layout.y, 17);
  EXPECT_TRUE(layout.Smooth());
  int32_t x = 250;
  int32_t y = 17 + 333;
  host::AreaToScreen(layout, x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 160);
  x = 499;
  y = 17 + 665;
  host::AreaToScreen(layout, x, y);
  EXPECT_EQ(x, 239);
  EXPECT_EQ(y, 319);
  // An exact whole fit is the whole-scale layout; a window smaller than the screen is cut as before.
  EXPECT_FALSE(host::FitScreenSmooth(720, 960, 240, 320).Smooth());
  EXPECT_EQ(host::FitScreenSmooth(100, 100, 240, 320).x, -70);
}

}  // namespace
