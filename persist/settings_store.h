// SettingsStore: "Tessarock.dat" as the game keeps it between its loads and saves: a file that could not be
// read is never written over, and a record that a save could not write is never read back over.
#pragma once

#include <cstdint>

#include "persist/settings_file.h"
#include "persist/suspended_game.h"

class SettingsStore {
 public:
  // The file's level indexes and suspended game are held to the game's rules, which outlive the store.
  explicit SettingsStore(const SuspendedGameRules& rules) : rules_(rules) {}

  // ReadSettingsFile into the record, unless the record holds what no save could write (then the
  // record is newer than the file and stays as it is). A file that is there but cannot be read
  // gives the defaults, is told about once, and is not written from then on. A suspended game the
  // rules could not have left is dropped, told once, and the file saved back at once without it,
  // its settings and table whole.
  void Load(SettingsRecord& record);
  // SaveSettings, unless the file could not be read. False when nothing was written: the record
  // then keeps what the file lacks, and the first failure after a good save is told once.
  bool Save(const SettingsRecord& record);

  // The record holds what the file does not.
  bool Unsaved() const { return unsaved_; }
  // The file is there but could not be read, so it is left as it is.
  bool LeftAlone() const { return leftAlone_; }
  // True once for each time the player was told that the file cannot be kept (no folder takes it,
  // it cannot be read, a save failed), so the game's own screen can say it too; then false.
  bool TakeScreenNotice();

 private:
  const SuspendedGameRules& rules_;
  bool leftAlone_ = false;
  bool unsaved_ = false;
  bool toldLeftAlone_ = false;
  bool toldSaveFailed_ = false;
  bool toldNoFolder_ = false;
  bool toldDroppedGame_ = false;
  bool screenNoticeDue_ = false;
};
