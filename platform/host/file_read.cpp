// ReadRegularFile: non-blocking open, the regular-file check and a read bounded by the cap.
#include "platform/host/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/own_file.h"
#include "platform/host/unique_fd.h"

namespace host {
namespace {

// Reads until the count is reached or the file ends; -1 (errno set) on a read error.
ssize_t ReadUpTo(int fd, uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, into + done, count - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return -1;
    }
    if (n == 0) {
      break;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

FileRead Failed(FileRead::Status status, int error) { return FileRead{status, error}; }

}  // namespace

std::string FileRead::Reason() const {
  switch (status) {
    case kRead:
    case kCut:
      return "read";
    case kNotRegular:
      return "not a regular file";
    case kNotOwnLink:
      return "a link that is not the player's own, or to a file that is not";
    case kMissing:
    case kCannotOpen:
    case kReadError:
      break;
  }
  if (error != 0) {
    return std::strerror(error);
  }
  return status == kMissing ? "no such file" : "cannot be read";
}

FileRead ReadRegularFile(const std::string& nativePath, size_t maxBytes, std::vector<uint8_t>& bytes, FileOwner owner) {
  bytes.clear();
  OwnFile own{0, nativePath, false};
  if (owner == FileOwner::kPlayer) {
    own = ResolveOwnFile(nativePath);
    if (own.error != 0) {
      return Failed(FileRead::kNotOwnLink, 0);
    }
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come. A player's file is
  // opened where its links were found to lead and no further: a link put there since is refused.
  const int noFollow = owner == FileOwner::kPlayer ? O_NOFOLLOW : 0;
  const UniqueFd file(::open(own.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ELOOP && noFollow != 0) {
      return Failed(FileRead::kNotOwnLink, 0);
    }
    return Failed(error == ENOENT || error == ENOTDIR ? FileRead::kMissing : FileRead::kCannotOpen, error);
  }
  struct stat info = {};
  if (::fstat(file.get(), &info) != 0) {
    return Failed(FileRead::kReadError, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return Failed(FileRead::kNotRegular, 0);
  }
  if (own.throughLink && info.st_uid != ::geteuid()) {
    return Failed(FileRead::kNotOwnLink, 0);
  }
  // The size only sizes the buffer; the file may still change under us, so the cap is what counts.
  const size_t expected = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  bytes.resize(expected < maxBytes ? expected : maxBytes);
  ssize_t got = ReadUpTo(file.get(), bytes.data(), bytes.size());
  if (got >= 0 && static_cast<size_t>(got) == bytes.size() && bytes.size() < maxBytes) {
    // It grew since fstat, or fstat said 0 (as files under /proc do): read on up to the cap.
    uint8_t chunk[4096];
    for (;;) {
      const size_t room = maxBytes - bytes.size();
      const ssize_t more = ReadUpTo(file.get(), chunk, room < sizeof chunk ? room : sizeof chunk);
      if (more <= 0) {
        got = more < 0 ? -1 : static_cast<ssize_t>(bytes.size());
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + more);
      got = static_cast<ssize_t>(bytes.size());
      if (bytes.size() == maxBytes) {
        break;
      }
    }
  }
  if (got < 0) {
    const int error = errno;
    bytes.clear();
    return Failed(FileRead::kReadError, error);
  }
  bytes.resize(static_cast<size_t>(got));
  if (bytes.size() < maxBytes) {
    return FileRead{FileRead::kRead, 0};
  }
  // Exactly at the cap: one byte more tells a file of that size from a longer one.
  uint8_t probe = 0;
  const ssize_t beyond = ReadUpTo(file.get(), &probe, 1);
  if (beyond < 0) {
    const int error = errno;
    bytes.clear();
    return Failed(FileRead::kReadError, error);
  }
  return FileRead{beyond == 0 ? FileRead::kRead : FileRead::kCut, 0};
}

}  // namespace host
