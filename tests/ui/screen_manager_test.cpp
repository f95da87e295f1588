// The screen manager: the leave, dissolve and enter sequence call by call, input gating, quitting.
#include "ui/screen_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/debug_trace.h"
#include "platform/host/host.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"
#include "ui/screen_owner.h"

namespace {

// An owner that only counts quit requests, with a kit library of its own.
class QuitCountingApp final : public ScreenOwner {
 public:
  // Counts without stopping anything, so a test can go on calling frames and see whether the
  // request is repeated.
  HRESULT RequestQuit() override {
    ++quits;
    return result::kOk;
  }
  CGapiLib* Library() { return &library; }
  bool QuitRequested() const { return quits > 0; }

  CGapiLib library;
  int quits = 0;
};

// A screen of one solid colour whose animations end when the test says so.
class SolidScreen : public Screen {
 public:
  explicit SolidScreen(uint32_t colourIn) : colour(colourIn) {}

  // The background covers the whole screen in one colour, so a single pixel is enough to tell
  // which screen, or what blend of two, is on the display.
  void LoadResources() override {
    ++loads;
    const host::Host& device = host::CurrentHost();
    background.CreateBlank(device.ScreenWidth(), device.ScreenHeight(), -1, -1);
    background.Fill(nullptr, colour);
  }
  HRESULT OnFrame(CGapiSurface* target, uint32_t flags) override {
    // The target is noted because during a dissolve one screen is drawn on the display and the
    // other into the manager's off-screen surface; the pointer tells them apart.
    drawnOn.push_back(target);
    return Screen::OnFrame(target, flags);
  }
  // The input handlers count and do not call the base. OnKeyUp is not overridden, so the four
  // events of PokeAll add 3 to inputs, not 4.
  HRESULT OnKeyDown(uint32_t, const KeyList&) override {
    ++inputs;
    return result::kOk;
  }
  int32_t OnStylusDown(int32_t, int32_t) override {
    ++inputs;
    return 0;
  }
  int32_t OnStylusUp(int32_t, int32_t) override {
    ++inputs;
    return 0;
  }
  void OnEnter() override {
    ++enters;
    Screen::OnEnter();
  }
  void OnLeave() override {
    ++leaves;
    Screen::OnLeave();
  }
  // These answers come from plain flags, so a test can hold the manager in Entering or Leaving for
  // as many frames as it likes. Both start true, which lets a change run through without waiting.
  bool IsEnterDone() override { return enterDone; }
  bool IsLeaveDone() override { return leaveDone; }

  uint32_t colour;
  bool enterDone = true;
  bool leaveDone = true;
  int loads = 0;
  int inputs = 0;
  int enters = 0;
  int leaves = 0;
  std::vector<CGapiSurface*> drawnOn;
};

constexpr uint32_t kWhiteColour = 0xFFFFFF;

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previousHook = host::SetTraceHook([this](const std::wstring& line) { trace.push_back(line); });
    // Screens are added before LoadResources, which reaches only the children the manager already
    // has.
    manager.AddScreen(&a);
    manager.AddScreen(&b);
    manager.AddScreen(&c);
    manager.LoadResources();
    const host::Host& device = host::CurrentHost();
    ASSERT_EQ(display.CreateSurface(kCreateClearToBlack, device.ScreenWidth(), device.ScreenHeight()), result::kOk);
  }
  void TearDown() override { host::SetTraceHook(previousHook); }

  HRESULT Frame() { return manager.OnFrame(&display, 0); }

  // Shows a at rest, with its input on.
  void ShowA() {
    // With nothing shown before, GoTo starts at Entering, and one frame is enough to finish
    // because enterDone is true. The frame targets and trace lines of this start are then cleared,
    // so a test sees only its own; a.enters stays at 1.
    manager.GoTo(&a);
    Frame();
    ASSERT_EQ(manager.transition, ScreenManager::Idle);
    ASSERT_TRUE(a.inputEnabled);
    a.drawnOn.clear();
    trace.clear();
  }

  // Every kind of input, once, through the manager.
  void PokeAll() {
    const KeyList keys;
    manager.OnKeyDown(1, keys);
    manager.OnKeyUp(1, keys);
    manager.OnStylusDown(10, 10);
    manager.OnStylusUp(10, 10);
  }

  std::wstring Line(const wchar_t* format, const Screen* screen) const {
    wchar_t text[64];
    // The address is cut to an unsigned value to match %08x, so on a 64-bit build only its low
    // half is compared. The longest format used here gives 30 characters, well within the 64 of
    // the buffer.
    std::swprintf(text, 64, format, static_cast<unsigned>(reinterpret_cast<uintptr_t>(screen)));
    return text;
  }

  // The pixel at column 5, row 5. Pitch is used as a count of 16-bit pixels, not bytes.
  uint16_t Pixel() const { return display.Pixels()[5 * display.Pitch() + 5]; }

  host::TraceHook previousHook;
  std::vector<std::wstring> trace;
  // Declared before the manager and the display, since both are built with this application's
  // library and must not outlive it.
  QuitCountingApp app;
  ScreenManager manager{&app, app.Library()};
  // Black for a and white for b make a dissolve between them rise or fall steadily in brightness,
  // so the tests can compare raw 565 values with greater and less than.
  SolidScreen a{0x000000};
  SolidScreen b{kWhiteColour};
  SolidScreen c{0x0000FF};
  CGapiSurface display{app.Library()};
};

TEST_F(ManagerTest, AddScreenAndLoadResources) {
  EXPECT_EQ(sharedKitLibrary, app.Library());
  EXPECT_EQ(manager.children, (std::vector<ScreenElement*>{&a, &b, &c}));
  for (const SolidScreen* s : {&a, &b, &c}) {
    EXPECT_EQ(s->manager, &manager);
    EXPECT_FALSE(s->active);
    EXPECT_FALSE(s->inputEnabled);
    EXPECT_EQ(s->loads, 1);
  }
  EXPECT_EQ(manager.offscreen->Width(), host::CurrentHost().ScreenWidth());
  EXPECT_EQ(manager.offscreen->Height(), host::CurrentHost().ScreenHeight());
  EXPECT_EQ(manager.transition, ScreenManager::Idle);
  EXPECT_EQ(Frame(), result::kOk);  // nothing current: nothing drawn
  EXPECT_TRUE(a.drawnOn.empty());
}

// With no current screen there is nothing to leave or blend, so a is active and entered within
// GoTo itself and is drawn straight to the display. Input waits for the first frame that finds
// enterDone true, however many frames come before it.
TEST_F(ManagerTest, TheFirstScreenEntersAtOnceAndGetsInputWhenEntered) {
  a.enterDone = false;
  manager.GoTo(&a);
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.enters, 1);
  EXPECT_EQ(manager.transition, ScreenManager::Entering);
  EXPECT_EQ(trace, (std::vector<std::wstring>{Line(L"Starting with screen %08x\n", &a)}));
  for (int i = 0; i < 5; ++i) {
    Frame();
    PokeAll();
  }
  EXPECT_EQ(a.inputs, 0);
  EXPECT_EQ(a.drawnOn, std::vector<CGapiSurface*>(5, &display));
  a.enterDone = true;
  Frame();
  EXPECT_TRUE(a.inputEnabled);
  EXPECT_EQ(manager.transition, ScreenManager::Idle);
  PokeAll();
  EXPECT_EQ(a.inputs, 3);
  EXPECT_EQ(trace.back(), Line(L"Started %08x\n", &a));
}

TEST_F(ManagerTest, ChangeOfScreenCallByCall) {
  ShowA();
  // GoTo itself turns a's input off and calls its OnLeave; neither waits for a frame.
  manager.GoTo(&b);
  EXPECT_FALSE(a.inputEnabled);
  EXPECT_EQ(a.leaves, 1);

  // Call 1: a has left; b is made active and a is drawn.
  Frame();
  EXPECT_EQ(manager.transition, ScreenManager::Dissolving);
  EXPECT_TRUE(b.active);
  EXPECT_EQ(manager.current, &b);
  EXPECT_EQ(a.drawnOn, std::vector<CGapiSurface*>{&display});
  EXPECT_TRUE(b.drawnOn.empty());
  EXPECT_EQ(Pixel(), KitColourTo565(0x000000));

  // Calls 2 to 12: a on the display, b into the off-screen surface, blended at 0, 25, ... 250.
  uint16_t previous = 0;
  for (int call = 2; call <= 12; ++call) {
    SCOPED_TRACE(call);
    a.drawnOn.clear();
    b.drawnOn.clear();
    EXPECT_EQ(manager.opacity, (call - 2) * 25);
    Frame();
    EXPECT_EQ(manager.transition, ScreenManager::Dissolving);
    EXPECT_EQ(a.drawnOn, std::vector<CGapiSurface*>{&display});
    EXPECT_EQ(b.drawnOn, std::vector<CGapiSurface*>{manager.offscreen.get()});
    EXPECT_EQ(b.enters, 0);
    // Input is sent on every blended frame, and the zero total checked after call 13 shows that
    // neither screen received it.
    PokeAll();
    // Black under white: each blended frame is lighter, the first shows nothing of b and the last
    // is still not b at full strength.
    if (call == 2) {
      EXPECT_EQ(Pixel(), 0);
    } else {
      EXPECT_GT(Pixel(), previous);
    }
    EXPECT_NE(Pixel(), KitColourTo565(kWhiteColour));
    previous = Pixel();
  }

  // Call 13: a is put away, b enters and is drawn alone.
  a.drawnOn.clear();
  b.drawnOn.clear();
  Frame();
  EXPECT_FALSE(a.active);
  EXPECT_EQ(b.enters, 1);
  EXPECT_EQ(manager.transition, ScreenManager::Entering);
  EXPECT_TRUE(a.drawnOn.empty());
  EXPECT_EQ(b.drawnOn, std::vector<CGapiSurface*>{&display});
  EXPECT_EQ(Pixel(), KitColourTo565(kWhiteColour));
  PokeAll();
  EXPECT_EQ(a.inputs + b.inputs, 0);

  // Call 14: b's entering is done and its input comes on.
  Frame();
  EXPECT_TRUE(b.inputEnabled);
  EXPECT_EQ(manager.transition, ScreenManager::Idle);
  PokeAll();
  EXPECT_EQ(a.inputs, 0);
  EXPECT_EQ(b.inputs, 3);
  EXPECT_EQ(trace, (std::vector<std::wstring>{Line(L"Going to screen %08x\n", &b), Line(L"Stopped %08x\n", &a),
                                              Line(L"Dissolved to %08x\n", &b), Line(L"Started %08x\n", &b)}));
}

// The manager sets no time limit on leaving: while IsLeaveDone is false it keeps drawing the old
// screen, holds back the new one and passes input to neither.
TEST_F(ManagerTest, AScreenThatNeverFinishesLeavingHoldsTheManager) {
  ShowA();
  a.leaveDone = false;
  manager.GoTo(&b);
  for (int i = 0; i < 100; ++i) {
    Frame();
    PokeAll();
  }
  EXPECT_EQ(manager.transition, ScreenManager::Leaving);
  EXPECT_EQ(a.drawnOn, std::vector<CGapiSurface*>(100, &display));
  EXPECT_FALSE(b.active);
  EXPECT_TRUE(b.drawnOn.empty());
  EXPECT_EQ(a.inputs + b.inputs, 0);
}

TEST_F(ManagerTest, ASecondGoToBeforeLeavingEndsReplacesTheTarget) {
  ShowA();
  a.leaveDone = false;
  manager.GoTo(&b);
  Frame();
  manager.GoTo(&c);
  // Each GoTo calls OnLeave on the current screen again, even when it is already leaving, so a
  // screen's OnLeave must bear being repeated.
  EXPECT_EQ(a.leaves, 2);
  EXPECT_EQ(manager.pendingNext, &c);
  a.leaveDone = true;
  // A full change takes 14 frames: 1 to end the leaving, 11 blended, 1 to enter and 1 to turn
  // input on.
  for (int i = 0; i < 14; ++i) {
    Frame();
  }
  EXPECT_EQ(manager.current, &c);
  EXPECT_TRUE(c.inputEnabled);
  EXPECT_FALSE(b.active);
  EXPECT_TRUE(b.drawnOn.empty());
  EXPECT_EQ(b.enters, 0);
}

TEST_F(ManagerTest, GoToDuringTheDissolveLeavesTheNewScreen) {
  ShowA();
  manager.GoTo(&b);
  Frame();
  Frame();
  // Two frames in, b is already current although it has not entered, so b is the screen told to
  // leave. The change to c then runs its full 14 frames from the start.
  manager.GoTo(&c);
  EXPECT_EQ(b.leaves, 1);
  EXPECT_EQ(manager.leaving, &b);
  for (int i = 0; i < 14; ++i) {
    Frame();
  }
  EXPECT_EQ(manager.current, &c);
  EXPECT_EQ(manager.transition, ScreenManager::Idle);
  EXPECT_FALSE(b.active);
}

// Going to no screen runs the same sequence as a change, with black in place of the next screen.
// Where call 13 would enter that screen, the manager asks the owner to quit and draws nothing.
TEST_F(ManagerTest, GoToNoneFadesToBlackAndAsksToQuit) {
  b.leaveDone = true;
  manager.GoTo(&b);
  Frame();
  manager.GoTo(nullptr);
  Frame();  // b has left
  uint16_t previous = KitColourTo565(kWhiteColour);
  for (int call = 2; call <= 12; ++call) {
    Frame();
    // Call 2 blends at opacity 0 and still shows plain white, equal to the starting value, so the
    // first strictly darker frame is call 3.
    if (call > 2) {
      EXPECT_LT(Pixel(), previous) << call;
    }
    previous = Pixel();
  }
  EXPECT_NE(Pixel(), 0);  // 250 is not yet full strength
  EXPECT_EQ(app.quits, 0);
  b.drawnOn.clear();
  Frame();
  EXPECT_EQ(app.quits, 1);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_TRUE(b.drawnOn.empty());
  EXPECT_FALSE(b.active);
  // The request repeats until the application stops.
  Frame();
  EXPECT_EQ(app.quits, 2);
}

// With no screen to fade from, the request is traced but starts no transition. The 20 frames
// outlast a full change of 14, so a late quit request would show up.
TEST_F(ManagerTest, GoToNoneWithNothingShownDoesNothing) {
  manager.GoTo(nullptr);
  EXPECT_EQ(manager.transition, ScreenManager::Idle);
  EXPECT_EQ(trace.size(), 1u);
  for (int i = 0; i < 20; ++i) {
    Frame();
  }
  EXPECT_EQ(app.quits, 0);
  EXPECT_EQ(manager.current, nullptr);
}

// Here the screen being left is also the one being entered. Call 13 puts the old screen away, and
// this checks that a still ends active, with its input on.
TEST_F(ManagerTest, GoingToTheShownScreenKeepsItDrawn) {
  ShowA();
  manager.GoTo(&a);
  for (int i = 0; i < 14; ++i) {
    Frame();
  }
  EXPECT_EQ(manager.current, &a);
  EXPECT_TRUE(a.active);
  EXPECT_TRUE(a.inputEnabled);
  EXPECT_EQ(manager.transition, ScreenManager::Idle);
}

// This stands outside the fixture because the fixture's manager lives until after the test body,
// too late to check what its destruction does to sharedKitLibrary. The inner block ends the
// manager while the application still exists.
TEST(ScreenManagerLibrary, ThePublishedLibraryEndsWithItsManager) {
  QuitCountingApp app;
  {
    ScreenManager manager(&app, app.Library());
    EXPECT_EQ(sharedKitLibrary, app.Library());
  }
  EXPECT_EQ(sharedKitLibrary, nullptr);
}

}  // namespace
