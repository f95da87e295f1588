// CloseSignals: a flag raised from the signal handler, taken on the frame thread.
#include "platform/host/desktop/close_signals.h"

namespace host {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_closeAsked = 0;

void AskToClose(int) { g_closeAsked = 1; }

}  // namespace

CloseSignals::CloseSignals() {
  static_assert(sizeof kSignals / sizeof kSignals[0] == kCount);
  for (int i = 0; i < kCount; ++i) {
    struct sigaction current {};
    if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = &AskToClose;
    sigemptyset(&action.sa_mask);
    // The first signal asks; should the program not end, the next one ends it the default way.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    installed_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
}

CloseSignals::~CloseSignals() {
  for (int i = 0; i < kCount; ++i) {
    if (installed_[i]) {
      sigaction(kSignals[i], &previous_[i], nullptr);
    }
  }
}

bool CloseSignals::Take() {
  if (g_closeAsked == 0) {
    return false;
  }
  g_closeAsked = 0;
  return true;
}

}  // namespace host
