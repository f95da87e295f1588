// ButtonMover: the accelerated slide of a button in from off-screen and out to the right.
#include "ui/button_mover.h"

#include "platform/host/host.h"
#include "ui/screen_button.h"

namespace {

// Whether a turned axis (moving back toward its place, never away) is home. The motion run
// backwards from the place meets it exactly; only a place that moved while the button was on
// its way (the screen laid itself out again for a turned display) can be passed instead, and then
// the button is put on it rather than flying on for ever with its screen never entered.
bool SettledOn(int32_t& position, int32_t place) {
  if (position < place) {
    return false;
  }
  position = place;
  return true;
}

}  // namespace

ButtonMover::ButtonMover(int32_t axIn, int32_t ayIn, int32_t delayIn) : ax(axIn), ay(ayIn), delay(delayIn) {}

void ButtonMover::Attach(ScreenButton* target) {
  button = target;
  phase = MoverAtRest;
  x = host::CurrentHost().ScreenWidth();
  y = host::CurrentHost().ScreenHeight();
}

void ButtonMover::SetDelay(int32_t frames) {
  delay = frames;
  counter = 0;
}

void ButtonMover::StartEnter() {
  if (button == nullptr) {
    return;
  }
  const int32_t screenWidth = host::CurrentHost().ScreenWidth();
  const int32_t screenHeight = host::CurrentHost().ScreenHeight();
  phase = MoverIn;
  counter = 0;
  x = button->left;
  y = button->top;
  vx = 0;
  vy = 0;
  if (ax != 0) {
    vx = -8;
    while (x < screenWidth) {
      x += vx;
      vx += ax;
    }
    vx = ax - vx;
  }
  if (ay != 0) {
    vy = -4;
    while (y < screenHeight) {
      y += vy;
      vy += ay;
    }
    vy = ay - vy;
  }
}

void ButtonMover::StartLeave() {
  if (button == nullptr) {
    return;
  }
  counter = 0;
  phase = MoverOut;
  vx = 1;
}

void ButtonMover::Step() {
  if (button == nullptr) {
    return;
  }
  if (phase == MoverIn) {
    if (counter < delay) {
      ++counter;
      return;
    }
    // An axis is home only once it has turned (vx >= 0): the button overshoots and settles back.
    const bool xDone = ax == 0 || (vx >= 0 && SettledOn(x, button->left));
    if (!xDone) {
      x += vx;
      vx += ax;
    }
    const bool yDone = ay == 0 || (vy >= 0 && SettledOn(y, button->top));
    if (!yDone) {
      y += vy;
      vy += ay;
    }
    if (xDone && yDone) {
      phase = MoverAtRest;
    }
  } else if (phase == MoverOut) {
    if (counter < delay) {
      ++counter;
      return;
    }
    x += vx;
    vx *= 2;
    if (x > host::CurrentHost().ScreenWidth()) {
      phase = MoverAtRest;
    }
  }
}
