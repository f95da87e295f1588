// The libmikmod output driver onto the host's audio stream.
#include "sound/mikmod_output_driver.h"

#include <mikmod.h>

#include <array>
#include <deque>
#include <vector>

#include "platform/host/host.h"

namespace sound {
namespace {

// The stream takes 16-bit stereo, and Init sets libmikmod's mode to exactly that.
constexpr uint32_t kBytesPerFrame = host::AudioStream::kBytesPerFrame;

// A start of a voice asked for between two mixes (see HostVoicePlay).
struct PendingStart {
  bool pending = false;
  SWORD handle = 0;
  ULONG start = 0;
  ULONG size = 0;
  ULONG loopStart = 0;
  ULONG loopEnd = 0;
  UWORD flags = 0;
};

struct DriverState {
  host::AudioStream* stream = nullptr;  // the stream the counts below belong to
  uint64_t handed = 0;                  // bytes handed to that stream
  std::deque<uint64_t> ends;            // where each buffer not yet wholly played ends, in `handed`
  uint32_t milliseconds = kOutputBufferMilliseconds;
  uint64_t frameThousandths = 0;  // the part of a frame the last buffer could not hold, in 1/1000
  std::vector<SBYTE> mix;
  bool mixing = false;  // inside VC_WriteBytes, where the module player starts its notes
  std::array<PendingStart, 256> starts{};
};

// Reached before main (the player is set up from a static constructor), so built on first use.
DriverState& State() {
  static DriverState state;
  return state;
}

// 50 ms at 22050 Hz is 1102.5 frames: carry the half frame on so the stream gets exactly the
// mixing rate over time.
uint32_t NextBufferFrames(DriverState& s) {
  const uint64_t total = uint64_t{md_mixfreq} * s.milliseconds + s.frameThousandths;
  s.frameThousandths = total % 1000;
  return static_cast<uint32_t>(total / 1000);
}

void ForgetStarts(DriverState& s) {
  for (PendingStart& start : s.starts) {
    start.pending = false;
  }
}

void ApplyStarts(DriverState& s) {
  for (size_t voice = 0; voice < s.starts.size(); ++voice) {
    PendingStart& start = s.starts[voice];
    if (start.pending) {
      start.pending = false;
      VC_VoicePlay(static_cast<UBYTE>(voice), start.handle, start.start, start.size, start.loopStart, start.loopEnd,
                   start.flags);
    }
  }
}

// Tops the stream up to four buffers. Called by libmikmod inside MikMod_Update only, so the
// mixer never runs on the host's audio thread. `silence` while the module is held (forbid).
void TopUp(bool silence) {
  host::Host* const device = host::CurrentHostOrNull();
  if (device == nullptr) {
    return;
  }
  DriverState& s = State();
  host::AudioStream& stream = device->Audio();
  if (!stream.Audible()) {
    return;
  }
  if (&stream != s.stream) {
    // A new device: whatever it already holds counts as one buffer not ours to refill.
    s.stream = &stream;
    s.ends.clear();
    s.handed = stream.QueuedBytes();
    if (s.handed != 0) {
      s.ends.push_back(s.handed);
    }
  }
  const uint64_t queued = stream.QueuedBytes();
  const uint64_t played = queued < s.handed ? s.handed - queued : 0;
  while (!s.ends.empty() && s.ends.front() <= played) {
    s.ends.pop_front();
  }
  while (s.ends.size() < kOutputBuffersQueued) {
    const uint32_t bytes = NextBufferFrames(s) * kBytesPerFrame;
    if (bytes == 0) {
      break;
    }
    s.mix.resize(bytes);
    ULONG written = 0;
    if (silence) {
      written = VC_SilenceBytes(s.mix.data(), bytes);
    } else {
      ApplyStarts(s);
      s.mixing = true;
      written = VC_WriteBytes(s.mix.data(), bytes);
      s.mixing = false;
    }
    if (written == 0) {
      break;
    }
    stream.Queue(s.mix.data(), static_cast<uint32_t>(written));
    s.handed += written;
    s.ends.push_back(s.handed);
  }
}

BOOL HostIsPresent() {
  // The host's stream always exists (silent where there is no audio device), and may not be
  // installed yet when libmikmod is set up.
  return 1;
}

int HostInit() {
  ForgetStarts(State());
  return VC_Init();
}
void HostExit() {
  ForgetStarts(State());
  VC_Exit();
}
int HostReset() {
  HostExit();
  return HostInit();
}
int HostSetNumVoices() {
  ForgetStarts(State());
  return VC_SetNumVoices();
}
void HostPlayStop() {
  ForgetStarts(State());
  VC_PlayStop();
}
void HostUpdate() { TopUp(false); }
void HostPause() { TopUp(true); }

// libmikmod's mixer starts a voice only when it next mixes, and until then its VoiceStop does not
// cancel the start and VoiceStopped answers "stopped". With four buffers queued most frames mix
// nothing, so an effect stopped in the frame it began would still be heard (possibly from a sample
// freed meanwhile), and a looping effect just begun would look free to the next Sample_Play. So a
// start asked for between mixes waits here, counts as playing, and a stop cancels it. The module
// player's own starts, made while mixing, go straight through.
void HostVoicePlay(UBYTE voice, SWORD handle, ULONG start, ULONG size, ULONG loopStart, ULONG loopEnd, UWORD flags) {
  DriverState& s = State();
  if (s.mixing) {
    VC_VoicePlay(voice, handle, start, size, loopStart, loopEnd, flags);
    return;
  }
  s.starts[voice] = PendingStart{true, handle, start, size, loopStart, loopEnd, flags};
}

void HostVoiceStop(UBYTE voice) {
  State().starts[voice].pending = false;
  VC_VoiceStop(voice);
}

BOOL HostVoiceStopped(UBYTE voice) {
  if (State().starts[voice].pending) {
    return 0;
  }
  return VC_VoiceStopped(voice);
}

void HostSampleUnload(SWORD handle) {
  for (PendingStart& start : State().starts) {
    if (start.pending && start.handle == handle) {
      start.pending = false;
    }
  }
  VC_SampleUnload(handle);
}

MDRIVER g_driver = {
    nullptr,                        // next
    "Host audio",                   // Name
    "Tessarock host audio stream",  // Version
    0,                              // HardVoiceLimit
    255,                            // SoftVoiceLimit
    "host",                         // Alias
    nullptr,                        // CmdLineHelp
    nullptr,                        // CommandLine
    HostIsPresent,                  // IsPresent
    VC_SampleLoad,                  // SampleLoad
    HostSampleUnload,               // SampleUnload
    VC_SampleSpace,                 // FreeSampleSpace
    VC_SampleLength,                // RealSampleLength
    HostInit,                       // Init
    HostExit,                       // Exit
    HostReset,                      // Reset
    HostSetNumVoices,               // SetNumVoices
    VC_PlayStart,                   // PlayStart
    HostPlayStop,                   // PlayStop
    HostUpdate,                     // Update
    HostPause,                      // Pause
    VC_VoiceSetVolume,              // VoiceSetVolume
    VC_VoiceGetVolume,              // VoiceGetVolume
    VC_VoiceSetFrequency,           // VoiceSetFrequency
    VC_VoiceGetFrequency,           // VoiceGetFrequency
    VC_VoiceSetPanning,             // VoiceSetPanning
    VC_VoiceGetPanning,             // VoiceGetPanning
    HostVoicePlay,                  // VoicePlay
    HostVoiceStop,                  // VoiceStop
    HostVoiceStopped,               // VoiceStopped
    VC_VoiceGetPosition,            // VoiceGetPosition
    VC_VoiceRealVolume,             // VoiceRealVolume
};

}  // namespace

MDRIVER* HostOutputDriver() { return &g_driver; }

void SetOutputBufferMilliseconds(uint32_t milliseconds) {
  DriverState& s = State();
  s.milliseconds = milliseconds;
  s.frameThousandths = 0;
}

uint32_t MaxOutputBufferBytes() {
  const uint64_t thousandths = uint64_t{md_mixfreq} * State().milliseconds;
  return static_cast<uint32_t>((thousandths + 999) / 1000) * kBytesPerFrame;
}

uint32_t OutputBuffersQueued() { return static_cast<uint32_t>(State().ends.size()); }

uint32_t MillisecondsUntilBufferPlayed() {
  DriverState& s = State();
  host::Host* const device = host::CurrentHostOrNull();
  if (device == nullptr || &device->Audio() != s.stream || !s.stream->Audible() || s.ends.empty() || md_mixfreq == 0) {
    return kNoBufferQueued;
  }
  const uint64_t queued = s.stream->QueuedBytes();
  const uint64_t played = queued < s.handed ? s.handed - queued : 0;
  const uint64_t left = s.ends.front() > played ? s.ends.front() - played : 0;
  return s.stream->MillisecondsUntilTaken(static_cast<uint32_t>(left));
}

void ResetOutputDriverForTests() {
  DriverState& s = State();
  ForgetStarts(s);
  s.stream = nullptr;
  s.handed = 0;
  s.ends.clear();
  s.frameThousandths = 0;
}

}  // namespace sound
