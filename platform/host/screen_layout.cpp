// Fitting the screen into a window, and window points back to display points.
#include "platform/host/screen_layout.h"

#include <algorithm>

namespace host {
namespace {

// Scales the screen by a whole number and centres it, then undoes that with a division rounding
// down.
int32_t FloorDivide(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

ScreenLayout FitScreen(int32_t areaWidth, int32_t areaHeight, int32_t screenWidth, int32_t screenHeight) {
  ScreenLayout layout;
  // Returns the defaults, as a zero size would divide by zero below.
  if (screenWidth <= 0 || screenHeight <= 0) {
    return layout;
  }
  layout.scale = std::max(1, std::min(areaWidth / screenWidth, areaHeight / screenHeight));
  layout.x = (areaWidth - screenWidth * layout.scale) / 2;
  layout.y = (areaHeight - screenHeight * layout.scale) / 2;
  return layout;
}

void AreaToScreen(const ScreenLayout& layout, int32_t& x, int32_t& y) {
  // With layout.x 100 and scale 3, area x 99 gives -1 / 3, floored to -1; plain division would
  // give pixel 0.
  x = FloorDivide(x - layout.x, layout.scale);
  y = FloorDivide(y - layout.y, layout.scale);
}

}  // namespace host
