// SdlAudioStream: the device's audio output on SDL's audio device, or a silent stream that drains
// at real-time pace when there is no device.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

class SdlAudioStream final : public AudioStream {
 public:
  // Milliseconds of a steady clock; the silent stream drains by it.
  using Clock = std::function<uint64_t()>;

  // Opens SDL's default audio device at 22050 Hz, 16-bit stereo (SDL converts where the device
  // differs), on the driver SDL_AUDIODRIVER names, else on the first of SDL's drivers that opens
  // one: so a machine with no sound card gets one line of ours, not the sound library's noise. Without a device, or
  // with openDevice false, the stream drains in silence by clock (the steady clock when none is given).
  explicit SdlAudioStream(bool openDevice = true, Clock clock = {});
  ~SdlAudioStream() override;
  SdlAudioStream(const SdlAudioStream&) = delete;
  SdlAudioStream& operator=(const SdlAudioStream&) = delete;

  void Queue(const void* bytes, uint32_t count) override;
  uint32_t QueuedBytes() override;
  bool Audible() const override { return device_ != 0; }
  bool RefillsItself() const override;
  // SDL's callback takes a block at a time: the answer is when the block that takes them is due.
  uint32_t MillisecondsUntilTaken(uint32_t bytes) override;
  void SetRefill(void (*refill)()) override { refill_ = refill; }

 private:
  static void Callback(void* self, uint8_t* out, int length);
  void Play(uint8_t* out, size_t length);
  void Consume(size_t bytes);  // mutex held
  void DrainSilently();        // mutex held
  // The audio system on that driver and its default device; false (and nothing held) when not.
  bool Open(const char* driver);

  std::mutex mutex_;
  std::vector<uint8_t> queue_;
  size_t readPosition_ = 0;
  uint32_t device_ = 0;
  bool audioSubsystem_ = false;
  std::string lastError_;
  Clock clock_;
  uint64_t lastDrain_ = 0;
  uint64_t drainRemainder_ = 0;  // in frame-milliseconds, so no fraction of a frame is lost
  void (*refill_)() = nullptr;
  uint64_t lastBlockTime_ = 0;  // by clock_, when the callback last took a block
  size_t blockBytes_ = 0;       // how much it asks for each time
};

}  // namespace host
