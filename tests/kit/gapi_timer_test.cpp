// Tests of the frame timer on the headless device's virtual clock.
#include "platform/kit/gapi_timer.h"

#include <gtest/gtest.h>

#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_lib.h"

namespace {

// The starting tick has to be in the config before the device is built, so a static function
// prepares it inside the initialiser list. The member order matters too: device and library must
// exist before scope and timer refer to them.
struct TimerFixture {
  explicit TimerFixture(uint32_t startTick = 1000) : device(Config(startTick)), scope(device) {}
  static host::HeadlessConfig Config(uint32_t startTick) {
    host::HeadlessConfig config;
    config.startTick = startTick;
    return config;
  }
  host::HeadlessHost device;
  host::ScopedHost scope;
  CGapiLib library;
  CGapiTimer timer{&library};
};

TEST(GapiTimerTest, RateZeroNeverWaits) {
  TimerFixture f;
  ASSERT_EQ(f.timer.Start(0), result::kOk);
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 1000u);
}

// Slot k is due at 1000 + k * 1000 / 24, cut to whole milliseconds: 1041 for the first, 2000 for
// the 24th and 2041 for the 25th. Adding a rounded 41 ms each time would reach just 1984 after 24
// slots.
TEST(GapiTimerTest, SlotsFollowTheRateWithoutDrift) {
  TimerFixture f;
  f.timer.Start(24);
  f.device.AdvanceTime(10);  // work done inside the first slot shortens its wait
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 1041u);
  for (int i = 2; i <= 24; ++i) {
    EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  }
  EXPECT_EQ(f.device.TickCount(), 2000u);  // 24 slots of 41.67 ms are exactly one second
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 2041u);
}

TEST(GapiTimerTest, AMissedSlotAnswersAtOnceAndRestartsTheScheduleFromNow) {
  TimerFixture f;
  f.timer.Start(10);
  f.device.AdvanceTime(100);  // exactly at the slot is not late
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 1100u);
  // The next slot was due at 1200 and the clock now reads 1230. The late answer does not wait, and
  // the following slot is counted from 1230, giving 1330 and not 1300.
  f.device.AdvanceTime(130);
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kKitFrameLate);
  EXPECT_EQ(f.device.TickCount(), 1230u);
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 1330u);
}

// Slots are 20 ms here, and the first one already crosses zero. A direct comparison of ticks would
// take 4 for earlier than 0xFFFFFFF0.
TEST(GapiTimerTest, TheScheduleSurvivesTheTickCountWrapping) {
  TimerFixture f(0xFFFFFFF0u);
  f.timer.Start(50);
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 0x00000004u);  // 0xFFFFFFF0 + 20 ms
  EXPECT_EQ(f.timer.WaitForNextFrame(), result::kOk);
  EXPECT_EQ(f.device.TickCount(), 0x00000018u);
}

}  // namespace
