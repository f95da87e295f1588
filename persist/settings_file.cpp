// LoadSettings and SaveSettings: the keys of "Tessarock.dat", in their order and text forms.
#include "persist/settings_file.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "persist/code_page.h"
#include "persist/config_file.h"
#include "persist/save_location.h"
#include "persist/saved_game_text.h"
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

// Every key the game always writes. A file holding none of them counts as no file.
bool HoldsAKeyOfOurs(const QEX_ConfigFile& file) {
  for (const char* key : {"girl", "level", "audio", "music", "continue", "isgamesaved"}) {
    if (file.Find(key) != nullptr) {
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

// Decimal digits up to the first other character; anything past 64 bits, or no digit, reads as 0.
uint64_t SeedNumber(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  uint64_t value = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    const auto digit = static_cast<uint64_t>(*p - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      return 0;
    }
    value = value * 10 + digit;
  }
  return value;
}

void ReadSuspendedGame(const QEX_ConfigFile& file, SettingsRecord& record) {
  record.savedScore = file.GetInt("savescore");
  record.savedState = file.GetInt("savestate");
  if (const char* const grid = file.Find("savegrid"); grid != nullptr) {
    DecodeGrid(grid, record.savedGrid);
  }
  const char* const blocks = file.Find("savenewblocks");
  record.savedNewBlocks = codepage::AnsiToWide(blocks == nullptr ? "" : blocks);
  if (record.savedNewBlocks.size() > SettingsRecord::kNewBlocksLoadLength - 1) {
    record.savedNewBlocks.resize(SettingsRecord::kNewBlocksLoadLength - 1);
  }
  record.savedStateIndex = file.GetInt("savestateindex");
  record.savedNextLineIndex = file.GetInt("savenextlineindex");
  record.savedLines = file.GetInt("savelines");
  record.savedNextLineTimeout = file.GetInt("savenextlinetimeout");
  record.savedInTrouble = file.GetBool("saveintrouble");
  // The parameters go together: without the layout the game is one saved before them.
  record.savedLayout = file.Find("savelayout") == nullptr ? SettingsRecord::kNoSavedLayout : file.GetInt("savelayout");
  const bool parameters = record.savedLayout != SettingsRecord::kNoSavedLayout;
  record.savedLevelTable = parameters ? file.GetInt("savetable") : 0;
  record.savedSeed = parameters ? SeedNumber(file.Find("saveseed")) : 0;
  record.savedVariant = parameters ? file.GetInt("savevariant") : 0;
}

void WriteSuspendedGame(const SettingsRecord& record, QEX_ConfigFile& file) {
  file.SetInt("savescore", record.savedScore);
  file.SetInt("savestate", record.savedState);
  file.SetWide("savegrid", EncodeGrid(record.savedGrid).c_str());
  file.SetWide("savenewblocks", record.savedNewBlocks.c_str());
  file.SetInt("savestateindex", record.savedStateIndex);
  file.SetInt("savenextlineindex", record.savedNextLineIndex);
  file.SetInt("savelines", record.savedLines);
  file.SetInt("savenextlinetimeout", record.savedNextLineTimeout);
  file.SetBool("saveintrouble", record.savedInTrouble);
  if (record.savedLayout != SettingsRecord::kNoSavedLayout) {
    file.SetInt("savelayout", record.savedLayout);
    file.SetInt("savetable", record.savedLevelTable);
    file.Set("saveseed", std::to_string(record.savedSeed).c_str());
    file.SetInt("savevariant", record.savedVariant);
  }
}

}  // namespace

SettingsLoad ReadSettingsFile(SettingsRecord& record, int32_t levelCount) {
  QEX_ConfigFile file;
  host::FileRead read;
  if (!file.Load(SaveFileToRead(kFileName).c_str(), &read)) {
    SetDefaults(record);
    if (read.ExistsUnread()) {
      return SettingsLoad{SettingsLoad::kUnreadable, read.Reason()};
    }
    return SettingsLoad{};
  }
  if (!HoldsAKeyOfOurs(file)) {
    // Whatever it is, it is not something the game wrote: a blank table would be no one's scores.
    SetDefaults(record);
    return SettingsLoad{};
  }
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
  record.gameSaved = file.GetBool("isgamesaved");
  if (record.gameSaved) {
    ReadSuspendedGame(file, record);
  }
  return SettingsLoad{SettingsLoad::kRead, {}};
}

bool LoadSettings(SettingsRecord& record, int32_t levelCount) {
  return ReadSettingsFile(record, levelCount).state == SettingsLoad::kRead;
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
