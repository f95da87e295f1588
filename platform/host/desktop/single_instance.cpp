// SingleInstance over a Unix stream socket claimed under a lock file: one short request line, one short answer line.
#include "platform/host/desktop/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/host/own_file.h"
#include "platform/host/unique_fd.h"
#include "platform/host/utf8.h"

namespace host {
namespace {

constexpr int kAnswerTimeoutMilliseconds = 2000;
constexpr int kLockWaitMilliseconds = 5000;

// Only characters every file system takes, so the class name cannot climb out of the folder.
std::string FileSafe(const std::wstring& text) {
  std::string out;
  for (const char c : WideToUtf8(text)) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    out += plain ? c : '_';
  }
  return out;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads one line (without its line break), waiting at most the time-out for each piece.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  char buffer[256];
  while (line.size() < 4096) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kAnswerTimeoutMilliseconds) <= 0) {
      return false;
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      return false;
    }
    line.append(buffer, static_cast<size_t>(n));
    if (const size_t end = line.find('\n'); end != std::string::npos) {
      line.resize(end);
      return true;
    }
  }
  return false;
}

// Connects to the socket; 0, or the errno of the failed connect (ECONNREFUSED: nobody listens).
int Connect(const std::string& socketPath, int& fd) {
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) {
    return ENAMETOOLONG;
  }
  fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return errno;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    fd = -1;
    return error;
  }
  return 0;
}

// A socket someone else made is not our running copy.
bool IsOurSocket(const std::string& socketPath) {
  struct stat info;
  return lstat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

// One request on a connected socket; false when no answer line comes.
bool Request(int fd, const std::string& request, std::string& answer) {
  return WriteAll(fd, request + "\n") && ReadLine(fd, answer);
}

// One request to the copy on the socket; false when no copy of this user answers.
bool Ask(const std::string& socketPath, const std::string& request, std::string& answer) {
  if (!IsOurSocket(socketPath)) {
    return false;
  }
  int raw = -1;
  if (Connect(socketPath, raw) != 0) {
    return false;
  }
  const UniqueFd fd(raw);
  return Request(fd.get(), request, answer);
}

void Say(std::string* reason, const std::string& text) {
  if (reason != nullptr) {
    *reason = text;
  }
}

int OpenLockFile(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
}

// The lock file beside the socket, held while a copy claims the socket or gives it up. A holder
// that dies lets go of it with its last descriptor, so it can never be left locked.
class ClaimLock {
 public:
  ClaimLock(const std::string& socketPath, std::string* reason)
      : path_(socketPath + ".lock"), fd_(OpenLockFile(path_)) {
    struct stat info;
    if (fd_.get() < 0) {
      Say(reason, "cannot open " + path_ + " (" + std::strerror(errno) + ")");
      return;
    }
    if (fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
      Say(reason, path_ + " is not this user's lock file");
      return;
    }
    // Each holder keeps it for a few milliseconds (at most one answer's wait), so this is ample.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
    while (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
        Say(reason, "cannot lock " + path_ + " (" + std::strerror(errno) + ")");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    held_ = true;
  }
  bool Held() const { return held_; }

 private:
  std::string path_;
  UniqueFd fd_;
  bool held_ = false;
};

// The /tmp place of this user's sockets: a folder made 0700 and used only while it is a real folder
// of this user's that no one else may enter. /tmp is sticky, so once it is ours no one else can
// rename or remove it; a name someone else took first is refused rather than trusted.
std::string PlayerTempFolder(std::string* reason) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  const std::string folder = base + "/tessarock-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    Say(reason, "cannot make " + folder + " (" + std::strerror(errno) + ")");
    return std::string();
  }
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0) {
    Say(reason, "cannot look at " + folder + " (" + std::strerror(errno) + ")");
    return std::string();
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
    Say(reason, folder + " is not a folder of this user's alone");
    return std::string();
  }
  return folder;
}

}  // namespace

DataFolderLock::Taken DataFolderLock::Take(const std::string& lockPath, std::string* reason) {
  Release();
  path_ = lockPath;
  // Read-only is enough to lock it; never through a link, and never waiting on a FIFO or a device.
  fd_.Reset(open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
  if (fd_.get() < 0) {
    Say(reason, "cannot open " + lockPath + " (" + std::strerror(errno) + ")");
    return Taken::kFailed;
  }
  struct stat info;
  if (fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    Say(reason, lockPath + " is not a lock file");
    fd_.Reset(-1);
    return Taken::kFailed;
  }
  if (flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
    return Taken::kHeld;
  }
  if (errno == EWOULDBLOCK || errno == EINTR) {
    Say(reason,
        "another copy of the game is using the files in " + FolderOf(lockPath) + " (it holds " + lockPath + ")");
    return Taken::kBusy;
  }
  Say(reason, "cannot lock " + lockPath + " (" + std::strerror(errno) + ")");
  fd_.Reset(-1);
  return Taken::kFailed;
}

void DataFolderLock::Release() {
  fd_.Reset(-1);
  held_ = false;
}

bool DataFolderLock::WaitHeld(std::chrono::milliseconds most) {
  if (held_ || fd_.get() < 0) {
    return held_;
  }
  const auto deadline = std::chrono::steady_clock::now() + most;
  while (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  held_ = true;
  return true;
}

std::string SingleInstance::SocketPathFor(const std::wstring& className, std::string* reason) {
  const std::string name = "tessarock-" + FileSafe(className);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info;
  // The runtime folder only when this user may make the socket there; otherwise the /tmp place,
  // so a broken runtime folder never leaves the game without its one-copy guard.
  if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == getuid() && access(runtime, W_OK | X_OK) == 0) {
    const std::string path = std::string(runtime) + "/" + name + ".sock";
    if (path.size() < sizeof(sockaddr_un{}.sun_path)) {
      return path;
    }
  }
  const std::string folder = PlayerTempFolder(reason);
  if (folder.empty()) {
    return folder;
  }
  std::string path = folder + "/" + name;
  // ".sock" and the lock's ".lock" after it still fit the socket address.
  if (path.size() + 6 >= sizeof(sockaddr_un{}.sun_path)) {
    if (folder.size() + 16 >= sizeof(sockaddr_un{}.sun_path)) {
      Say(reason, "the folder " + folder + " is too long a place for a socket");
      return std::string();
    }
    path.resize(sizeof(sockaddr_un{}.sun_path) - 6);
  }
  return path + ".sock";
}

bool SingleInstance::AskRunning(const std::string& socketPath, const std::wstring& title) {
  std::string answer;
  return Ask(socketPath, "find " + WideToUtf8(title), answer) && answer == "yes";
}

bool SingleInstance::AskToFront(const std::string& socketPath) {
  std::string answer;
  return Ask(socketPath, "front", answer) && answer == "ok";
}

SingleInstance::~SingleInstance() { Stop(); }

SingleInstance::Claimed SingleInstance::Claim(const std::string& socketPath, const std::wstring& title,
                                              std::function<void()> toFront, std::string* reason) {
  Stop();
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) {
    Say(reason, "the socket path " + socketPath + " is too long");
    return Claimed::kRefused;
  }
  const ClaimLock lock(socketPath, reason);
  if (!lock.Held()) {
    return Claimed::kRefused;
  }
  // Twice at most: a socket found dead is removed once, and then bound.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      Say(reason, std::string("no socket (") + std::strerror(errno) + ")");
      return Claimed::kRefused;
    }
    const mode_t oldMask = umask(077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int bindError = errno;
    umask(oldMask);
    if (bound) {
      return StartListening(fd, socketPath, title, std::move(toFront), reason) ? Claimed::kTheOne : Claimed::kRefused;
    }
    close(fd);
    if (bindError != EADDRINUSE) {
      Say(reason, "cannot make " + socketPath + " (" + std::strerror(bindError) + ")");
      return Claimed::kRefused;
    }
    if (!IsOurSocket(socketPath)) {
      Say(reason, socketPath + " is there but is not this user's socket");
      return Claimed::kRefused;
    }
    int raw = -1;
    const int connectError = Connect(socketPath, raw);
    if (connectError == ECONNREFUSED) {
      // Nobody listens, and under the lock nobody can be about to: a copy that died left it.
      unlink(socketPath.c_str());
      continue;
    }
    if (connectError != 0) {
      Say(reason, "cannot reach " + socketPath + " (" + std::strerror(connectError) + ")");
      return Claimed::kRefused;
    }
    const UniqueFd connection(raw);
    std::string answer;
    if (!Request(connection.get(), "find " + WideToUtf8(title), answer)) {
      Say(reason, "a copy holds " + socketPath + " but does not answer");
      return Claimed::kRefused;
    }
    if (answer != "yes") {
      Say(reason, "another program answers on " + socketPath);
      return Claimed::kRefused;
    }
    return Claimed::kAnother;
  }
  Say(reason, "cannot replace the dead socket " + socketPath);
  return Claimed::kRefused;
}

bool SingleInstance::StartListening(int boundFd, const std::string& socketPath, const std::wstring& title,
                                    std::function<void()> toFront, std::string* reason) {
  if (listen(boundFd, 16) != 0 || pipe2(wakeFds_, O_CLOEXEC) != 0) {
    Say(reason, std::string("cannot listen on ") + socketPath + " (" + std::strerror(errno) + ")");
    unlink(socketPath.c_str());
    close(boundFd);
    return false;
  }
  listenFd_ = boundFd;
  path_ = socketPath;
  title_ = title;
  toFront_ = std::move(toFront);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void SingleInstance::Stop() {
  if (listenFd_ < 0) {
    return;
  }
  const char wake = 1;
  if (write(wakeFds_[1], &wake, 1) < 0) {
    // The thread also ends when the pipe closes below.
  }
  if (thread_.joinable()) {
    thread_.join();
  }
  {
    // Gone from the path before it stops listening, and under the lock: a copy starting now finds
    // either this one answering or no socket at all, never one it would take for dead and replace
    // just before this copy removed the replacement.
    const ClaimLock lock(path_, nullptr);
    unlink(path_.c_str());
    close(listenFd_);
  }
  close(wakeFds_[0]);
  close(wakeFds_[1]);
  listenFd_ = -1;
  wakeFds_[0] = wakeFds_[1] = -1;
  path_.clear();
}

void SingleInstance::Serve() {
  for (;;) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      continue;  // interrupted by a signal
    }
    if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      return;
    }
    if ((p[0].revents & POLLIN) != 0) {
      const UniqueFd connection(accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
      if (connection.get() >= 0) {
        Answer(connection.get());
      }
    }
  }
}

void SingleInstance::Answer(int connection) {
  std::string request;
  if (!ReadLine(connection, request)) {
    return;
  }
  if (request == "ping") {
    WriteAll(connection, "pong\n");
  } else if (request.rfind("find ", 0) == 0) {
    WriteAll(connection, request.substr(5) == WideToUtf8(title_) ? "yes\n" : "no\n");
  } else if (request == "front") {
    if (toFront_) {
      toFront_();
    }
    WriteAll(connection, "ok\n");
  } else {
    WriteAll(connection, "?\n");
  }
}

}  // namespace host
