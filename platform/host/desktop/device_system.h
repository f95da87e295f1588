// The system under the device: where the game's files are, and what the system does before the
// device starts and after the game ends. The desktop and the browser each have their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::device_system {

// Called once by the entry point before the device is made.
void Prepare();
// Full file name of the executable in the design's form: folders joined with backslashes.
std::wstring ExecutablePath();
// The system's file name of a design path, UTF-8.
std::string NativePath(const std::wstring& designPath);
// Every shared library loaded now stays mapped until the process ends. SDL's teardown would unload
// the GL driver it opened; a leak checker running at exit could then no longer name the library
// that leaked, and its suppressions for the system's own leaks would miss. (A page loads none.)
void KeepLoadedLibrariesMapped();
// Waits until the window system has an event for the game (input, focus, a resize) or the time-out
// passes; true when one came, which is then in SDL's queue. Called by SdlHost's wait for a message.
// The desktop waits in SDL; a page hands the browser its turn until one of its events fires.
bool WaitForWindowEvent(uint32_t timeoutMilliseconds);
// True where SDL's audio callback runs on the game's own thread, between its steps (a page).
bool AudioPlaysOnGameThread();
// Offers the player a finished game to share, where the system has its own way (the page: text to
// copy, a file to download and the world table under playerName); false where the device writes
// the file itself.
bool Share(const std::string& text, const std::string& fileName, std::string_view bytes, const std::string& playerName);
// Called once by the entry point with the game's exit code, after the device is gone.
void GameEnded(int exitCode);

}  // namespace host::device_system
