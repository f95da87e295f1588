// CGapiTimer: frame pacing on the host's millisecond clock.
#pragma once

#include <cstdint>

#include "platform/host/result.h"

class CGapiLib;

class CGapiTimer {
 public:
  explicit CGapiTimer(CGapiLib* library);
  virtual ~CGapiTimer() = default;
  CGapiTimer(const CGapiTimer&) = delete;
  CGapiTimer& operator=(const CGapiTimer&) = delete;

  // Restarts the schedule at the current time; 0 frames per second means no pacing.
  HRESULT Start(uint32_t framesPerSecond);
  // Sleeps until the next slot. Returns result::kKitFrameLate at once when the slot has already
  // passed (the schedule then restarts from now); with a rate of 0 returns 0 at once.
  HRESULT WaitForNextFrame();
  uint32_t FramesPerSecond() const { return framesPerSecond_; }

 private:
  CGapiLib* library_;
  uint32_t framesPerSecond_ = 0;
  uint32_t start_ = 0;  // tick of frame 0 of the current schedule
  uint64_t frame_ = 0;  // frames since start_
};
