// SdlAudioStream: a byte queue that SDL's audio thread drains, or the clock drains in silence.
#include "platform/host/desktop/sdl_audio_stream.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/desktop/device_system.h"

namespace host {
namespace {

uint64_t SteadyMilliseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SaySilentOnce(const char* why) {
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr, "tessarock: no audio device (%s); the game runs silently\n", why);
  }
}

// ALSA without a sound card fills the terminal with its own complaints before it fails (so does
// sndio, which falls back to ALSA); with no PCM device node there is nothing for them to find.
bool AlsaHasDevices() {
  DIR* const folder = opendir("/dev/snd");
  if (folder == nullptr) {
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(folder)) {
    if (std::strncmp(entry->d_name, "pcmC", 4) == 0) {
      found = true;
      break;
    }
  }
  closedir(folder);
  return found;
}

// The drivers worth a try, in SDL's own order: a sound server first, then the kernel's devices;
// never the ones that write a file or play nothing.
std::vector<std::string> AudioDrivers() {
  std::vector<std::string> drivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "disk" || name == "dummy" || ((name == "alsa" || name == "sndio") && !AlsaHasDevices())) {
      continue;
    }
    drivers.push_back(name);
  }
  return drivers;
}

}  // namespace

SdlAudioStream::SdlAudioStream(bool openDevice, Clock clock) : clock_(clock ? std::move(clock) : SteadyMilliseconds) {
  lastDrain_ = clock_();
  if (!openDevice) {
    return;
  }
  SDL_SetMainReady();
  const char* const asked = std::getenv("SDL_AUDIODRIVER");
  if (asked != nullptr && asked[0] != '\0') {
    Open(asked);  // the run chose its driver (the tests choose SDL's stand-in)
    if (device_ == 0) {
      SaySilentOnce(lastError_.c_str());
    }
    return;
  }
  for (const std::string& driver : AudioDrivers()) {
    if (Open(driver.c_str())) {
      return;
    }
  }
  SaySilentOnce("no sound server or sound card answered");
}

bool SdlAudioStream::Open(const char* driver) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    lastError_ = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = static_cast<int>(kSampleRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioStream::Callback;
  want.userdata = this;
  SDL_AudioSpec have;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    lastError_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  audioSubsystem_ = true;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudioStream::~SdlAudioStream() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    device_ = 0;
  }
  if (audioSubsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

uint32_t SdlAudioStream::MillisecondsUntilTaken(uint32_t bytes) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (device_ == 0 || blockBytes_ == 0) {
    return AudioStream::MillisecondsUntilTaken(bytes);
  }
  // Waking before the block that takes them would only find them still queued, again and again.
  const uint64_t blocks = (uint64_t{bytes} + blockBytes_ - 1) / blockBytes_;
  const uint64_t blockMilliseconds = uint64_t{blockBytes_} * 1000 / (uint64_t{kSampleRate} * kBytesPerFrame);
  const uint64_t due = lastBlockTime_ + blocks * blockMilliseconds + 1;
  const uint64_t now = clock_();
  return due > now ? static_cast<uint32_t>(due - now) : 1;
}

bool SdlAudioStream::RefillsItself() const { return device_ != 0 && device_system::AudioPlaysOnGameThread(); }

void SdlAudioStream::Callback(void* self, uint8_t* out, int length) {
  auto* const stream = static_cast<SdlAudioStream*>(self);
  stream->Play(out, static_cast<size_t>(std::max(length, 0)));
  // Only where this runs on the game's thread (outside the lock, which the refill takes again).
  if (device_system::AudioPlaysOnGameThread() && stream->refill_ != nullptr) {
    stream->refill_();
  }
}

void SdlAudioStream::Play(uint8_t* out, size_t length) {
  const std::lock_guard<std::mutex> lock(mutex_);
  lastBlockTime_ = clock_();
  blockBytes_ = length;
  const size_t available = queue_.size() - readPosition_;
  const size_t n = std::min(available, length);
  if (n > 0) {
    std::memcpy(out, queue_.data() + readPosition_, n);
  }
  // Whatever the game has not queued yet plays as silence.
  std::memset(out + n, 0, length - n);
  Consume(n);
}

void SdlAudioStream::Consume(size_t bytes) {
  readPosition_ += bytes;
  if (readPosition_ == queue_.size()) {
    queue_.clear();
    readPosition_ = 0;
  } else if (readPosition_ > queue_.size() / 2) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(readPosition_));
    readPosition_ = 0;
  }
}

void SdlAudioStream::DrainSilently() {
  if (device_ != 0) {
    return;
  }
  const uint64_t now = clock_();
  const uint64_t elapsed = now - lastDrain_;
  lastDrain_ = now;
  if (queue_.size() == readPosition_) {
    drainRemainder_ = 0;  // an idle stream builds up no credit
    return;
  }
  const uint64_t total = elapsed * kSampleRate + drainRemainder_;
  drainRemainder_ = total % 1000;
  const uint64_t bytes = total / 1000 * kBytesPerFrame;
  Consume(static_cast<size_t>(std::min<uint64_t>(bytes, queue_.size() - readPosition_)));
}

void SdlAudioStream::Queue(const void* bytes, uint32_t count) {
  if (bytes == nullptr || count == 0) {
    return;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  DrainSilently();
  const auto* begin = static_cast<const uint8_t*>(bytes);
  queue_.insert(queue_.end(), begin, begin + count);
}

uint32_t SdlAudioStream::QueuedBytes() {
  const std::lock_guard<std::mutex> lock(mutex_);
  DrainSilently();
  return static_cast<uint32_t>(queue_.size() - readPosition_);
}

}  // namespace host
