// Tests of fitting the screen into a window and of turning window points into display points.
#include "platform/host/screen_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenLayoutTest, TheScreenIsCentredAtTheLargestWholeScale) {
  struct Case {
    int32_t areaWidth;
    int32_t areaHeight;
    host::ScreenLayout expected;
  };
  const Case cases[] = {
      {480, 640, {0, 0, 2}},    // an exact fit
      {800, 640, {160, 0, 2}},  // bars left and right
      {500, 1000, {10, 180, 2}},  // bars on every side
      {719, 960, {119, 160, 2}},  // one pixel short of scale 3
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
      {160, 0, 0, 0},      {161, 1, 0, 0},      {162, 2, 1, 1},  {639, 639, 239, 319},
      {640, 0, 240, 0},    // the right bar lies beyond the screen
      {159, 0, -1, 0},     // the left bar lies before it, rounded down, not toward zero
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

}  // namespace
