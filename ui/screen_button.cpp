// ScreenButton and ScreenSwitch: frame choice, clipping, stylus states and the click signals.
#include "ui/screen_button.h"

#include "platform/device_profile.h"
#include "platform/host/host.h"
#include "platform/image_loading.h"
#include "platform/kit/gapi_surface.h"
#include "ui/button_mover.h"
#include "ui/screen_manager.h"

// Draws one frame of a vertical image strip, chosen by state, and turns stylus events into
// signals. The button has no size until LoadImage has run. OnStylusDown and OnStylusUp set the
// state that the next OnFrame draws; OnFrame also ends the clicked look and steps the mover.
// ScreenSwitch reuses the strip and the drawing but keeps its position in on and derives state
// from it.
ScreenButton::ScreenButton(int32_t leftIn, int32_t topIn, int32_t frameCountIn, bool pressedFirstIn)
    : image(sharedKitLibrary),
      // Every frame height divides by the count, so a strip has at least one frame.
      frameCount(frameCountIn < 1 ? 1 : frameCountIn),
      pressedFirst(pressedFirstIn) {
  left = leftIn;
  top = topIn;
  right = leftIn;
  bottom = topIn;
}

ScreenButton::~ScreenButton() = default;

HRESULT ScreenButton::LoadImage(const wchar_t* fileName) {
  const HRESULT loaded = LoadAlphaSurfaceFile(image, fileName);
  width = image.Width();
  height = image.Height() / frameCount;
  right = left + width;
  bottom = top + height;
  return loaded;
}

void ScreenButton::SetPosition(int32_t x, int32_t y) {
  left = x;
  top = y;
  right = x + width;
  bottom = y + height;
}

void ScreenButton::SetState(int32_t n) {
  if (n < frameCount) {
    state = n;
  }
}

void ScreenButton::SetMover(ButtonMover* moverIn) {
  mover = moverIn;
  if (mover != nullptr) {
    mover->Attach(this);
  }
}

HRESULT ScreenButton::OnFrame(CGapiSurface* target, uint32_t /*frameFlags*/) {
  int32_t x = left;
  int32_t y = top;
  if (mover != nullptr) {
    // One step per drawn frame. Only the picture follows the mover; left and top stay at the final
    // place, which Contains tests and StartEnter aims for.
    mover->Step();
    x = mover->x;
    y = mover->y;
  }

  int32_t index = state;
  // Swaps the first two frames: idle (0) draws frame 1 and pressed (1) draws frame 0, while
  // clicked stays 2.
  if (pressedFirst && (state == ButtonIdle || state == ButtonPressed)) {
    index = state == ButtonIdle ? 1 : 0;
  }
  // The clicked frame is still shown in the frame that ends it.
  if (frameCount != 4 && state == ButtonClicked &&
      host::CurrentHost().TickCount() - clickTime > kClickShowMilliseconds) {
    state = ButtonIdle;
  }
  if (frameCount == 4 && focused && IsSmartphone()) {
    index += 1;
  }

  KitRect source;
  source.left = 0;
  source.top = index * height;
  source.right = width;
  source.bottom = source.top + height;

  if (index < 0 || index >= frameCount) {
    return result::kOk;
  }
  // The blit clips to the target, so a button partly off the screen needs nothing more.
  return target->BlitAlpha(x, y, &image, &source);
}

int32_t ScreenButton::OnStylusDown(int32_t x, int32_t y) {
  if (!Contains(x, y)) {
    state = ButtonIdle;
  } else if (frameCount >= 2) {
    state = ButtonPressed;
  }
  return 0;
}

int32_t ScreenButton::OnStylusUp(int32_t x, int32_t y) {
  if (!Contains(x, y)) {
    return 0;
  }
  if (frameCount >= 3) {
    state = ButtonClicked;
  }
  clicked.emit();
  // Taken after the handlers return, so their running time does not shorten the clicked look.
  clickTime = host::CurrentHost().TickCount();
  return 1;
}

void ScreenButton::OnEnter() {
  state = ButtonIdle;
  if (mover != nullptr) {
    mover->StartEnter();
  }
}

void ScreenButton::OnLeave() {
  if (mover != nullptr) {
    mover->StartLeave();
  }
}

// A slide reaches its rest through Step, which OnFrame calls, so a screen waiting for this answer
// must keep drawing the button.
bool ScreenButton::IsEnterDone() { return mover == nullptr || mover->phase == MoverAtRest; }

bool ScreenButton::IsLeaveDone() { return mover == nullptr || mover->phase == MoverAtRest; }

bool ScreenButton::IsSettled(WakeTime& wake) {
  if (mover != nullptr && mover->phase != MoverAtRest) {
    return false;
  }
  if (frameCount != 4 && state == ButtonClicked) {
    // The frame that ends the clicked look is the first one past this many milliseconds.
    if (wake.Now() - clickTime > kClickShowMilliseconds) {
      return false;
    }
    // A click at 1000 wakes at 1301, the first tick where the difference, 301, exceeds 300.
    wake.At(clickTime + kClickShowMilliseconds + 1);
  }
  return true;
}

ScreenSwitch::ScreenSwitch(int32_t leftIn, int32_t topIn) : ScreenButton(leftIn, topIn, 4, false) {}

void ScreenSwitch::SetOn(bool v) {
  on = v;
  // ButtonClicked is 2, the on frame; OnFrame exempts four-frame buttons from the click timeout,
  // so the look stays.
  state = on ? ButtonClicked : ButtonIdle;
}

int32_t ScreenSwitch::OnStylusDown(int32_t x, int32_t y) {
  if (Contains(x, y)) {
    state = on ? 3 : 1;
  } else {
    state = on ? 2 : 0;
  }
  return 0;
}

int32_t ScreenSwitch::OnStylusUp(int32_t x, int32_t y) {
  if (!Contains(x, y)) {
    return 0;
  }
  on = !on;
  state = on ? 2 : 0;
  // The position is flipped before this, so a handler that calls IsOn reads the new one.
  toggled.emit();
  return 1;
}

void ScreenSwitch::OnEnter() {
  ScreenButton::OnEnter();
  // The base has just reset state to idle, which would draw a switch that is on as off.
  state = on ? 2 : 0;
}
