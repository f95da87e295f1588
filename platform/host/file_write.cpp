// Writing the game's files: new files made exclusively, links followed only when they are the player's own.
#include "platform/host/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <string_view>

#include "platform/host/unique_fd.h"

namespace host {
namespace {

constexpr int kMostNames = 100;
// ".", eight and four hex digits, ".tmp": the tail UniqueNameBeside puts on the file's own name.
constexpr size_t kTagLength = 1 + 12 + 4;
// A new file younger than this may be one another writer has only just made, not yet locked.
constexpr std::time_t kLeftOverSeconds = 2;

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

bool IsTagOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + kTagLength || name.substr(0, base.size()) != base || name[base.size()] != '.' ||
      name.substr(name.size() - 4) != ".tmp") {
    return false;
  }
  const std::string_view digits = name.substr(base.size() + 1, 12);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// One left-over new file of ours, looked at through the folder and never through a link: a regular
// file of this user's, old enough, that no writer holds locked (every writer locks its new file
// until it is renamed away), is a save that died before its rename.
void RemoveIfLeftOver(int folder, const char* name, uid_t me, std::time_t now) {
  struct stat seen;
  if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != me ||
      now - seen.st_mtime < kLeftOverSeconds) {
    return;
  }
  const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened;
  if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino ||
      ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    return;
  }
  ::unlinkat(folder, name, 0);
}

// The new files of earlier saves of this file that never reached their rename (the process was
// killed between): only names of our own pattern for this very file.
void RemoveLeftOvers(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return;
  }
  DIR* listing = ::fdopendir(folder);  // owns the descriptor from here
  if (listing == nullptr) {
    ::close(folder);
    return;
  }
  const uid_t me = ::geteuid();
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (IsTagOf(entry->d_name, base)) {
      RemoveIfLeftOver(::dirfd(listing), entry->d_name, me, now);
    }
  }
  ::closedir(listing);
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
  // Locked until it has been renamed away, so no other save's clean-up takes it for a left-over.
  const UniqueFd held(::dup(fd));
  if (held.get() >= 0) {
    ::flock(held.get(), LOCK_EX);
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
  RemoveLeftOvers(target.path);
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
