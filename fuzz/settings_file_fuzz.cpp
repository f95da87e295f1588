// Fuzz target: LoadSettings on any "Tessarock.dat"; every loaded value stays within its range, and a suspended
// game is kept only as the rules allow it, and then read back the same after a save.
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "fuzz/persist_fuzz_folder.h"
#include "game/game_core.h"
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
  // A game kept is one the rules could have left, never one mended into range.
  if (r.gameSaved && (r.savedScore < 0 || r.savedLines < 0 || r.savedNextLineTimeout < 1 || r.savedNextLineIndex < 0 ||
                      r.savedNextLineIndex >= r.savedNextLineTimeout)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersistFuzzFolder folder;
  folder.Write("Tessarock.dat", data, size);

  // Any bytes are either the game's values or, with not one key of ours in them, no file at all.
  SettingsRecord loaded;
  const SettingsLoad read = ReadSettingsFile(loaded, GameCore::SuspendRules());
  if (read.state == SettingsLoad::kUnreadable || (!read.droppedGame.empty() && loaded.gameSaved)) {
    std::abort();
  }
  CheckRanges(loaded);

  // The numbers survive a save and a load exactly.
  if (!SaveSettings(loaded)) {
    std::abort();
  }
  SettingsRecord again;
  if (!LoadSettings(again, GameCore::SuspendRules())) {
    std::abort();
  }
  CheckRanges(again);
  bool same = again.level == loaded.level && again.continueLevel == loaded.continueLevel &&
              again.soundEffectsOn == loaded.soundEffectsOn && again.musicOn == loaded.musicOn &&
              again.gameSaved == loaded.gameSaved && again.savedScore == loaded.savedScore &&
              again.savedState == loaded.savedState && again.savedLines == loaded.savedLines &&
              again.savedInTrouble == loaded.savedInTrouble && again.savedLayout == loaded.savedLayout &&
              again.savedLevelTable == loaded.savedLevelTable && again.savedSeed == loaded.savedSeed &&
              again.savedVariant == loaded.savedVariant && again.savedNewBlocks == loaded.savedNewBlocks &&
              again.savedStateIndex == loaded.savedStateIndex &&
              again.savedNextLineIndex == loaded.savedNextLineIndex &&
              again.savedNextLineTimeout == loaded.savedNextLineTimeout;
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
