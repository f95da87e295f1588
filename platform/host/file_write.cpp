// Replacing a saved file whole, through a temporary file beside it and a rename.
#include "platform/host/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/host/unique_fd.h"

namespace host {
namespace {

bool WriteAll(int fd, std::string_view bytes, const DiskRoom& room) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (done >= room.bytes) {
      errno = room.error;
      return false;
    }
    const size_t step = std::min(bytes.size() - done, room.bytes - done);
    const ssize_t n = ::write(fd, bytes.data() + done, step);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    return false;
  }
  const bool synced = ::fsync(dir.get()) == 0;
  return dir.Close() && synced;
}

// Everything that can fail before the rename happens on the new file alone.
bool WriteNewFile(const std::string& temp, std::string_view content, const DiskRoom& room) {
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    return false;
  }
  const bool written = WriteAll(fd.get(), content, room) && ::fsync(fd.get()) == 0;
  if (!written) {
    const int failure = errno;
    fd.Close();
    errno = failure;
    return false;
  }
  return fd.Close();
}

}  // namespace

int ReplaceFileWhole(const std::string& nativePath, std::string_view content, DiskRoom room) {
  const std::string temp = nativePath + ".tmp";
  if (!WriteNewFile(temp, content, room) || std::rename(temp.c_str(), nativePath.c_str()) != 0) {
    const int failure = errno != 0 ? errno : EIO;
    ::unlink(temp.c_str());
    return failure;
  }
  // The new content is in place; without this the rename itself could be lost to a power cut.
  SyncFolderOf(nativePath);
  return 0;
}

}  // namespace host
