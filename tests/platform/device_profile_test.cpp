// Tests of the device profile: the Smartphone test and the choice of artwork size.
#include "platform/device_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/headless/headless_host.h"

namespace {

// These tests check how a screen size selects a profile, how that profile ends up in artwork file
// names, and which platform name counts as a Smartphone. The first passes sizes straight to
// ProfileFor; the others set up a headless device, make it current through ScopedHost and change
// it between calls.
TEST(DeviceProfileTest, ProfileFollowsTheScreenSize) {
  struct Case {
    int32_t w, h;
    ScreenProfile expected;
  };
  // Five sizes match exactly, and any other listed here falls to k320x320, whether larger, smaller
  // or empty. 220 x 176 shows that a turned screen is not matched to 176 x 220.
  const Case cases[] = {
      {240, 320, ScreenProfile::k240x320}, {240, 240, ScreenProfile::k240x240}, {320, 240, ScreenProfile::k320x240},
      {176, 220, ScreenProfile::k176x220}, {320, 320, ScreenProfile::k320x320}, {240, 300, ScreenProfile::k320x320},
      {480, 640, ScreenProfile::k320x320}, {176, 240, ScreenProfile::k320x320}, {320, 480, ScreenProfile::k320x320},
      {220, 176, ScreenProfile::k320x320}, {0, 0, ScreenProfile::k320x320},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileFor(c.w, c.h), c.expected) << c.w << " x " << c.h;
  }
}

TEST(DeviceProfileTest, FileNamesUseTheProfileOfTheScreenNow) {
  host::HeadlessHost device;
  host::ScopedHost scope(device);
  device.SetScreenSize(240, 300);
  // 240 x 300 has no profile of its own, so the name carries the fallback's size and not the
  // screen's.
  EXPECT_EQ(ProfileFileName(L"menu\\menuback", L".jpg"), L"menu\\menuback320x320.jpg");
  // Turning the device changes the answer at once.
  device.SetScreenSize(320, 240);
  EXPECT_EQ(ProfileFileName(L"game\\background", L".jpg"), L"game\\background320x240.jpg");
  device.SetScreenSize(176, 220);
  EXPECT_EQ(ProfileFileName(L"menu\\intro", L".jpg"), L"menu\\intro176x220.jpg");
  device.SetScreenSize(240, 240);
  EXPECT_STREQ(ProfileName(CurrentProfile()), L"240x240");
  device.SetScreenSize(240, 320);
  EXPECT_STREQ(ProfileName(CurrentProfile()), L"240x320");
}

TEST(DeviceProfileTest, OnlyTheExactSmartPhoneNameIsASmartphone) {
  host::HeadlessHost device;
  host::ScopedHost scope(device);
  struct Case {
    const wchar_t* type;
    bool queryFails;
    bool expected;
  };
  // Case and a trailing space both matter, and a failed query gives false even with the right
  // name.
  const Case cases[] = {
      {L"SmartPhone", false, true}, {L"Smartphone", false, false},  {L"SMARTPHONE", false, false},
      {L"PocketPC", false, false},  {L"SmartPhone ", false, false}, {L"", false, false},
      {L"SmartPhone", true, false},
  };
  for (const Case& c : cases) {
    device.SetPlatformType(c.type, c.queryFails);
    // The length is printed because it tells "SmartPhone" (10) from the same name with a space
    // (11).
    EXPECT_EQ(IsSmartphone(), c.expected) << std::wstring(c.type).size() << (c.queryFails ? " failing" : "");
  }
}

}  // namespace
