// "Tessarock.dat": the settings, the high-score table and the suspended game, and the record they live in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

// Everything the game remembers between runs. The menu manager holds one; the game screen fills
// and reads the suspended-game part, which means something only while gameSaved is true.
struct SettingsRecord {
  static constexpr int kTableSize = 10;
  static constexpr int kNameLength = 12;  // 11 characters and the terminator
  static constexpr int kGridCells = 225;  // 15 x 15, cell index = column + 15 x row
  // The block list text: what the game may write, and what a load keeps of it.
  static constexpr int kNewBlocksLength = 9000;
  static constexpr int kNewBlocksLoadLength = 1125;  // characters with the terminator

  // Until a game is suspended the record holds an empty field.
  SettingsRecord() { std::fill(std::begin(savedGrid), std::end(savedGrid), -1); }

  int32_t selectedPack = 0;
  int32_t level = 0;
  int32_t continueLevel = 0;
  bool soundEffectsOn = true;
  bool musicOn = true;
  bool gameSaved = false;
  wchar_t highScoreNames[kTableSize][kNameLength] = {};  // best first
  int32_t highScores[kTableSize] = {};

  int32_t savedState = 0;
  int32_t savedGrid[kGridCells] = {};  // -1 empty, 0 to 3 a block colour
  // The count of blocks of the line being built, then six numbers a block, each followed by ",".
  std::wstring savedNewBlocks;
  int32_t savedStateIndex = 0;
  int32_t savedNextLineIndex = 0;
  int32_t savedLines = 0;
  int32_t savedScore = 0;
  int32_t savedNextLineTimeout = 0;
  bool savedInTrouble = false;
  // The game's parameters, as the game numbers them. A game saved before games had parameters has
  // none of their keys: its layout reads as kNoSavedLayout, the rest as 0.
  static constexpr int32_t kNoSavedLayout = -1;
  int32_t savedLayout = kNoSavedLayout;
  int32_t savedLevelTable = 0;
  uint64_t savedSeed = 0;
  int32_t savedVariant = 0;
};

// What reading "Tessarock.dat" found.
struct SettingsLoad {
  enum State {
    kRead,        // the record holds the file's values
    kNoFile,      // missing, or not one of the game's keys in it (empty, random bytes), or none but those of a
                  // dropped suspended game: the defaults
    kUnreadable,  // it is there but could not be opened or read: the defaults, and the file is unknown
  };
  State state = kNoFile;
  std::string reason;  // for kUnreadable: why ("Permission denied", "not a regular file", ...)
  // Why the file's suspended game was dropped (empty when there was none, or it was kept).
  std::string droppedGame;
};

class SuspendedGameRules;

// Reads "Tessarock.dat" from the save location (platform/save_location.h: beside the executable
// while that folder takes files, else the player's own folder) into the record. Unless the state is kRead the
// record gets the defaults (both sound switches on, level counters 0, the default table, no
// suspended game; the suspended-game fields stay). selectedPack is always 0 afterwards. A level or
// continue index outside the rules' levels reads as 0. The suspended game is read only whole, as the
// rules allow it (ReadSuspendedGame, persist/suspended_game.h); one they do not is dropped (gameSaved
// false, its fields as they were, droppedGame says why) and the rest of the file is read as ever.
// Only the file's first megabyte is read.
SettingsLoad ReadSettingsFile(SettingsRecord& record, const SuspendedGameRules& rules);
// The same; true when the file's values were read.
bool LoadSettings(SettingsRecord& record, const SuspendedGameRules& rules);

// Writes the whole record to "Tessarock.dat" in the save location; the suspended game only while gameSaved. The old
// file is replaced whole or stays as it was; the answer says which, and error gets the errno of a
// failure when given.
bool SaveSettings(const SettingsRecord& record, int* error = nullptr);

// The data file's full path in the system's form, for messages: the file read, and the one written
// (empty where nothing can be saved).
std::string SettingsFilePath();
std::string SettingsSavePath();
