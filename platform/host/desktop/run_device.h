// RunDevice: what the executable's main does before the game: reads the device options, sets up
// the desktop device and installs it as the host, then runs the game on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host {

// What the game says of a screen size before any device is made: empty when it can be played,
// else why not.
using ScreenSizeCheck = std::function<std::string(int32_t width, int32_t height)>;

// --send-today: sends today's best game to the world table at url (checked) under name (checked),
// with the device installed but no window and no sound; returns the exit code.
using SendToday = std::function<int(const std::string& url, const std::string& name)>;

// Returns the game's exit code; 0 after --help; 2 (with the reason on standard error) for options
// it does not understand, a screen size the check refuses, or a world table's address or name that
// is not one. runGame is called with the device installed and the host live; with --send-today,
// sendToday is called instead.
int RunDevice(int argc, char** argv, const std::function<int()>& runGame, const ScreenSizeCheck& checkSize = {},
              const SendToday& sendToday = {});

}  // namespace host
