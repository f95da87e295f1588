// FileRead: reading a file the game loads without ever blocking on it or taking more memory than its kind needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// What became of reading one file.
struct FileRead {
  enum Status {
    kRead,        // the whole file is in the bytes
    kCut,         // longer than the cap: the bytes hold its first part
    kMissing,     // nothing at that path (a dangling link too)
    kNotRegular,  // a folder, pipe, device or socket: never read
    kCannotOpen,  // it is there, but the system refused to open it
    kReadError,   // opened, but reading failed
    kNotOwnLink,  // a player's file that is a link the player did not make, or one to a file not theirs
  };
  Status status = kMissing;
  int error = 0;  // errno where the system gave one

  bool Usable() const { return status == kRead || status == kCut; }
  // There is something at the path that could not be read: whatever it holds is still unknown.
  bool ExistsUnread() const {
    return status == kNotRegular || status == kCannotOpen || status == kReadError || status == kNotOwnLink;
  }
  // Why it could not be read, for a message ("not a regular file", "Permission denied", ...).
  std::string Reason() const;
};

// Whose file is read: an asset follows any link (an install may link its data), a file the player
// keeps (the data file) only the links ResolveOwnFile follows (platform/host/own_file.h), so a link
// another user plants in a shared folder shows the game nothing of where it points.
enum class FileOwner { kAnyone, kPlayer };

// Reads a regular file, at most maxBytes of it. The file is opened without blocking (a FIFO or a
// device at the path answers at once) and checked to be a regular file before a byte is read; no
// more memory is taken than the smaller of its size and the cap. On failure the bytes are empty.
FileRead ReadRegularFile(const std::string& nativePath, size_t maxBytes, std::vector<uint8_t>& bytes,
                         FileOwner owner = FileOwner::kAnyone);

}  // namespace host
