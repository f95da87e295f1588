// SingleInstance: one running copy per user and window class, found and brought to the front
// through a Unix socket in the user's runtime folder.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace host {

class SingleInstance {
 public:
  // The socket of a window class: in $XDG_RUNTIME_DIR, or in /tmp with the user id in the name.
  static std::string SocketPathFor(const std::wstring& className);

  // Asks the copy listening on that socket whether its main window has this title.
  static bool AskRunning(const std::string& socketPath, const std::wstring& title);
  // Asks the copy listening on that socket to bring its window to the front; false when none answers.
  static bool AskToFront(const std::string& socketPath);

  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Becomes the running copy: answers on the socket until Stop. toFront is called on the
  // listener's own thread when another copy asks. False when the socket cannot be made or
  // another copy already answers on it.
  bool Listen(const std::string& socketPath, const std::wstring& title, std::function<void()> toFront);
  void Stop();
  bool Listening() const { return listenFd_ >= 0; }

 private:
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
