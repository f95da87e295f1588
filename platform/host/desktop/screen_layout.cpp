// Fitting the screen into a window, and window points back to display points.
#include "platform/host/desktop/screen_layout.h"

#include <algorithm>

namespace host {
namespace {

// C++ division rounds towards zero, so -1 / 3 gives 0 and a point just left of the picture would
// land on pixel 0. Here the remainder -1 and the differing signs make it -1. b must not be zero.
int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

ScreenLayout FitScreen(int32_t areaWidth, int32_t areaHeight, int32_t screenWidth, int32_t screenHeight) {
  ScreenLayout layout;
  if (screenWidth <= 0 || screenHeight <= 0) {
    return layout;
  }
  // A 240x320 screen in a 500x700 area gets min(2, 2) = 2, so 480x640 at (10, 30).
  layout.scale = std::max(1, std::min(areaWidth / screenWidth, areaHeight / screenHeight));
  layout.screenWidth = screenWidth;
  layout.screenHeight = screenHeight;
  layout.width = screenWidth * layout.scale;
  layout.height = screenHeight * layout.scale;
  // Negative when the picture is larger than the area, which cuts both sides about equally.
  layout.x = (areaWidth - layout.width) / 2;
  layout.y = (areaHeight - layout.height) / 2;
  return layout;
}

ScreenLayout FitScreenSmooth(int32_t areaWidth, int32_t areaHeight, int32_t screenWidth, int32_t screenHeight) {
  ScreenLayout layout = FitScreen(areaWidth, areaHeight, screenWidth, screenHeight);
  if (screenWidth <= 0 || screenHeight <= 0 || areaWidth < layout.width || areaHeight < layout.height) {
    return layout;
  }
  // The side that runs out first decides; the other follows the screen's proportions.
  if (static_cast<int64_t>(areaWidth) * screenHeight <= static_cast<int64_t>(areaHeight) * screenWidth) {
    // For 240x320 in 500x700, 160000 <= 168000, so the width fills 500 and the height becomes 666;
    // scale stays 2.
    layout.width = areaWidth;
    layout.height = static_cast<int32_t>(static_cast<int64_t>(areaWidth) * screenHeight / screenWidth);
  } else {
    layout.height = areaHeight;
    layout.width = static_cast<int32_t>(static_cast<int64_t>(areaHeight) * screenWidth / screenHeight);
  }
  layout.x = (areaWidth - layout.width) / 2;
  layout.y = (areaHeight - layout.height) / 2;
  return layout;
}

void AreaToScreen(const ScreenLayout& layout, int32_t& x, int32_t& y) {
  // A smooth fit that comes out at exactly the whole-scale size also goes this way, with the same
  // result.
  if (!layout.Smooth() || layout.width <= 0 || layout.height <= 0) {
    x = static_cast<int32_t>(FloorDivide(x - layout.x, layout.scale));
    y = static_cast<int32_t>(FloorDivide(y - layout.y, layout.scale));
    return;
  }
  // Multiplying first keeps the fraction: at width 500 for 240 pixels, offset 499 gives 239. The
  // 64-bit product cannot overflow.
  x = static_cast<int32_t>(FloorDivide(static_cast<int64_t>(x - layout.x) * layout.screenWidth, layout.width));
  y = static_cast<int32_t>(FloorDivide(static_cast<int64_t>(y - layout.y) * layout.screenHeight, layout.height));
}

}  // namespace host
