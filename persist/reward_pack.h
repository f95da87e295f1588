// RewardPack: a set of stage videos named after a pack, described by a small binary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RewardPack {
  static constexpr int32_t kMaxStageCount = 3;
  static constexpr int32_t kMaxNameBytes = 99;

  std::wstring path;    // the description file, lower-cased: the pack's identity
  std::wstring folder;  // path up to its last backslash; the whole path when it has none
  std::wstring name;    // from the description file; empty when it cannot be read
  int32_t stageCount = 0;
  // The description file as it was registered, before lower-casing. The handheld's file names
  // ignored case; this system's do not, so this is the name that opens the file.
  std::wstring registeredPath;

  // Fills stageCount and name from the description file. A file that cannot be opened, is shorter
  // than its header and name, or gives a name length outside 0 to 99 leaves name empty and
  // stageCount 0.
  void ReadPackDescription();

  // folder + "\" + name + "_stage" + the character '0' + stage + ".m1v".
  std::wstring StageVideoPath(int32_t stage) const;
};

// Adds the pack of that description file to the end of the list, unless a pack of the same
// path, compared without regard to letter case, is already there.
void RegisterPack(std::vector<std::unique_ptr<RewardPack>>& packs, const wchar_t* path);
