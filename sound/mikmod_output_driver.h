// The libmikmod output driver onto the host's audio stream, the only driver the player registers.
//
// libmikmod's software mixer (VC_*) runs only inside MikMod_Update, on the frame thread: each call
// tops the host's stream up with buffers of the set length while fewer than four of them are
// still queued there. The host's audio thread only drains the stream. With no host installed yet
// (the player is set up before main), or a stream that plays nowhere (no audio device), the driver
// mixes nothing.
#pragma once

#include <cstdint>

struct MDRIVER;

namespace sound {

constexpr uint32_t kOutputBufferMilliseconds = 50;
constexpr uint32_t kOutputBuffersQueued = 4;

// The driver record to hand to MikMod_RegisterDriver (once per process: libmikmod links it in).
MDRIVER* HostOutputDriver();

// The length of each output buffer; buffers mixed after the call use it.
void SetOutputBufferMilliseconds(uint32_t milliseconds);

// The largest buffer in bytes: its length rounded up to whole 16-bit stereo frames. At 22050 Hz
// 50 ms is 1102.5 frames, so buffers alternate between 1102 and 1103 frames.
uint32_t MaxOutputBufferBytes();

// Buffers handed to the current host's stream that are not yet wholly played (as of the last mix).
uint32_t OutputBuffersQueued();

// Milliseconds until the first buffer still queued in the stream has wholly played, when the next
// mix has room again; kNoBufferQueued when nothing of ours is queued.
constexpr uint32_t kNoBufferQueued = 0xFFFFFFFFu;
uint32_t MillisecondsUntilBufferPlayed();

// Forgets the stream being fed and the buffers counted in it (tests, between hosts).
void ResetOutputDriverForTests();

}  // namespace sound
