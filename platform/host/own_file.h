// ResolveOwnFile: which file a player's own file (the data file, the desktop's choices) really is.
#pragma once

#include <string>

namespace host {

// The file that a read or a save of `nativePath` reaches. A plain file (or a free name) is itself. A symbolic link
// is followed only while every link on the way was made by this user and it ends at a regular file
// of this user's or at a free name; then that file is the one read and replaced, and the link stays a link.
// Any other link (another user's, or one ending at someone else's file, a folder or a device) is
// refused with EPERM, a chain of more than eight links with ELOOP: the link is never written through
// and never written over.
struct OwnFile {
  int error = 0;
  std::string path;
  bool throughLink = false;
};
OwnFile ResolveOwnFile(const std::string& nativePath);

// The folder part of a path in the system's form ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace host
