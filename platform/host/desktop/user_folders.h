// The desktop's folders for a user's own files, as the XDG base directory rules name them.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The folder a variable such as XDG_DATA_HOME names, or else fallbackUnderHome under $HOME
// (".local/share"); empty when neither gives an absolute path. The rules ignore relative values.
std::string UserFolder(const char* variable, const char* fallbackUnderHome);

// $XDG_DATA_HOME/tessarock, by default ~/.local/share/tessarock: where saves go when the game
// folder cannot take them.
std::string UserDataFolder();
// Where screenshots go: the pictures folder the desktop names in $XDG_CONFIG_HOME/user-dirs.dirs
// (xdg-user-dirs keeps a translated "Bilder" there), else $XDG_PICTURES_DIR, else ~/Pictures.
std::string UserPicturesFolder();
// The XDG_PICTURES_DIR a user-dirs.dirs text sets (its last valid line), with $HOME put in; empty
// when none. Nothing of the file is run: only "$HOME/..." and absolute values, in double quotes,
// with no other variable or command in them, are taken.
std::string PicturesFolderInUserDirs(std::string_view text, const std::string& home);

}  // namespace host
