// LayoutSize: the screen size a screen last laid itself out for; 0 x 0 asks for a new layout.
#pragma once

#include <cstdint>

#include "platform/device_profile.h"
#include "platform/host/host.h"

struct LayoutSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const LayoutSize&) const = default;

  // Which of the five artwork sizes this size is laid out as.
  ScreenProfile Profile() const { return ProfileFor(width, height); }

  // The system's screen size, read afresh: the device may have been turned since the last frame.
  static LayoutSize OfScreen() {
    const host::Host& device = host::CurrentHost();
    return LayoutSize{device.ScreenWidth(), device.ScreenHeight()};
  }

  // Takes the system's screen size; true when it differs from the size held, so a new layout is due.
  bool FollowScreen() {
    const LayoutSize size = OfScreen();
    if (size == *this) {
      return false;
    }
    *this = size;
    return true;
  }
};
