// ButtonMover: slides a button in from off-screen when its screen enters and out to the right when it leaves.
#pragma once

#include <cstdint>

class ScreenButton;

enum MoverPhase : int32_t {
  MoverIn = 0,
  MoverOut = 1,
  MoverAtRest = 2,
};

class ButtonMover {
 public:
  // Acceleration per axis in pixels per frame per frame (0: the axis does not move), and the
  // frames to wait at the start of each movement.
  ButtonMover(int32_t axIn, int32_t ayIn, int32_t delayIn);

  // Parks the button just outside the bottom-right corner of the display until StartEnter.
  void Attach(ScreenButton* target);
  void SetDelay(int32_t frames);
  // Runs the motion backwards from the button's place to an off-screen start, so that the
  // forward motion overshoots, turns and settles exactly on it.
  void StartEnter();
  // Accelerates out past the right edge of the display.
  void StartLeave();
  // One drawn frame of motion.
  void Step();

  int32_t phase = MoverAtRest;
  ScreenButton* button = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t ax = 0;
  int32_t ay = 0;
  int32_t delay = 0;
  int32_t counter = 0;
};
