// WakeTime: the earliest tick at which something is due while the picture stands still.
#pragma once

#include <cstdint>

// The tick count wraps, so due times are kept as distances from the moment they were asked at.
class WakeTime {
 public:
  explicit WakeTime(uint32_t now) : now_(now) {}

  uint32_t Now() const { return now_; }
  // Something is due at that tick; one already past is due now.
  void At(uint32_t tick) {
    const uint32_t distance = tick - now_ < 0x80000000u ? tick - now_ : 0;
    if (!set_ || distance < distance_) {
      distance_ = distance;
      set_ = true;
    }
  }
  void In(uint32_t milliseconds) { At(now_ + milliseconds); }
  bool Set() const { return set_; }
  // From the moment asked; only meaningful when Set().
  uint32_t Milliseconds() const { return distance_; }

 private:
  uint32_t now_;
  uint32_t distance_ = 0;
  bool set_ = false;
};
