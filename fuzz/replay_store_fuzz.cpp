// Fuzz target: "Tessarock.replays" as read. Any bytes keep what they hold of whole entries, and what was kept encodes
// and decodes again to itself, so the next save writes back exactly what was read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persist/replay_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReplayStoreRecord store;
  DecodeReplayStore(bytes, store);
  if (store.best.size() > ReplayStoreRecord::kBestGames) {
    std::abort();
  }
  ReplayStoreRecord back;
  if (!DecodeReplayStore(EncodeReplayStore(store), back) || !(back == store)) {
    std::abort();
  }
  return 0;
}
