// Writing the game's files: new files made exclusively, links followed only when they are the player's own.
#include "platform/host/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/host/unique_fd.h"

namespace host {
namespace {

constexpr int kMostNames = 100;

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
  UniqueFd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    return false;
  }
  const bool synced = ::fsync(dir.get()) == 0;
  return dir.Close() && synced;
}

// Opened only if nothing at all is at the path: not a file, not a link, not a dangling link.
int OpenNew(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Everything that can fail before the rename happens on the new file alone; it is removed on failure.
int FillNewFile(int rawFd, const std::string& path, std::string_view content, const DiskRoom& room) {
  UniqueFd fd(rawFd);
  const bool written = WriteAll(fd.get(), content, room) && ::fsync(fd.get()) == 0;
  const int failure = written ? 0 : (errno != 0 ? errno : EIO);
  const bool closed = fd.Close();
  if (written && closed) {
    return 0;
  }
  const int error = failure != 0 ? failure : (errno != 0 ? errno : EIO);
  ::unlink(path.c_str());
  return error;
}

// A name no one can guess ahead, so no one can be there first with a link of that name.
std::string UniqueNameBeside(const std::string& path) {
  static std::random_device entropy;
  char tag[24];
  std::snprintf(tag, sizeof tag, ".%08x%04x.tmp", static_cast<unsigned>(entropy()), entropy() & 0xFFFFu);
  return path + tag;
}

}  // namespace

int ReplaceFileWhole(const std::string& nativePath, std::string_view content, DiskRoom room) {
  const OwnFile target = ResolveOwnFile(nativePath);
  if (target.error != 0) {
    return target.error;
  }
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kMostNames; ++attempt) {
    temp = UniqueNameBeside(target.path);
    fd = OpenNew(temp);
    if (fd < 0 && errno != EEXIST) {
      return errno;
    }
  }
  if (fd < 0) {
    return EEXIST;
  }
  if (const int failure = FillNewFile(fd, temp, content, room); failure != 0) {
    return failure;
  }
  // A link or file put under the final name meanwhile is itself replaced: rename never follows it.
  if (std::rename(temp.c_str(), target.path.c_str()) != 0) {
    const int failure = errno != 0 ? errno : EIO;
    ::unlink(temp.c_str());
    return failure;
  }
  // The new content is in place; without this the rename itself could be lost to a power cut.
  SyncFolderOf(target.path);
  return 0;
}

int WriteNewFile(const std::string& nativePath, std::string_view content, DiskRoom room) {
  const int fd = OpenNew(nativePath);
  if (fd < 0) {
    return errno;
  }
  if (const int failure = FillNewFile(fd, nativePath, content, room); failure != 0) {
    return failure;
  }
  SyncFolderOf(nativePath);
  return 0;
}

int WriteFreshFile(const std::function<std::string(int attempt)>& name, std::string_view content,
                   std::string& written) {
  written.clear();
  for (int attempt = 0; attempt < kMostNames; ++attempt) {
    const std::string path = name(attempt);
    const int failure = WriteNewFile(path, content);
    written = path;
    if (failure != EEXIST) {
      return failure;
    }
  }
  return EEXIST;
}

}  // namespace host
