// SingleInstance: one running copy per user and window class, claimed atomically and brought to
// the front through a Unix socket in the user's runtime folder (or in /tmp when that is unusable).
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace host {

class SingleInstance {
 public:
  // What Claim came to.
  enum class Claimed {
    kTheOne,   // this copy answers on the socket now
    kAnother,  // another copy of this title answers: it is the running copy
    kRefused,  // neither could be made sure of (the reason says why): this copy must not run
  };

  // The socket of a window class: in $XDG_RUNTIME_DIR when that is a folder this user may write,
  // else in /tmp with the user id in the name.
  static std::string SocketPathFor(const std::wstring& className);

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
