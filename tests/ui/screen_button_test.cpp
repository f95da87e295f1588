// Buttons and switches: frames by state, the stylus life cycle, click timing, clipping, toggling.
#include "ui/screen_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_surface.h"
#include "tests/ui/picture_folder.h"
#include "ui/button_mover.h"

namespace {

// Opaque frame colours, 0xAABBGGRR; frame n of every test strip is kFrameColours[n].
constexpr uint32_t kFrameColours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
constexpr int32_t kFrameWidth = 20;
constexpr int32_t kFrameHeight = 10;

// Receives the signals of the buttons under test. The two counts are separate so that a switch can
// be shown to send toggled and not clicked.
struct ClickCounter : sigslot::has_slots {
  void Clicked() { ++clicks; }
  void Toggled() { ++toggles; }
  int clicks = 0;
  int toggles = 0;
};

class ButtonTest : public PictureFolder {
 protected:
  // Writes strip1.png to strip4.png, named by their frame count, with the frames stacked
  // downwards: strip3.png is 20 wide and 30 high, and its frame 1 covers rows 10 to 19. They must
  // exist before MakeButton loads one.
  void SetUp() override {
    for (int32_t frames = 1; frames <= 4; ++frames) {
      std::vector<uint32_t> strip;
      for (int32_t f = 0; f < frames; ++f) {
        strip.insert(strip.end(), static_cast<size_t>(kFrameWidth * kFrameHeight), kFrameColours[f]);
      }
      WriteRgba("strip" + std::to_string(frames) + ".png", kFrameWidth, kFrameHeight * frames, strip);
    }
    ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 240, 320), result::kOk);
  }

  // Uses EXPECT for the load, because a fatal assertion can't be used in a function that returns a
  // value. The button reports its clicks to the fixture's counter, which adds up over all the
  // buttons of a test.
  std::unique_ptr<ScreenButton> MakeButton(int32_t frames, bool pressedFirst, int32_t x = 50, int32_t y = 60) {
    auto button = std::make_unique<ScreenButton>(x, y, frames, pressedFirst);
    const std::wstring name = L"menu\\strip" + std::to_wstring(frames) + L".png";
    EXPECT_EQ(button->LoadImage(name.c_str()), result::kOk);
    button->clicked.connect(&counter, &ClickCounter::Clicked);
    return button;
  }

  // Draws one frame of the button and says which frame of its strip appeared (-1: none).
  int32_t Shown(ScreenButton& button) {
    // Cleared first, so a frame left from an earlier call can't pass for one drawn now. The pixel
    // looked at lies one in from the button's own corner, not from a mover's position.
    target.Fill(nullptr, 0);
    EXPECT_EQ(button.OnFrame(&target, 0), result::kOk);
    return FrameAt(button.left + 1, button.top + 1);
  }
  int32_t FrameAt(int32_t x, int32_t y) const {
    // Pitch is counted in 16-bit pixels here. The four colours stay distinct in 565, and black
    // matches none of them, which gives -1 for an undrawn place.
    const uint16_t pixel = target.Pixels()[y * target.Pitch() + x];
    for (int32_t f = 0; f < 4; ++f) {
      if (pixel == KitColourTo565(kFrameColours[f] & 0xFFFFFFu)) {
        return f;
      }
    }
    return -1;
  }
  // Counts the pixels of one row that aren't black; no frame colour is black, so this is the
  // visible width of the button there.
  int32_t DrawnColumns(int32_t row) const {
    int32_t n = 0;
    for (int32_t x = 0; x < target.Width(); ++x) {
      n += target.Pixels()[row * target.Pitch() + x] != 0 ? 1 : 0;
    }
    return n;
  }

  ClickCounter counter;
  CGapiSurface target{library()};
};

TEST_F(ButtonTest, LoadImageSizesTheButtonToOneFrame) {
  const auto button = MakeButton(3, false);
  EXPECT_EQ(button->width, kFrameWidth);
  EXPECT_EQ(button->height, kFrameHeight);
  // The right edge is left plus width, 50 + 20, and the bottom 60 + 10; SetPosition has to carry
  // both along with the corner.
  EXPECT_EQ(button->right, 70);
  EXPECT_EQ(button->bottom, 70);
  button->SetPosition(10, 20);
  EXPECT_EQ(button->right, 30);
  EXPECT_EQ(button->bottom, 30);
}

TEST_F(ButtonTest, ThreeFrameLifeCycle) {
  const auto button = MakeButton(3, false);
  EXPECT_EQ(Shown(*button), 0);
  EXPECT_EQ(button->OnStylusDown(55, 65), 0);
  EXPECT_EQ(Shown(*button), 1);
  // A drag is reported through OnStylusDown as well, with the new point, so this call both presses
  // and releases the look. It returns 0 in each case; only a release that clicks returns 1.
  EXPECT_EQ(button->OnStylusDown(100, 65), 0);  // dragged out
  EXPECT_EQ(Shown(*button), 0);
  EXPECT_EQ(button->OnStylusDown(60, 62), 0);  // and back
  EXPECT_EQ(Shown(*button), 1);
  // The headless clock moves only by AdvanceTime, so the time read here is the very time the
  // release sees.
  const uint32_t releasedAt = device().TickCount();
  EXPECT_EQ(button->OnStylusUp(60, 62), 1);
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(button->clickTime, releasedAt);
  EXPECT_EQ(Shown(*button), 2);
  device().AdvanceTime(300);
  EXPECT_EQ(Shown(*button), 2);  // not yet past 300 ms
  device().AdvanceTime(1);
  EXPECT_EQ(Shown(*button), 2);  // the frame that ends the click still shows it
  // The click ends inside OnFrame, after the drawing, so the state is idle already although the
  // frame just shown was the clicked one. Without drawn frames the state would stay clicked.
  EXPECT_EQ(button->state, ButtonIdle);
  EXPECT_EQ(Shown(*button), 0);
  EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonTest, TheRectangleIsClosedOnAllSides) {
  // The picture covers columns 50 to 69 and rows 60 to 69, but the stylus also hits at 70, 70, one
  // past it on both axes.
  const auto button = MakeButton(3, false);  // 50..70 x 60..70
  struct Case {
    int32_t x, y;
    bool inside;
  };
  for (const Case& c : {Case{50, 60, true}, Case{70, 70, true}, Case{71, 65, false}, Case{49, 65, false},
                        Case{60, 71, false}, Case{60, 59, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // The cases share one button and the clock stands still, so the third begins in the clicked
    // state the second left; a press outside must bring it back to idle.
    button->OnStylusDown(c.x, c.y);
    EXPECT_EQ(button->state, c.inside ? ButtonPressed : ButtonIdle);
    EXPECT_EQ(button->OnStylusUp(c.x, c.y), c.inside ? 1 : 0);
  }
  EXPECT_EQ(counter.clicks, 2);
}

TEST_F(ButtonTest, ReleaseOutsideNeitherClicksNorClearsThePress) {
  const auto button = MakeButton(3, false);
  button->OnStylusDown(55, 65);
  EXPECT_EQ(button->OnStylusUp(200, 200), 0);
  EXPECT_EQ(counter.clicks, 0);
  // Only a stylus report outside, as during a drag, clears the press; a release that comes without
  // one leaves it as it was.
  EXPECT_EQ(button->state, ButtonPressed);
}

TEST_F(ButtonTest, StatesByFrameCount) {
  struct Case {
    int32_t frames;
    bool pressedFirst;
    int32_t idleFrame, pressedFrame;
    int32_t stateAfterClick, frameAfterClick;
  };
  const Case cases[] = {
      {1, false, 0, 0, ButtonIdle, 0},     // never changes state, still clicks
      {2, false, 0, 1, ButtonPressed, 1},  // keeps the pressed look after the click
      {2, true, 1, 0, ButtonPressed, 0},   // frame 0 is the pressed look
      {4, false, 0, 1, ButtonClicked, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, pressedFirst " << c.pressedFirst);
    // The counter belongs to the fixture and would otherwise carry the clicks of the earlier
    // cases.
    counter.clicks = 0;
    const auto button = MakeButton(c.frames, c.pressedFirst);
    EXPECT_EQ(Shown(*button), c.idleFrame);
    button->OnStylusDown(55, 65);
    EXPECT_EQ(Shown(*button), c.pressedFrame);
    EXPECT_EQ(button->OnStylusUp(55, 65), 1);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(button->state, c.stateAfterClick);
    // Well past the 300 ms of a click. The frame is then drawn twice because the first one after a
    // timeout would still show the clicked look, and only the second would give a change away.
    device().AdvanceTime(1000);
    EXPECT_EQ(Shown(*button), c.frameAfterClick);
    EXPECT_EQ(Shown(*button), c.frameAfterClick);  // nothing times out but a 3-frame click
    // Entering the screen is what clears a kept pressed or clicked look.
    button->OnEnter();
    EXPECT_EQ(button->state, ButtonIdle);
  }
}

TEST_F(ButtonTest, SetStateTakesOnlyFramesOfTheImage) {
  const auto button = MakeButton(3, false);
  button->SetState(2);
  EXPECT_EQ(button->state, 2);
  // Three frames allow the states 0 to 2; a state beyond them is ignored and the old one kept.
  button->SetState(3);
  EXPECT_EQ(button->state, 2);
}

TEST_F(ButtonTest, FocusShowsTheNextFrameOnSmartphonesOnly) {
  const auto button = MakeButton(4, false);
  button->focused = true;
  EXPECT_EQ(Shown(*button), 0);
  device().SetPlatformType(L"SmartPhone");
  // On a smartphone a focused button shows the frame after its state's own: state 0 shows frame 1
  // and state 2 shows frame 3.
  EXPECT_EQ(Shown(*button), 1);
  button->SetState(2);
  EXPECT_EQ(Shown(*button), 3);
  // State 3 is valid with four frames, but focus asks for frame 4, which the strip doesn't have.
  button->SetState(3);
  EXPECT_EQ(Shown(*button), -1);  // past the last frame: nothing drawn
}

TEST_F(ButtonTest, DrawnClippedToTheTarget) {
  struct Case {
    int32_t x, y;
    int32_t columns;  // drawn on the button's rows
    int32_t row;
  };
  // The first four cases cross one edge each: at x 230 there are 240 - 230 = 10 columns left, at x
  // -5 there are 15. The last four lie wholly outside, with y -10 as the closest, since its last
  // row is -1. Each draw must still return kOk.
  const Case cases[] = {{230, 100, 10, 105}, {-5, 100, 15, 105}, {100, 315, 20, 319}, {100, -4, 20, 0},
                        {300, 100, 0, 105},  {-25, 100, 0, 105}, {100, 330, 0, 319},  {100, -10, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const auto button = MakeButton(3, false, c.x, c.y);
    target.Fill(nullptr, 0);
    EXPECT_EQ(button->OnFrame(&target, 0), result::kOk);
    EXPECT_EQ(DrawnColumns(c.row), c.columns);
  }
  // Clipped at the top, the rows shown are the frame's lower rows, not the frame above.
  const auto button = MakeButton(3, false, 100, -4);
  // State 1 makes a wrong source row visible: with the top at -4, rows 0 to 5 of the target come
  // from rows 14 to 19 of the strip, and row 6 is already below the button.
  button->SetState(1);
  target.Fill(nullptr, 0);
  button->OnFrame(&target, 0);
  EXPECT_EQ(FrameAt(101, 0), 1);
  EXPECT_EQ(FrameAt(101, 5), 1);
  EXPECT_EQ(FrameAt(101, 6), -1);
}

TEST_F(ButtonTest, SwitchTogglesOnReleaseAndSetOnIsSilent) {
  ScreenSwitch toggle(50, 60);
  ASSERT_EQ(toggle.LoadImage(L"menu\\strip4.png"), result::kOk);
  toggle.toggled.connect(&counter, &ClickCounter::Toggled);
  toggle.clicked.connect(&counter, &ClickCounter::Clicked);
  // The strip holds off, off and pressed, on, on and pressed, in that order, so the frame shown
  // tells both the setting and the press.
  EXPECT_EQ(Shown(toggle), 0);
  toggle.OnStylusDown(55, 65);
  EXPECT_EQ(Shown(toggle), 1);
  EXPECT_EQ(toggle.OnStylusUp(55, 65), 1);
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(Shown(toggle), 2);
  toggle.OnStylusDown(55, 65);
  EXPECT_EQ(Shown(toggle), 3);
  // Dragging out of a switch that is on goes back to frame 2, not to 0: the setting changes only
  // on a release inside.
  toggle.OnStylusDown(150, 65);
  EXPECT_EQ(Shown(toggle), 2);
  toggle.OnStylusDown(55, 65);
  EXPECT_EQ(toggle.OnStylusUp(55, 65), 1);
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(Shown(toggle), 0);
  EXPECT_EQ(counter.toggles, 2);
  // A switch answers a release with toggled alone, so a slot connected to clicked is never called.
  EXPECT_EQ(counter.clicks, 0);
  EXPECT_EQ(toggle.OnStylusUp(150, 65), 0);

  toggle.SetOn(true);
  EXPECT_EQ(toggle.state, 2);
  toggle.SetOn(false);
  EXPECT_EQ(toggle.state, 0);
  EXPECT_EQ(counter.toggles, 2);

  // Sets the two fields at odds, as when a screen is left during a press; OnEnter must take the
  // state from the setting.
  toggle.on = true;
  toggle.state = 1;
  toggle.OnEnter();
  EXPECT_EQ(toggle.state, 2);
}

TEST_F(ButtonTest, AMoverParksItsButtonUntilTheScreenEnters) {
  const auto button = MakeButton(3, false, 68, 100);
  ButtonMover mover(4, 0, 0);
  button->SetMover(&mover);
  EXPECT_EQ(mover.button, button.get());
  // Attaching puts the mover at the screen's lower right corner, 240, 320, where nothing of the
  // button is visible. No slide has begun, so entering counts as done even here.
  EXPECT_EQ(mover.x, 240);
  EXPECT_EQ(mover.y, 320);
  EXPECT_TRUE(button->IsEnterDone());
  target.Fill(nullptr, 0);
  button->OnFrame(&target, 0);
  for (int32_t row = 0; row < target.Height(); ++row) {
    ASSERT_EQ(DrawnColumns(row), 0) << row;
  }
  button->OnEnter();
  EXPECT_FALSE(button->IsEnterDone());
  int frames = 0;
  while (!button->IsEnterDone() && frames < 100) {
    button->OnFrame(&target, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 14);  // thirteen drawn positions, then at rest
  // Shown looks beside the button's own corner, so frame 0 appearing there proves that the mover
  // ended exactly on the button's place.
  EXPECT_EQ(Shown(*button), 0);
}

}  // namespace
