// CGapiTimer: frame slots on the host's millisecond clock.
#include "platform/kit/gapi_timer.h"

#include "platform/kit/gapi_lib.h"

CGapiTimer::CGapiTimer(CGapiLib* library) : library_(library) {}

HRESULT CGapiTimer::Start(uint32_t framesPerSecond) {
  if (library_ == nullptr || !library_->IsInitialised()) {
    return result::kFail;
  }
  framesPerSecond_ = framesPerSecond;
  start_ = library_->Host().TickCount();
  frame_ = 0;
  return result::kOk;
}

HRESULT CGapiTimer::WaitForNextFrame() {
  if (framesPerSecond_ == 0) {
    return result::kOk;
  }
  if (library_ == nullptr || !library_->IsInitialised()) {
    return result::kFail;
  }
  host::Host& device = library_->Host();
  // Every whole second moves the schedule's origin on, so slot offsets stay small and the tick
  // count may wrap without harm; slot n of a second is at n * 1000 / rate, so no drift builds up.
  ++frame_;
  if (frame_ >= framesPerSecond_) {
    frame_ -= framesPerSecond_;
    start_ += 1000;
  }
  const uint32_t slot = static_cast<uint32_t>(frame_ * 1000 / framesPerSecond_);
  const uint32_t elapsed = device.TickCount() - start_;
  // Elapsed times past half the clock's range mean the slot lies ahead (the origin moved past now).
  if (elapsed > slot && elapsed < 0x80000000u) {
    start_ = device.TickCount();
    frame_ = 0;
    return result::kKitFrameLate;
  }
  const uint32_t wait = slot - elapsed;
  if (wait > 0) {
    device.Sleep(wait);
  }
  return result::kOk;
}
