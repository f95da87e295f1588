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
  };
  Status status = kMissing;
  int error = 0;  // errno where the system gave one

  bool Usable() const { return status == kRead || status == kCut; }
  // There is something at the path that could not be read: whatever it holds is still unknown.
  bool ExistsUnread() const { return status == kNotRegular || status == kCannotOpen || status == kReadError; }
  // Why it could not be read, for a message ("not a regular file", "Permission denied", ...).
  std::string Reason() const;
};

// Reads a regular file, at most maxBytes of it. The file is opened without blocking (a FIFO or a
// device at the path answers at once) and checked to be a regular file before a byte is read; no
// more memory is taken than the smaller of its size and the cap. On failure the bytes are empty.
FileRead ReadRegularFile(const std::string& nativePath, size_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace host
