// Tests of the desktop audio output: the silent stream drains by its clock at the real-time pace,
// and SDL's (dummy) device drains what is queued.
#include "platform/host/desktop/sdl_audio_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

TEST(SdlAudioStreamTest, WithoutADeviceTheQueueDrainsInSilenceAtTheRealTimePace) {
  uint64_t now = 5000;
  host::SdlAudioStream stream(false, [&] { return now; });
  EXPECT_FALSE(stream.Audible());
  const std::vector<uint8_t> tenth(8820);  // 100 ms of 22050 Hz 16-bit stereo
  stream.Queue(tenth.data(), static_cast<uint32_t>(tenth.size()));
  EXPECT_EQ(stream.QueuedBytes(), 8820u);
  now += 50;
  EXPECT_EQ(stream.QueuedBytes(), 4412u);  // 1102 whole frames played; the half frame is kept for later
  now += 1;
  EXPECT_EQ(stream.QueuedBytes(), 4324u);  // 22.05 frames more and the half carried over: 22 played
  now += 1000;
  EXPECT_EQ(stream.QueuedBytes(), 0u);

  // Time that passes with nothing queued is no credit for what comes later.
  now += 10000;
  stream.Queue(tenth.data(), 400);
  EXPECT_EQ(stream.QueuedBytes(), 400u);
}

TEST(SdlAudioStreamTest, TheDeviceDrainsWhatIsQueued) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // never the machine's loudspeakers, unless asked for
  host::SdlAudioStream stream;
  if (!stream.Audible()) {
    GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  }
  const std::vector<uint8_t> quarter(22050);  // 250 ms
  stream.Queue(quarter.data(), static_cast<uint32_t>(quarter.size()));
  EXPECT_LE(stream.QueuedBytes(), 22050u);
  // The device plays in real time; this only waits for it, with room to spare on a busy machine.
  for (int i = 0; i < 200 && stream.QueuedBytes() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(stream.QueuedBytes(), 0u);
}

}  // namespace
