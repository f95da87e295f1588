// Where the device's screen sits in a desktop window: the largest whole scale that fits, centred,
// with black bars around it; and the way back from a window point to a display point.
#pragma once

#include <cstdint>

namespace host {

struct ScreenLayout {
  int32_t x = 0;  // left edge of the picture in the area
  int32_t y = 0;  // top edge
  int32_t scale = 1;
};

// At least scale 1, even when the area is smaller than the screen (the picture is then cut).
ScreenLayout FitScreen(int32_t areaWidth, int32_t areaHeight, int32_t screenWidth, int32_t screenHeight);

// An area point to the display pixel under it; points in the bars map outside the screen
// (negative left of and above the picture).
void AreaToScreen(const ScreenLayout& layout, int32_t& x, int32_t& y);

}  // namespace host
