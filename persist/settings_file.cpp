// LoadSettings and SaveSettings: the keys of "Tessarock.dat", in their order and text forms.
#include "persist/settings_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "persist/code_page.h"
#include "persist/config_file.h"
#include "persist/save_location.h"
#include "persist/suspended_game.h"
#include "platform/host/host.h"

namespace {

constexpr const wchar_t* kFileName = L"Tessarock.dat";

constexpr const wchar_t* kDefaultNames[SettingsRecord::kTableSize] = {
    L"VELTA", L"MORVIK", L"TOLA", L"BRANSEL", L"KELDO", L"FENRA", L"DRUX", L"ZAVRI", L"HALDRIM", L"NIXEL"};
constexpr int32_t kDefaultScores[SettingsRecord::kTableSize] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

// "name1" ... "name10", "high1" ... "high10".
std::string NumberedKey(const char* base, int number) {
  char key[16];
  std::snprintf(key, sizeof key, "%s%d", base, number);
  return key;
}

void CopyName(wchar_t (&name)[SettingsRecord::kNameLength], std::wstring_view text) {
  const size_t n = text.size() < SettingsRecord::kNameLength - 1 ? text.size() : SettingsRecord::kNameLength - 1;
  std::wmemcpy(name, text.data(), n);
  name[n] = L'\0';
}

int32_t LevelIndex(int32_t stored, int32_t levelCount) { return stored >= 0 && stored < levelCount ? stored : 0; }

void SetDefaults(SettingsRecord& record) {
  record.soundEffectsOn = true;
  record.musicOn = true;
  record.selectedPack = 0;
  record.level = 0;
  record.continueLevel = 0;
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    CopyName(record.highScoreNames[i], kDefaultNames[i]);
    record.highScores[i] = kDefaultScores[i];
  }
  record.gameSaved = false;
}

// Every key the game always writes. A file holding none of them counts as no file. Without the
// suspended game's ("continue", "isgamesaved"): the file holds settings or a table.
bool HoldsAKeyOfOurs(const QEX_ConfigFile& file, bool beyondTheGame = false) {
  for (const char* key : {"girl", "level", "audio", "music", "continue", "isgamesaved"}) {
    const bool ofTheGame = std::strcmp(key, "continue") == 0 || std::strcmp(key, "isgamesaved") == 0;
    if (!(beyondTheGame && ofTheGame) && file.Find(key) != nullptr) {
      return true;
    }
  }
  for (int i = 1; i <= SettingsRecord::kTableSize; ++i) {
    if (file.Find(NumberedKey("name", i).c_str()) != nullptr || file.Find(NumberedKey("high", i).c_str()) != nullptr) {
      return true;
    }
  }
  return false;
}

// Every key the game writes: however many others a file holds, these are read.
std::vector<std::string> OwnKeys() {
  std::vector<std::string> keys = {"girl", "level", "audio", "music", "continue", "isgamesaved"};
  for (int i = 1; i <= SettingsRecord::kTableSize; ++i) {
    keys.push_back(NumberedKey("name", i));
    keys.push_back(NumberedKey("high", i));
  }
  for (const char* key :
       {"savescore", "savestate", "savegrid", "savenewblocks", "savestateindex", "savenextlineindex", "savelines",
        "savenextlinetimeout", "saveintrouble", "savelayout", "savetable", "saveseed", "savevariant"}) {
    keys.emplace_back(key);
  }
  return keys;
}

}  // namespace

SettingsLoad ReadSettingsFile(SettingsRecord& record, const SuspendedGameRules& rules) {
  QEX_ConfigFile file;
  host::FileRead read;
  static const std::vector<std::string> ownKeys = OwnKeys();
  if (!file.Load(SaveFileToRead(kFileName).c_str(), &read, &ownKeys)) {
    SetDefaults(record);
    if (read.ExistsUnread()) {
      return SettingsLoad{SettingsLoad::kUnreadable, read.Reason(), {}};
    }
    return SettingsLoad{};
  }
  if (!HoldsAKeyOfOurs(file)) {
    // Whatever it is, it is not something the game wrote: a blank table would be no one's scores.
    SetDefaults(record);
    return SettingsLoad{};
  }
  const int32_t levelCount = rules.LevelCount();
  record.level = LevelIndex(file.GetInt("level"), levelCount);
  record.soundEffectsOn = file.GetInt("audio") != 0;
  record.musicOn = file.GetInt("music") != 0;
  record.continueLevel = LevelIndex(file.GetInt("continue"), levelCount);
  // Only the built-in pack exists, whatever "girl" says.
  record.selectedPack = 0;
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    if (const char* const name = file.Find(NumberedKey("name", i + 1).c_str()); name != nullptr) {
      CopyName(record.highScoreNames[i], codepage::AnsiToWide(name));
    }
    record.highScores[i] = file.GetInt(NumberedKey("high", i + 1).c_str());
  }
  SettingsLoad loaded{SettingsLoad::kRead, {}, {}};
  record.gameSaved = false;
  if (file.GetBool("isgamesaved")) {
    // A game the rules could not have left goes whole; the settings and the table stay as read.
    ReadSuspendedGame(file, rules, record, loaded.droppedGame);
  }
  if (!loaded.droppedGame.empty() && !HoldsAKeyOfOurs(file, true)) {
    // Nothing in it but a game that cannot be: no one's settings or scores, so the designed ones.
    SetDefaults(record);
    loaded.state = SettingsLoad::kNoFile;
  }
  return loaded;
}

bool LoadSettings(SettingsRecord& record, const SuspendedGameRules& rules) {
  return ReadSettingsFile(record, rules).state == SettingsLoad::kRead;
}

std::string SettingsFilePath() { return host::CurrentHost().NativePath(SaveFileToRead(kFileName)); }

std::string SettingsSavePath() {
  const std::wstring path = SaveFileToWrite(kFileName);
  return path.empty() ? std::string() : host::CurrentHost().NativePath(path);
}

bool SaveSettings(const SettingsRecord& record, int* error) {
  QEX_ConfigFile file;
  file.SetInt("girl", record.selectedPack);
  file.SetInt("level", record.level);
  file.SetInt("audio", record.soundEffectsOn ? 1 : 0);
  file.SetInt("music", record.musicOn ? 1 : 0);
  file.SetInt("continue", record.continueLevel);
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    const wchar_t* const name = record.highScoreNames[i];
    const std::wstring text(name, wcsnlen(name, SettingsRecord::kNameLength));
    file.SetWide(NumberedKey("name", i + 1).c_str(), text.c_str());
  }
  for (int i = 0; i < SettingsRecord::kTableSize; ++i) {
    file.SetInt(NumberedKey("high", i + 1).c_str(), record.highScores[i]);
  }
  file.SetBool("isgamesaved", record.gameSaved);
  if (record.gameSaved) {
    WriteSuspendedGame(record, file);
  }
  const std::wstring path = SaveFileToWrite(kFileName);
  return !path.empty() && file.Save(path.c_str(), error);
}
