// The desktop under the device: the game folder is the executable's folder.
#include "platform/host/desktop/device_system.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/host/utf8.h"

namespace host::device_system {
namespace {

int PinLibrary(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    // A library loaded already is only marked; nothing new is loaded.
    if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE); handle != nullptr) {
      dlclose(handle);
    }
  }
  return 0;
}

}  // namespace

void Prepare() {}

std::wstring ExecutablePath() {
  char buffer[PATH_MAX];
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

void KeepLoadedLibrariesMapped() { dl_iterate_phdr(&PinLibrary, nullptr); }

bool Share(const std::string&, const std::string&, std::string_view, const std::string&) { return false; }

void GameEnded(int) {}

bool WaitForWindowEvent(uint32_t timeoutMilliseconds) {
  if (SDL_NumJoysticks() <= 0) {
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMilliseconds, INT_MAX))) != 0;
  }
  // With a gamepad plugged in SDL's own wait looks at it every millisecond; a look as often as the
  // monitor shows a picture is soon enough for a thumb.
  constexpr uint32_t kGamepadLookMilliseconds = 16;
  const uint64_t end = SDL_GetTicks64() + timeoutMilliseconds;
  for (;;) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      return true;
    }
    const uint64_t now = SDL_GetTicks64();
    if (now >= end) {
      return false;
    }
    SDL_Delay(static_cast<uint32_t>(std::min<uint64_t>(end - now, kGamepadLookMilliseconds)));
  }
}

bool AudioPlaysOnGameThread() { return false; }  // SDL's audio thread

}  // namespace host::device_system
