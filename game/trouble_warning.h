// TroubleWarning: the danger a player sees, not only hears, while the field is in trouble.
#pragma once

#include <cstdint>

#include "platform/kit/gapi_surface.h"

// A red glow over the top three rows of the well, the rows where a resting block means trouble
// and, in the top one, the end of the game. It pulses twice a second, as the trouble loop beeps,
// is drawn over the background and under the blocks, so every block stays as clear as ever, and
// is the same on every screen size (it follows the cell size). It is drawn whatever the sound
// switches say.
class TroubleWarning {
 public:
  static constexpr int32_t kRows = 3;
  static constexpr int32_t kPulseFrames = 12;  // at 24 frames a second, half a second
  static constexpr uint32_t kBrightest = 176;
  static constexpr uint32_t kFaintest = 80;

  explicit TroubleWarning(CGapiLib* library) : band(library) {}

  // One frame: the pulse runs on while `shown`, and starts from its brightest when shown anew.
  void Step(bool shown);
  // Over the field whose top-left corner is (fieldX, fieldY); nothing while not shown.
  void Draw(CGapiSurface* target, int32_t fieldX, int32_t fieldY, int32_t cellWidth, int32_t cellHeight);
  // The opacity of the glow in the current frame (0 while not shown).
  uint32_t Opacity() const;

  bool shown = false;
  int32_t frame = 0;  // frames since the warning was shown
  CGapiSurface band;  // the glow, painted for the current field size
};
