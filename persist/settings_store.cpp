// SettingsStore: when the data file is read, when it is written, and what the player is told.
#include "persist/settings_store.h"

#include <cstring>
#include <string>

#include "persist/save_location.h"
#include "platform/host/host.h"
#include "platform/host/utf8.h"

void SettingsStore::Load(SettingsRecord& record) {
  if (unsaved_) {
    return;
  }
  const SettingsLoad loaded = ReadSettingsFile(record, rules_);
  leftAlone_ = loaded.state == SettingsLoad::kUnreadable;
  if (ChosenSaveFolder() == SaveFolder::None && !toldNoFolder_) {
    // The save location has told it in words already; the screen says it once too.
    toldNoFolder_ = true;
    screenNoticeDue_ = true;
  }
  if (leftAlone_ && !toldLeftAlone_) {
    toldLeftAlone_ = true;
    screenNoticeDue_ = true;
    host::CurrentHost().Notice(host::Utf8ToWide(SettingsFilePath() + " cannot be read (" + loaded.reason +
                                                "): playing with the default settings and scores; the file is "
                                                "left as it is, and nothing is saved while it cannot be read"));
  }
  if (!loaded.droppedGame.empty()) {
    if (!toldDroppedGame_) {
      toldDroppedGame_ = true;
      host::CurrentHost().Notice(host::Utf8ToWide(SettingsFilePath() + ": the suspended game in it cannot be " +
                                                  "continued (" + loaded.droppedGame +
                                                  "), so it is dropped; the settings and scores are kept"));
    }
    // Written back now, so the file holds what the game shows: the same table, no game to continue.
    Save(record);
  }
}

bool SettingsStore::Save(const SettingsRecord& record) {
  if (leftAlone_) {
    // Already told when it was found: writing would put the defaults over what the file holds.
    unsaved_ = true;
    return false;
  }
  if (ChosenSaveFolder() == SaveFolder::None) {
    // The save location said so when it found nowhere to write; each save would only repeat it.
    unsaved_ = true;
    return false;
  }
  int error = 0;
  if (SaveSettings(record, &error)) {
    unsaved_ = false;
    toldSaveFailed_ = false;
    return true;
  }
  unsaved_ = true;
  if (!toldSaveFailed_) {
    toldSaveFailed_ = true;
    screenNoticeDue_ = true;
    const std::string why = error != 0 ? std::strerror(error) : "unknown error";
    host::CurrentHost().Notice(host::Utf8ToWide("could not save " + SettingsSavePath() + " (" + why +
                                                "): the settings, scores and suspended game are kept only "
                                                "until the game ends"));
  }
  return false;
}

bool SettingsStore::TakeScreenNotice() {
  const bool due = screenNoticeDue_;
  screenNoticeDue_ = false;
  return due;
}
