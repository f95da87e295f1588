// SingleInstance over a Unix stream socket: one short request line, one short answer line.
#include "platform/host/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/host/utf8.h"

namespace host {
namespace {

// Lets a second start of the program find the first over a Unix socket and talk to it in single
// text lines. The asking side connects, sends one request and waits for the answer; the listening
// side runs a thread that takes one connection at a time and replies from the stored title and
// callback. Listen fills those fields before it starts the thread, and Stop joins the thread
// before it closes the descriptors, so they are shared without a lock. A pipe wakes the thread
// when it has to end.
constexpr int kAnswerTimeoutMilliseconds = 2000;

// Only characters every file system takes, so the class name cannot climb out of the folder.
std::string FileSafe(const std::wstring& text) {
  std::string out;
  for (const char c : WideToUtf8(text)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.';
    // Works on bytes, so "é", two bytes in UTF-8, becomes two underscores.
    out += plain ? c : '_';
  }
  return out;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path needs room for its closing zero, which the copy below takes along; a longer one is
  // refused, not cut.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a peer that has gone
    // into an error return; otherwise SIGPIPE could end the process.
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
  // The cap ends the read when 4096 bytes have come without a line break.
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
      // Bytes after the line break are dropped, which fits one request per connection.
      line.resize(end);
      return true;
    }
  }
  return false;
}

// One request to the copy on the socket; false when no copy of this user answers.
bool Ask(const std::string& socketPath, const std::string& request, std::string& answer) {
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) {
    return false;
  }
  // A socket someone else made is not our running copy.
  struct stat info;
  // lstat looks at the path itself, so a symbolic link fails the socket test even if it points to
  // a socket.
  if (lstat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid()) {
    return false;
  }
  const Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 || connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  return WriteAll(fd.get(), request + "\n") && ReadLine(fd.get(), answer);
}

}  // namespace

std::string SingleInstance::SocketPathFor(const std::wstring& className) {
  const std::string name = FileSafe(className);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info;
  if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
    const std::string path = std::string(runtime) + "/tessarock-" + name + ".sock";
    if (path.size() < sizeof(sockaddr_un{}.sun_path)) {
      return path;
    }
  }
  std::string path = "/tmp/tessarock-" + std::to_string(getuid()) + "-" + name;
  // The cut leaves six bytes for ".sock" and the closing zero: with a 108-byte sun_path, 102 + 5 +
  // 1 = 108.
  path.resize(std::min(path.size(), sizeof(sockaddr_un{}.sun_path) - 6));
  return path + ".sock";
}

bool SingleInstance::AskRunning(const std::string& socketPath, const std::wstring& title) {
  std::string answer;
  // False means either another title or no answer at all.
  return Ask(socketPath, "find " + WideToUtf8(title), answer) && answer == "yes";
}

bool SingleInstance::AskToFront(const std::string& socketPath) {
  std::string answer;
  return Ask(socketPath, "front", answer) && answer == "ok";
}

SingleInstance::~SingleInstance() { Stop(); }

bool SingleInstance::Listen(const std::string& socketPath, const std::wstring& title, std::function<void()> toFront) {
  Stop();
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) {
    return false;
  }
  std::string answer;
  // Has to come before the unlink: removing the path of a live copy would leave it listening where
  // nobody could connect.
  if (Ask(socketPath, "ping", answer)) {
    return false;  // another copy answers here
  }
  // Nobody answers: whatever is left at the path is a stale socket of a copy that died.
  unlink(socketPath.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  // bind creates the socket file, so the mask has to be in place by then to keep other users out.
  // The mask belongs to the whole process and is put back at once.
  const mode_t oldMask = umask(077);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(oldMask);
  if (!bound || listen(fd, 8) != 0 || pipe2(wakeFds_, O_CLOEXEC) != 0) {
    // Removes the path only if this call made it.
    if (bound) {
      unlink(socketPath.c_str());
    }
    close(fd);
    return false;
  }
  // Set only once everything has succeeded, because listenFd_ also tells Stop and Listening that
  // the listener runs. The thread comes last, since Serve reads these fields.
  listenFd_ = fd;
  path_ = socketPath;
  title_ = title;
  toFront_ = std::move(toFront);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void SingleInstance::Stop() {
  // Makes a second Stop, or one before Listen, do nothing.
  if (listenFd_ < 0) {
    return;
  }
  const char wake = 1;
  if (write(wakeFds_[1], &wake, 1) < 0) {
    // The thread also ends when the pipe closes below.
  }
  // The thread still polls these descriptors, so it has to end before they close. Stop must not be
  // called from toFront, which runs on that thread: a thread cannot join itself.
  if (thread_.joinable()) {
    thread_.join();
  }
  close(listenFd_);
  close(wakeFds_[0]);
  close(wakeFds_[1]);
  listenFd_ = -1;
  wakeFds_[0] = wakeFds_[1] = -1;
  unlink(path_.c_str());
  path_.clear();
}

void SingleInstance::Serve() {
  for (;;) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      continue;  // interrupted by a signal
    }
    // Tested before the socket, so a stop goes ahead of connections still waiting.
    if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      return;
    }
    if ((p[0].revents & POLLIN) != 0) {
      const Fd connection(accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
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
    // "find " is five characters long, so the rest is the title, which must match whole.
    WriteAll(connection, request.substr(5) == WideToUtf8(title_) ? "yes\n" : "no\n");
  } else if (request == "front") {
    if (toFront_) {
      // Runs before the answer is sent, so "ok" tells the asker that the callback has returned.
      toFront_();
    }
    WriteAll(connection, "ok\n");
  } else {
    WriteAll(connection, "?\n");
  }
}

}  // namespace host
