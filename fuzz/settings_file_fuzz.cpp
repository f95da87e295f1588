// Fuzz target: LoadSettings on any "Tessarock.dat"; every loaded value stays within its range.
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "fuzz/persist_fuzz_folder.h"
#include "game/level_table.h"
#include "persist/settings_file.h"

namespace {

void CheckRanges(const SettingsRecord& r) {
  const bool levelsOk = r.level >= 0 && r.level < kLevelCount && r.continueLevel >= 0 &&
                        r.continueLevel < kLevelCount && r.selectedPack == 0;
  if (!levelsOk || r.savedNewBlocks.size() > SettingsRecord::kNewBlocksLoadLength - 1) {
    std::abort();
  }
  for (const auto& name : r.highScoreNames) {
    if (wcsnlen(name, SettingsRecord::kNameLength) >= SettingsRecord::kNameLength) {
      std::abort();
    }
  }
  for (const int32_t cell : r.savedGrid) {
    if (cell < -1 || cell > 3) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersistFuzzFolder folder;
  folder.Write("Tessarock.dat", data, size);

  // Any bytes are either the game's values or, with not one key of ours in them, no file at all.
  SettingsRecord loaded;
  if (ReadSettingsFile(loaded, kLevelCount).state == SettingsLoad::kUnreadable) {
    std::abort();
  }
  CheckRanges(loaded);

  // The numbers survive a save and a load exactly.
  if (!SaveSettings(loaded)) {
    std::abort();
  }
  SettingsRecord again;
  if (!LoadSettings(again, kLevelCount)) {
    std::abort();
  }
  CheckRanges(again);
  bool same = again.level == loaded.level && again.continueLevel == loaded.continueLevel &&
              again.soundEffectsOn == loaded.soundEffectsOn && again.musicOn == loaded.musicOn &&
              again.gameSaved == loaded.gameSaved && again.savedScore == loaded.savedScore &&
              again.savedState == loaded.savedState && again.savedLines == loaded.savedLines &&
              again.savedInTrouble == loaded.savedInTrouble && again.savedLayout == loaded.savedLayout &&
              again.savedLevelTable == loaded.savedLevelTable && again.savedSeed == loaded.savedSeed &&
              again.savedVariant == loaded.savedVariant;
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    same = same && again.highScores[i] == loaded.highScores[i];
  }
  for (int k = 0; k < SettingsRecord::kGridCells; ++k) {
    same = same && again.savedGrid[k] == loaded.savedGrid[k];
  }
  if (!same) {
    std::abort();
  }
  return 0;
}
