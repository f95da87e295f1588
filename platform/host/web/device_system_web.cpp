// The browser under the device. The page unpacks the game's data into a read-only folder and
// mounts the game folder on IndexedDB; the game sees one folder, in which every file the data
// package holds is read from the package and everything else (the settings file and its
// temporary twin) lives in IndexedDB, where an fsync reaches the browser's storage.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <string_view>

#include "platform/host/desktop/device_system.h"
#include "platform/host/utf8.h"

namespace host::device_system {
namespace {
constexpr std::string_view kGameFolder = "/Tessarock/";
constexpr std::string_view kPackageFolder = "/package/";

// The page shows what became of the game: ended, or the reason it could not start.
// clang-format off
EM_JS(void, TellPageGameEnded, (int exitCode), {
  if (Module["onGameEnded"]) {
    Module["onGameEnded"](exitCode);
  }
});
// Until the page has an event for the game, or the time-out passes. SDL's own wait would look
// every millisecond; this one lets the browser sleep. The wait ends a turn after the event, once
// SDL's own listeners have queued it.
EM_ASYNC_JS(int, WaitForPageEvent, (int timeoutMilliseconds), {
  const kinds = [
    "keydown", "keyup", "mousedown", "mouseup", "mousemove", "wheel", "touchstart", "touchmove", "touchend",
    "touchcancel", "focus", "blur", "visibilitychange", "resize"
  ];
  return await new Promise(function(resolve) {
    let timer = 0;
    function end(woken) {
      clearTimeout(timer);
      for (const kind of kinds) {
        window.removeEventListener(kind, onEvent, true);
      }
      resolve(woken);
    }
    function onEvent() { setTimeout(function() { end(1); }, 0); }
    for (const kind of kinds) {
      window.addEventListener(kind, onEvent, {capture : true, passive : true});
    }
    timer = setTimeout(function() { end(0); }, timeoutMilliseconds);
  });
});
// The page offers the text to copy and the bytes to download.
EM_JS(void, OfferPageShare, (const char* text, const char* fileName, const char* bytes, int length,
                             const char* playerName), {
  if (Module["onShare"]) {
    Module["onShare"](UTF8ToString(text), UTF8ToString(fileName), HEAPU8.slice(bytes, bytes + length),
                      UTF8ToString(playerName));
  }
});
// clang-format on
}  // namespace

bool Share(const std::string& text, const std::string& fileName, std::string_view bytes,
           const std::string& playerName) {
  OfferPageShare(text.c_str(), fileName.c_str(), bytes.data(), static_cast<int>(bytes.size()), playerName.c_str());
  return true;
}

void Prepare() {
  // Emscripten's C library formats a wide character past ASCII only in a UTF-8 locale; in the
  // "C" locale swprintf fails on it and a high-score name like "Pé0" would end at the "P".
  std::setlocale(LC_ALL, "C.UTF-8");
}

std::wstring ExecutablePath() { return L"\\Tessarock\\tessarock"; }

std::string NativePath(const std::wstring& designPath) {
  std::string path = WideToUtf8(designPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.compare(0, kGameFolder.size(), kGameFolder) == 0) {
    std::string packaged(kPackageFolder);
    packaged.append(path, kGameFolder.size());
    if (::access(packaged.c_str(), F_OK) == 0) {
      return packaged;
    }
  }
  return path;
}

void KeepLoadedLibrariesMapped() {}

bool WaitForWindowEvent(uint32_t timeoutMilliseconds) {
  return WaitForPageEvent(static_cast<int>(std::min<uint32_t>(timeoutMilliseconds, INT32_MAX))) != 0;
}

// The page's audio asks for its samples from the browser's event loop, which runs the game too.
bool AudioPlaysOnGameThread() { return true; }

void GameEnded(int exitCode) { TellPageGameEnded(exitCode); }

}  // namespace host::device_system
