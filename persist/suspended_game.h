// The suspended game's keys in "Tessarock.dat": written from the record, and read back only as a whole game the
// rules could have left, never mended into one.
#pragma once

#include <cstdint>
#include <string>

#include "persist/config_file.h"
#include "persist/settings_file.h"

// What the rules allow a suspended game to hold. The data file knows no rules: the game answers
// (GameCore::SuspendRules).
class SuspendedGameRules {
 public:
  virtual ~SuspendedGameRules() = default;

  // Level indexes run from 0 to LevelCount() - 1.
  virtual int32_t LevelCount() const = 0;
  // The most blocks the waiting line holds.
  virtual int32_t WaitingLineLength() const = 0;
  // One of the game's states.
  virtual bool IsGameState(int32_t state) const = 0;
  // A layout class, level table and variant the game can play.
  virtual bool KnowsParameters(int32_t layout, int32_t levelTable, int32_t variant) const = 0;
  // The lines a level (0 to LevelCount() - 1) starts with on that layout and table; for a game saved
  // before games had parameters (layout SettingsRecord::kNoSavedLayout), the most of any layout.
  virtual int32_t LineQuota(int32_t level, int32_t layout, int32_t levelTable) const = 0;
};

// The "save..." keys of the record's suspended game, in the order the file keeps them.
void WriteSuspendedGame(const SettingsRecord& record, QEX_ConfigFile& file);

// The suspended game of the file into the record (its "save..." fields and continueLevel), when it is
// one the game could have written: every key there and well formed (GetInt's forms, the grid and the
// waiting line as ReadGrid and ReadWaitingLine take them, the seed plain decimal), the level within
// the table, the lines within its quota, the score not below 0, the state one of the game's, the
// new-block counter within its interval, and the parameters all there or (a game saved before them)
// all absent. Otherwise false with the record as it was and why in the game's words ("savelines is
// 2147483647, past the level's 8").
bool ReadSuspendedGame(const QEX_ConfigFile& file, const SuspendedGameRules& rules, SettingsRecord& record,
                       std::string& why);
