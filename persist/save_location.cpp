// The save location's one choice a run, and the notice when nothing can be saved.
#include "persist/save_location.h"

#include <filesystem>
#include <system_error>

#include "platform/host/folders.h"
#include "platform/host/host.h"
#include "platform/host/utf8.h"
#include "platform/module_path.h"

namespace {

struct Choice {
  bool made = false;
  SaveFolder folder = SaveFolder::Game;
  std::wstring path;  // the folder files are written to (design form)
};

Choice g_choice;

// Beside the data file, the lock its one writer holds for the run.
constexpr wchar_t kLockFileName[] = L"Tessarock.lock";

std::wstring Shown(const host::Host& device, const std::wstring& folder) {
  return host::Utf8ToWide(device.NativePath(folder));
}

std::wstring Join(const std::wstring& folder, const wchar_t* fileName) { return folder + L"\\" + fileName; }

bool Exists(const host::Host& device, const std::wstring& path) {
  std::error_code error;
  return std::filesystem::symlink_status(device.NativePath(path), error).type() !=
             std::filesystem::file_type::not_found &&
         !error;
}

const Choice& Chosen() {
  if (g_choice.made) {
    return g_choice;
  }
  host::Host& device = host::CurrentHost();
  const std::wstring gameFolder = ModuleFolder();
  g_choice.made = true;
  // An installed copy's folder belongs to the package, whoever may write it (the administrator can):
  // it is never where the player's file goes.
  const bool installed = host::IsInstalledCopy(device.NativePath(gameFolder));
  if (!installed && device.FolderWritable(gameFolder, false)) {
    g_choice.folder = SaveFolder::Game;
    g_choice.path = gameFolder;
    device.ClaimSaveFolder(Join(g_choice.path, kLockFileName));
    return g_choice;
  }
  const std::wstring playerFolder = device.PlayerDataFolder();
  if (!playerFolder.empty() && device.FolderWritable(playerFolder, true)) {
    g_choice.folder = SaveFolder::Player;
    g_choice.path = playerFolder;
    device.ClaimSaveFolder(Join(g_choice.path, kLockFileName));
    return g_choice;
  }
  g_choice.folder = SaveFolder::None;
  g_choice.path = gameFolder;
  // Said once, when the choice is made; the game then plays on as if the file had never been.
  // Without a player's folder (HOME unset) there is only the one folder to name.
  std::wstring text = playerFolder.empty()
                          ? L"cannot save: the game folder " + Shown(device, gameFolder) +
                                L" takes no new files, and there is no folder of the player's to use instead."
                          : L"cannot save: neither the game folder " + Shown(device, gameFolder) + L" nor " +
                                Shown(device, playerFolder) + L" takes new files.";
  text += L" Settings, high scores and a suspended game will be forgotten when the game ends.";
  device.Notice(text);
  return g_choice;
}

}  // namespace

// A folder another copy holds is written by that copy alone: this one saves nothing there.
SaveFolder ChosenSaveFolder() {
  const Choice& choice = Chosen();
  return host::CurrentHost().HoldsSaveFolder() ? choice.folder : SaveFolder::None;
}

std::wstring SaveFileToRead(const wchar_t* fileName) {
  const Choice& choice = Chosen();
  const std::wstring chosen = Join(choice.path, fileName);
  if (choice.folder != SaveFolder::Player || Exists(host::CurrentHost(), chosen)) {
    return chosen;
  }
  // Before the first save in the player's folder, the game folder's file is where play stood.
  return Join(ModuleFolder(), fileName);
}

std::wstring SaveFileToWrite(const wchar_t* fileName) {
  const Choice& choice = Chosen();
  return ChosenSaveFolder() == SaveFolder::None ? std::wstring() : Join(choice.path, fileName);
}

void ResetSaveLocationForTests() {
  g_choice = Choice{};
  ResetModulePathForTests();
}
