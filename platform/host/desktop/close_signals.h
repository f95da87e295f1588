// CloseSignals: the system asking the program to end (SIGTERM, SIGINT, SIGHUP) turned into a close request.
#pragma once

#include <csignal>

namespace host {

// While one lives, each of the three signals only raises a flag, which the host turns into the
// window's system close on its next look at the queue, so the game ends as when the player
// closes the window (a running game is suspended and saved first). A second signal of the same
// kind ends the program at once, as the system meant. A signal whose handling was not the
// default (such as SIGHUP ignored under nohup) is left as it was.
class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // True once after a signal arrived.
  static bool Take();

 private:
  static constexpr int kCount = 3;
  struct sigaction previous_[kCount] = {};
  bool installed_[kCount] = {};
};

}  // namespace host
