// ScreenButton and ScreenSwitch: image buttons drawn from a vertical strip of frames, reacting to the stylus.
#pragma once

#include <cstdint>

#include "platform/kit/gapi_rgba_surface.h"
#include "ui/screen_element.h"
#include "ui/sigslot.h"

class ButtonMover;

enum ButtonState : int32_t {
  ButtonIdle = 0,
  ButtonPressed = 1,
  ButtonClicked = 2,
};

// How long a clicked button shows its clicked frame, in milliseconds of the host's tick count.
constexpr uint32_t kClickShowMilliseconds = 300;

class ScreenButton : public ScreenElement {
 public:
  // Width and height stay 0 until LoadImage. pressedFirst: frame 0 is the pressed look, 1 the idle.
  ScreenButton(int32_t leftIn, int32_t topIn, int32_t frameCountIn, bool pressedFirstIn);
  ~ScreenButton() override;

  // The frames as a per-pixel-alpha image relative to the program folder; failures are reported
  // by the loader. Sizes the button to one frame.
  HRESULT LoadImage(const wchar_t* fileName);
  void SetPosition(int32_t x, int32_t y);
  // Takes n only when it is a frame of the image.
  void SetState(int32_t n);
  // Not owned; attaching parks the button off-screen until the screen enters.
  void SetMover(ButtonMover* moverIn);

  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;
  // Always 0, so every button sees every press and drag.
  int32_t OnStylusDown(int32_t x, int32_t y) override;
  // 1 when released inside (a click), else 0.
  int32_t OnStylusUp(int32_t x, int32_t y) override;
  void OnEnter() override;
  void OnLeave() override;
  bool IsEnterDone() override;
  bool IsLeaveDone() override;
  // Settled while its mover rests; a clicked look waits for its end.
  bool IsSettled(WakeTime& wake) override;

  sigslot::signal0 clicked;
  CGapiRGBASurface image;
  int32_t state = ButtonIdle;
  int32_t frameCount = 1;
  bool pressedFirst = false;
  bool focused = false;
  uint32_t clickTime = 0;
  ButtonMover* mover = nullptr;
};

// A two-position button; frames 0 off, 1 off and pressed, 2 on, 3 on and pressed.
class ScreenSwitch : public ScreenButton {
 public:
  ScreenSwitch(int32_t leftIn, int32_t topIn);

  // Sets the position without emitting toggled.
  void SetOn(bool v);
  bool IsOn() const { return on; }

  int32_t OnStylusDown(int32_t x, int32_t y) override;
  // Flips on a release inside and emits toggled (clicked is not emitted).
  int32_t OnStylusUp(int32_t x, int32_t y) override;
  void OnEnter() override;

  sigslot::signal0 toggled;
  bool on = false;
};
