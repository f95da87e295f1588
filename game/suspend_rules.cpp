// GameCore::SuspendRules: the rules' own answers to what a suspended game can hold.
#include <cstdint>

#include "game/game_core.h"
#include "game/game_parameters.h"
#include "game/level_table.h"

namespace {

// Answers whether numbers saved with a suspended game still make sense to the rules: its state,
// its parameters and the lines its level needs. The class holds no data, so one shared instance
// serves every caller through the base interface. Arguments stay plain integers because a saved
// value may match no enumerator.
class CoreSuspendRules final : public SuspendedGameRules {
 public:
  int32_t LevelCount() const override { return kLevelCount; }
  int32_t WaitingLineLength() const override { return kWaitingLineLength; }

  bool IsGameState(int32_t state) const override {
    switch (state) {
      case GameCore::GetReady:
      case GameCore::Playing:
      case GameCore::LineRising:
      case GameCore::Merging:
      case GameCore::GameOver:
      case GameCore::LevelComplete:
      case GameCore::ConfirmQuit:
        return true;
      default:
        return false;
    }
  }

  bool KnowsParameters(int32_t layout, int32_t levelTable, int32_t variant) const override {
    return (layout == static_cast<int32_t>(LayoutClass::PocketPc) ||
            layout == static_cast<int32_t>(LayoutClass::Smartphone)) &&
           levelTable == static_cast<int32_t>(LevelTableId::Classic) &&
           variant == static_cast<int32_t>(GameVariant::Classic);
  }

  // The level and table go to LevelFor as given, with no check of their own here.
  int32_t LineQuota(int32_t level, int32_t layout, int32_t levelTable) const override {
    const auto table = static_cast<LevelTableId>(levelTable);
    if (layout == SettingsRecord::kNoSavedLayout) {
      // Saved before games had parameters: whichever layout it was played on.
      const int32_t pocketPc = LevelFor(level, LayoutClass::PocketPc, table).lines;
      const int32_t smartphone = LevelFor(level, LayoutClass::Smartphone, table).lines;
      // The layout is unknown, so the larger quota stands for both: 40 and 30 lines would give 40.
      return pocketPc > smartphone ? pocketPc : smartphone;
    }
    return LevelFor(level, static_cast<LayoutClass>(layout), table).lines;
  }
};

}  // namespace

const SuspendedGameRules& GameCore::SuspendRules() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const CoreSuspendRules rules;
  return rules;
}
