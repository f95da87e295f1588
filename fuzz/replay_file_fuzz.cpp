// Fuzz target: the replay's binary form. Any bytes decode to a record within the caps or to a refusal, and a decoded
// record encodes and decodes again to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persist/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReplayRecord replay;
  if (DecodeReplay(bytes, replay) != ReplayDecodeResult::Ok) {
    return 0;
  }
  if (replay.frames > kMaxReplayFrames || replay.actions.size() > kMaxReplayActions || size > kMaxReplayBytes) {
    std::abort();
  }
  const std::string again = EncodeReplay(replay);
  ReplayRecord back;
  if (again.empty() || DecodeReplay(again, back) != ReplayDecodeResult::Ok || !(back == replay)) {
    std::abort();
  }
  return 0;
}
