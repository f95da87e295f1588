// The XDG folders read from the environment, and made as the rules ask.
#include "platform/host/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {

// Picks a folder from an environment variable or, failing that, from a path below HOME, and takes
// absolute paths only, so a relative value counts as unset. An empty result means that neither
// could be used.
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
  // An empty result stays empty; appending to it would name a folder at the root.
  return data.empty() ? data : data + "/tessarock";
}

std::string UserPicturesFolder() { return UserFolder("XDG_PICTURES_DIR", "Pictures"); }

bool MakeUserFolders(const std::string& folder) {
  // Starts past the leading slash and makes parents first: "/a/b" makes "/a", then "/a/b".
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) {
      struct stat made {};
      // EEXIST also comes back when a plain file has the name, so the end result is checked.
      if (::stat(folder.c_str(), &made) != 0) {
        return false;
      }
      if (!S_ISDIR(made.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
      return true;
    }
  }
}

bool IsInstalledCopy(const std::string& nativeGameFolder) {
  return !nativeGameFolder.empty() && ::access((nativeGameFolder + "/tessarock.installed").c_str(), F_OK) == 0;
}

}  // namespace host
