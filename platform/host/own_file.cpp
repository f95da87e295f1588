// ResolveOwnFile: links followed only while they are the player's own, to a file of the player's.
#include "platform/host/own_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// Walks a chain of symbolic links one at a time, checking each link's owner before reading its
// target, and returns the path reached or an errno. The returned path is also the one under test,
// so after an error it names where the walk stopped.
constexpr int kMostLinks = 8;

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

OwnFile ResolveOwnFile(const std::string& nativePath) {
  OwnFile own{0, nativePath, false};
  const uid_t me = ::geteuid();
  for (int links = 0;; ++links) {
    struct stat info = {};
    if (::lstat(own.path.c_str(), &info) != 0) {
      if (errno != ENOENT) {
        own.error = errno;
      }
      return own;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (own.throughLink && (!S_ISREG(info.st_mode) || info.st_uid != me)) {
        own.error = EPERM;
      }
      return own;
    }
    // Counts links already followed: eight are allowed, and finding a ninth stops here.
    if (links == kMostLinks) {
      own.error = ELOOP;
      return own;
    }
    if (info.st_uid != me) {
      own.error = EPERM;
      return own;
    }
    char target[4096];
    const ssize_t length = ::readlink(own.path.c_str(), target, sizeof target - 1);
    if (length <= 0) {
      own.error = length < 0 ? errno : ENOENT;
      return own;
    }
    const std::string to(target, static_cast<size_t>(length));
    // A relative target starts from the link's own folder: /a/b/link pointing to c.dat gives
    // /a/b/c.dat.
    own.path = to.front() == '/' ? to : FolderOf(own.path) + "/" + to;
    own.throughLink = true;
  }
}

}  // namespace host
