// Tests of the display and the game keys on the headless device: the back buffer, the flip, lost
// surfaces, suspension and the key list.
#include "platform/kit/gapi_display.h"

#include <gtest/gtest.h>

#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_input.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"

namespace {

// Members are built in declaration order and destroyed in reverse, and the fixture leans on that:
// scope is built from device and display keeps the address of library, so each must come after
// what it refers to. Passing a config lets a test choose how the device answers before the display
// first meets it.
struct DisplayFixture {
  explicit DisplayFixture(host::HeadlessConfig config = {}) : device(config), scope(device) {}
  host::HeadlessHost device;
  host::ScopedHost scope;
  CGapiLib library;
  CGapiDisplay display{&library};
};

// Fixes the arguments these tests do not vary. The default depth of 0 is accepted as well as 16,
// as the tests that open without a depth show.
HRESULT Open(CGapiDisplay& display, int32_t width, int32_t height, int32_t bitsPerPixel = 0) {
  return display.OpenDisplay(0, 1, width, height, 0, 0, 0, bitsPerPixel);
}

TEST(GapiDisplayTest, FlipShowsTheBackBufferOnTheScreen) {
  DisplayFixture f;
  ASSERT_EQ(Open(f.display, 176, 220, 16), result::kOk);
  CGapiSurface* back = f.display.GetBackBuffer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 176);
  EXPECT_EQ(back->Height(), 220);
  EXPECT_EQ(back->Pixels()[0], 0u);  // a new display starts black
  // Pitch counts pixels, not bytes, so this is column 7 of row 5. The device is asked for the same
  // pixel as PixelAt(7, 5), with x first.
  back->Pixels()[5 * back->Pitch() + 7] = 0xF800;
  ASSERT_EQ(f.display.Flip(), result::kOk);
  EXPECT_EQ(f.device.FramesPresented(), 1u);
  EXPECT_EQ(f.device.LastFrameWidth(), 176);
  EXPECT_EQ(f.device.PixelAt(7, 5), 0xF800);

  // While suspended the display is the system's: nothing is shown.
  ASSERT_EQ(f.display.Suspend(), result::kOk);
  // A suspended flip still reports success, so the frame count is what tells that nothing was
  // shown.
  EXPECT_EQ(f.display.Flip(), result::kOk);
  EXPECT_EQ(f.device.FramesPresented(), 1u);
  ASSERT_EQ(f.display.Resume(), result::kOk);
  f.display.Flip();
  EXPECT_EQ(f.device.FramesPresented(), 2u);

  ASSERT_EQ(f.display.CloseDisplay(), result::kOk);
  EXPECT_FALSE(f.device.ScreenOpen());
  EXPECT_EQ(f.display.GetBackBuffer(), nullptr);
  // A closed display differs from a suspended one: here the flip fails.
  EXPECT_EQ(f.display.Flip(), result::kFail);
}

TEST(GapiDisplayTest, OpenFailuresGiveTheKitResultAndNoBackBuffer) {
  struct Case {
    // What the device is told to answer when the screen is opened. In the last row it is 0, so the
    // refusal there comes from the depth of 8 alone.
    HRESULT screen;
    int32_t bitsPerPixel;
    HRESULT expected;
  };
  const Case cases[] = {
      {result::kKitNo16BitDisplay, 0, result::kKitNo16BitDisplay},
      {result::kKitMissingDisplayDriver, 16, result::kKitMissingDisplayDriver},
      {0, 8, result::kKitNo16BitDisplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitsPerPixel);
    host::HeadlessConfig config;
    config.openScreenResult = c.screen;
    DisplayFixture f(config);
    EXPECT_EQ(Open(f.display, 240, 320, c.bitsPerPixel), c.expected);
    EXPECT_EQ(f.display.GetBackBuffer(), nullptr);
    EXPECT_FALSE(f.device.ScreenOpen());
  }
}

TEST(GapiDisplayTest, LostSurfacesStayReportedUntilRestored) {
  DisplayFixture f;
  ASSERT_EQ(Open(f.display, 240, 320), result::kOk);
  EXPECT_EQ(f.display.CheckSurfacesLost(), result::kOk);
  f.device.LoseSurfaces();
  EXPECT_EQ(f.display.CheckSurfacesLost(), result::kKitSurfacesLost);
  // Asked a second time because the question itself must not clear the loss; RestoreSurfaces does
  // that.
  EXPECT_EQ(f.display.CheckSurfacesLost(), result::kKitSurfacesLost);
  ASSERT_EQ(f.display.RestoreSurfaces(), result::kOk);
  EXPECT_EQ(f.display.CheckSurfacesLost(), result::kOk);
}

TEST(GapiDisplayTest, OnlyTheDevicesOwnOrientationCanBeSet) {
  DisplayFixture f;
  EXPECT_EQ(f.display.SetDisplayMode(0), result::kOk);
  EXPECT_EQ(f.display.SetDisplayMode(1), result::kOk);
  EXPECT_EQ(f.display.SetDisplayMode(2), result::kInvalidArgument);
}

TEST(GapiInputTest, TheKeyListHoldsTheDevicesGameKeysAndOpeningCanBeRefused) {
  host::HeadlessConfig config;
  // Refuses the opening of the keys. The list is still expected to be filled, since it is read
  // before Open is called.
  config.keysOpen = false;
  host::HeadlessHost device(config);
  host::ScopedHost scope(device);
  CGapiLib library;
  CGapiInput input(&library);
  KeyList keys;
  ASSERT_EQ(input.GetKeyList(keys), result::kOk);
  const host::GameKeyCodes codes = device.GameKeys();
  // The position in GameKeyCodes carries the meaning: up, down, left, right, start, then the three
  // actions.
  EXPECT_EQ(keys.up, codes[0]);
  EXPECT_EQ(keys.down, codes[1]);
  EXPECT_EQ(keys.left, codes[2]);
  EXPECT_EQ(keys.right, codes[3]);
  EXPECT_EQ(keys.start, codes[4]);
  EXPECT_EQ(keys.action1, codes[5]);
  EXPECT_EQ(keys.action2, codes[6]);
  EXPECT_EQ(keys.action3, codes[7]);
  EXPECT_TRUE(result::Failed(input.Open()));
}

}  // namespace
