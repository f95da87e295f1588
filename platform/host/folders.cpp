// Making the player's folders, and the installed copy's mark.
#include "platform/host/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

// Makes nested folders by calling mkdir on each prefix of a path, and tells an installed game
// folder by a marker file. MakeUserFolders leaves the cause of a failure in errno.
bool MakeUserFolders(const std::string& folder) {
  // Searching from index 1 skips a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) {
      // EEXIST also comes from a plain file, so stat decides.
      struct stat made {};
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
