// Folders every host treats alike: the player's folders made as the XDG rules ask, and the mark of
// an installed copy's game folder.
#pragma once

#include <string>

namespace host {

// Makes the folder and each missing parent with mode 0700, as the XDG rules ask of folders a
// program makes for a user's files; folders already there keep their mode. True when it exists.
bool MakeUserFolders(const std::string& folder);

// The game folder (system form) is an installed copy's: the install lays a "tessarock.installed"
// file beside the executable (packaging/), and such a folder never keeps the player's file.
bool IsInstalledCopy(const std::string& nativeGameFolder);

}  // namespace host
