// Where the device's screen sits in a desktop window: the largest whole scale that fits, centred,
// with black bars around it (or, smooth, the largest picture of the screen's shape that fits);
// and the way back from a window point to a display point.
#pragma once

#include <cstdint>

namespace host {

struct ScreenLayout {
  int32_t x = 0;      // left edge of the picture in the area
  int32_t y = 0;      // top edge
  int32_t scale = 1;  // whole window pixels per display pixel (smooth: the whole part, at least 1)
  int32_t width = 0;  // the picture's size in the area: screen size times scale unless smooth
  int32_t height = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  bool Smooth() const { return width != screenWidth * scale || height != screenHeight * scale; }
};

// At least scale 1, even when the area is smaller than the screen (the picture is then cut).
ScreenLayout FitScreen(int32_t areaWidth, int32_t areaHeight, int32_t screenWidth, int32_t screenHeight);
// The largest picture of the screen's proportions that fits the area, centred; never smaller than
// the whole-scale fit.
ScreenLayout FitScreenSmooth(int32_t areaWidth, int32_t areaHeight, int32_t screenWidth, int32_t screenHeight);

// An area point to the display pixel under it; points in the bars map outside the screen
// (negative left of and above the picture).
void AreaToScreen(const ScreenLayout& layout, int32_t& x, int32_t& y);

}  // namespace host
