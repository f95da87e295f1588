// SingleInstance: one running copy per user and window class, claimed atomically and brought to
// the front through a Unix socket in the user's runtime folder (or in a folder of the user's own in
// /tmp when that is unusable); DataFolderLock: one copy writing a data folder, whatever its environment.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/host/unique_fd.h"

namespace host {

// One writer per data folder: a lock file beside the data file, taken before the file is first read
// and held until the copy ends. The lock goes with the process's last descriptor of it, so a copy
// that dies, however, lets go of it; the file itself stays and is taken again by the next copy.
class DataFolderLock {
 public:
  enum class Taken {
    kHeld,    // this copy holds it
    kBusy,    // another copy holds it now
    kFailed,  // it cannot be taken (the reason says why)
  };
  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Without waiting. A folder that already holds a lock of this copy's gives it up first.
  Taken Take(const std::string& lockPath, std::string* reason = nullptr);
  // After kBusy: waits at most that long for the copy that holds it to let go (one that is ending).
  bool WaitHeld(std::chrono::milliseconds most);
  // This copy will not run after all: another may take the folder now.
  void Release();
  bool Held() const { return held_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  UniqueFd fd_{-1};
  bool held_ = false;
};

class SingleInstance {
 public:
  // What Claim came to.
  enum class Claimed {
    kTheOne,   // this copy answers on the socket now
    kAnother,  // another copy of this title answers: it is the running copy
    kRefused,  // neither could be made sure of (the reason says why): this copy must not run
  };

  // The socket of a window class: in $XDG_RUNTIME_DIR when that is a folder this user may write,
  // else in "tessarock-UID" under $TMPDIR or /tmp, a folder made 0700 and used only while it is
  // this user's alone. Empty (with the reason) when there is neither: another user squatting the
  // name can keep copies from finding each other there, never keep the game from starting.
  static std::string SocketPathFor(const std::wstring& className, std::string* reason = nullptr);

  // Asks the copy listening on that socket whether its main window has this title.
  static bool AskRunning(const std::string& socketPath, const std::wstring& title);
  // Asks the copy listening on that socket to bring its window to the front; false when none answers.
  static bool AskToFront(const std::string& socketPath);

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Becomes the running copy unless another one answers. The socket is bound first: of any number
  // of copies starting at once exactly one binds it; the others find it answering. A socket left
  // by a copy that died is replaced. The steps run under a lock file beside the socket, so no copy
  // can take a socket for dead while its owner is still between binding and listening. toFront is
  // called on the listener's own thread when another copy asks.
  Claimed Claim(const std::string& socketPath, const std::wstring& title, std::function<void()> toFront,
                std::string* reason = nullptr);
  void Stop();
  bool Listening() const { return listenFd_ >= 0; }

 private:
  bool StartListening(int boundFd, const std::string& socketPath, const std::wstring& title,
                      std::function<void()> toFront, std::string* reason);
  void Serve();
  void Answer(int connection);

  std::string path_;
  std::wstring title_;
  std::function<void()> toFront_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace host
