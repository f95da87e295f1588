// The button mover: the entering overshoot that settles on the button's place, the leave, delays.
#include "ui/button_mover.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/host.h"
#include "platform/kit/gapi_surface.h"
#include "tests/ui/picture_folder.h"
#include "ui/screen_button.h"

namespace {

// Checks the path of a mover step by step, either by calling Step directly or through its button,
// whose OnEnter and OnLeave start a slide and whose OnFrame advances it. SetMover has to come
// first, since the slide ends at the button's place. The expected positions depend on a screen 240
// wide and 320 high, the size the target surface is given too. No picture is loaded, as only
// positions and phases are looked at.
class MoverTest : public PictureFolder {
 protected:
  void SetUp() override { ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 240, 320), result::kOk); }
  CGapiSurface* Target() { return &target; }

  CGapiSurface target{library()};
};

TEST_F(MoverTest, EntersWithAnOvershootAndLeavesAcceleratingToTheRight) {
  ASSERT_EQ(host::CurrentHost().ScreenWidth(), 240);
  ScreenButton button(68, 100, 1, false);
  ButtonMover mover(4, 0, 0);
  button.SetMover(&mover);
  mover.StartEnter();
  EXPECT_EQ(mover.x, 276);
  EXPECT_EQ(mover.vx, -40);
  EXPECT_EQ(mover.y, 100);
  std::vector<int32_t> path;
  int steps = 0;
  // The step limit makes a mover that never settles fail the checks below instead of hanging the
  // test.
  while (mover.phase != MoverAtRest && steps < 100) {
    mover.Step();
    ++steps;
    if (mover.phase != MoverAtRest) {
      path.push_back(mover.x);
    }
  }
  // Each step adds vx to x and then 4 to vx: 276 - 40 = 236, 236 - 36 = 200, and so on. The speed
  // reaches zero at 56, left of the place, and the button comes back through 60 to 68. The step
  // that lands on 68 is still in motion; a fourteenth one brings the rest.
  EXPECT_EQ(path, (std::vector<int32_t>{236, 200, 168, 140, 116, 96, 80, 68, 60, 56, 56, 60, 68}));
  EXPECT_EQ(steps, 14);
  EXPECT_EQ(mover.x, 68);

  mover.StartLeave();
  path.clear();
  steps = 0;
  while (mover.phase != MoverAtRest && steps < 100) {
    mover.Step();
    ++steps;
    path.push_back(mover.x);
  }
  // The distance doubles with each step, 1, 2, 4 up to 128, and the slide ends once x is past the
  // screen's width of 240. With no vertical acceleration y stays at 100.
  EXPECT_EQ(path, (std::vector<int32_t>{69, 71, 75, 83, 99, 131, 195, 323}));
  EXPECT_EQ(mover.y, 100);
}

TEST_F(MoverTest, BothAxesSettleOnTheButton) {
  ScreenButton button(30, 200, 1, false);
  ButtonMover mover(3, 2, 0);
  button.SetMover(&mover);
  mover.StartEnter();
  // Both axes must start off the screen; with different accelerations they need not reach their
  // places in the same step.
  EXPECT_GE(mover.x, 240);
  EXPECT_GE(mover.y, 320);
  int steps = 0;
  while (mover.phase != MoverAtRest && steps < 500) {
    mover.Step();
    ++steps;
  }
  EXPECT_EQ(mover.phase, MoverAtRest);
  EXPECT_EQ(mover.x, 30);
  EXPECT_EQ(mover.y, 200);
}

TEST_F(MoverTest, ADelayHoldsTheButtonForThatManyDrawnFrames) {
  ScreenButton button(68, 100, 1, false);
  ButtonMover mover(4, 0, 12);
  button.SetMover(&mover);
  button.OnEnter();
  for (int frame = 0; frame < 12; ++frame) {
    button.OnFrame(Target(), 0);
    EXPECT_FALSE(button.IsEnterDone()) << frame;
    EXPECT_EQ(mover.x, 276) << frame;
  }
  // Twelve frames are held at 276, so the thirteenth is the first to move, by the starting speed
  // of -40.
  button.OnFrame(Target(), 0);
  EXPECT_EQ(mover.x, 236);
  // The leave waits as long.
  while (!button.IsEnterDone()) {
    button.OnFrame(Target(), 0);
  }
  button.OnLeave();
  for (int frame = 0; frame < 12; ++frame) {
    button.OnFrame(Target(), 0);
    EXPECT_FALSE(button.IsLeaveDone());
    EXPECT_EQ(mover.x, 68);
  }
  button.OnFrame(Target(), 0);
  EXPECT_EQ(mover.x, 69);
}

TEST_F(MoverTest, APlaceMovedDuringTheSlideStillEndsTheEntering) {
  // The screen lays its buttons out again while they slide in (the display was turned).
  struct Case {
    int32_t ax, ay, framesBefore, newLeft, newTop;
  };
  // The frame counts pick different parts of the slide: after 3 frames x is 168 and still coming
  // in, after 9 it is 60 and past the first place, after 12 it is 60 again and on its way back. In
  // that third case the next position would be 68, which jumps over the new place 63, so an end
  // that waits for an exact hit would never come.
  const Case cases[] = {{4, 0, 3, 150, 100}, {4, 0, 9, 20, 100}, {4, 0, 12, 63, 100}, {3, 2, 5, 40, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "place moved to " << c.newLeft << "," << c.newTop << " after " << c.framesBefore
                                    << " frames");
    ScreenButton button(68, 100, 1, false);
    ButtonMover mover(c.ax, c.ay, 0);
    button.SetMover(&mover);
    button.OnEnter();
    for (int frame = 0; frame < c.framesBefore; ++frame) {
      button.OnFrame(Target(), 0);
    }
    button.SetPosition(c.newLeft, c.newTop);
    for (int frame = 0; frame < 100 && !button.IsEnterDone(); ++frame) {
      button.OnFrame(Target(), 0);
    }
    EXPECT_TRUE(button.IsEnterDone());
    EXPECT_EQ(mover.x, c.newLeft);
    EXPECT_EQ(mover.y, c.ay != 0 ? c.newTop : 100);
  }
}

TEST_F(MoverTest, NoAccelerationMeansNoMotion) {
  ScreenButton button(68, 100, 1, false);
  ButtonMover mover(0, 0, 3);
  button.SetMover(&mover);
  button.OnEnter();
  // The button stands on its place at once, yet the delay still counts: three frames are not done
  // and the fourth is.
  EXPECT_EQ(mover.x, 68);
  EXPECT_EQ(mover.y, 100);
  for (int frame = 0; frame < 3; ++frame) {
    button.OnFrame(Target(), 0);
    EXPECT_EQ(mover.x, 68);
    EXPECT_FALSE(button.IsEnterDone());
  }
  button.OnFrame(Target(), 0);
  EXPECT_TRUE(button.IsEnterDone());
  EXPECT_EQ(mover.y, 100);
}

// Both accelerations are set, so only the lack of a button keeps the mover at rest at 0, 0.
TEST_F(MoverTest, NothingMovesBeforeAttach) {
  ButtonMover mover(4, 4, 0);
  mover.StartEnter();
  mover.Step();
  mover.StartLeave();
  mover.Step();
  EXPECT_EQ(mover.phase, MoverAtRest);
  EXPECT_EQ(mover.x, 0);
  EXPECT_EQ(mover.y, 0);
}

}  // namespace
