// The XDG folders read from the environment.
#include "platform/host/user_folders.h"

#include <unistd.h>

#include <cstdlib>

namespace host {

std::string UserFolder(const char* variable, const char* fallbackUnderHome) {
  const char* const value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') {
    return value;
  }
  const char* const home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return {};
  }
  std::string folder = home;
  if (folder.back() != '/') {
    folder += '/';
  }
  return folder + fallbackUnderHome;
}

std::string UserDataFolder() {
  const std::string data = UserFolder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? data : data + "/tessarock";
}

std::string UserPicturesFolder() { return UserFolder("XDG_PICTURES_DIR", "Pictures"); }

bool IsInstalledCopy(const std::string& nativeGameFolder) {
  return !nativeGameFolder.empty() && ::access((nativeGameFolder + "/tessarock.installed").c_str(), F_OK) == 0;
}

}  // namespace host
