// Fuzz target: ReadPackDescription on any description file.
#include <cstdint>
#include <cstdlib>

#include "fuzz/persist_fuzz_folder.h"
#include "persist/reward_pack.h"

// A new RewardPack for each input keeps one file's name and count from reaching the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersistFuzzFolder folder;
  folder.Write("Pack.vsk", data, size);

  RewardPack pack;
  pack.path = folder.DesignPath("Pack.vsk");
  pack.ReadPackDescription();
  // A refusal leaves no name and no stages; under 8 bytes, two 32-bit fields cannot fit, so
  // refusal is required.
  const bool refused = pack.name.empty() && pack.stageCount == 0;
  if (pack.stageCount > RewardPack::kMaxStageCount ||
      pack.name.size() > static_cast<size_t>(RewardPack::kMaxNameBytes) || (size < 8 && !refused)) {
    std::abort();
  }
  static_cast<void>(pack.StageVideoPath(pack.stageCount));
  return 0;
}
