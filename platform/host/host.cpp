// The process-wide host pointer, and what every host does alike: file reads and notices.
#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/utf8.h"

namespace host {
namespace {
Host* g_host = nullptr;
}

FileRead Host::ReadFile(const std::wstring& designPath, size_t maxBytes, std::vector<uint8_t>& bytes) {
  return ReadRegularFile(NativePath(designPath), maxBytes, bytes);
}

void Host::Notice(const std::wstring& text) { std::fprintf(stderr, "tessarock: %s\n", WideToUtf8(text).c_str()); }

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
