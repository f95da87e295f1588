// The desktop under the device: the game folder is the executable's folder.
#include "platform/host/device_system.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/host/utf8.h"

namespace host::device_system {

// Converts between the design's wide backslash paths and the system's UTF-8 slash paths, and finds
// the running executable; Prepare and GameEnded have nothing to do here.
void Prepare() {}

std::wstring ExecutablePath() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from n; on failure a bare name
  // stands in.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("tessarock");
  std::wstring wide = Utf8ToWide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

std::string NativePath(const std::wstring& designPath) {
  std::string path = WideToUtf8(designPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void GameEnded(int) {}

}  // namespace host::device_system
