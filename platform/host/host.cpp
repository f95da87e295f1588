// The process-wide host pointer.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {
Host* g_host = nullptr;
}

Host& CurrentHost() {
  if (g_host == nullptr) {
    std::fputs("tessarock: no host installed\n", stderr);
    std::abort();
  }
  return *g_host;
}

Host* CurrentHostOrNull() { return g_host; }

Host* InstallHost(Host* host) {
  Host* previous = g_host;
  g_host = host;
  return previous;
}

}  // namespace host
