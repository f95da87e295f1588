// RunDevice: what the executable's main does before the game: reads the device options, sets up
// the desktop device and installs it as the host, then runs the game on it.
#pragma once

#include <functional>

namespace host {

// Returns the game's exit code; 0 after --help; 2 (with the reason on standard error) for options
// it does not understand. runGame is called with the device installed and the host live.
int RunDevice(int argc, char** argv, const std::function<int()>& runGame);

}  // namespace host
