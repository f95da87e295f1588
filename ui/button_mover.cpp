// ButtonMover: the accelerated slide of a button in from off-screen and out to the right.
#include "ui/button_mover.h"

#include "platform/host/host.h"
#include "ui/screen_button.h"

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
    const bool xDone = ax == 0 || (vx >= 0 && x == button->left);
    if (!xDone) {
      x += vx;
      vx += ax;
    }
    const bool yDone = ay == 0 || (vy >= 0 && y == button->top);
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
