// The desktop's own choices (window scale, full screen, smooth scaling), remembered between runs
// in the user's configuration folder; the game's data file knows nothing of them.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct DesktopChoices {
  int32_t scale = 0;  // 0: none remembered
  bool fullScreen = false;
  bool smooth = false;
};

// $XDG_CONFIG_HOME/tessarock (or ~/.config/tessarock); empty when neither is known.
std::string DesktopChoicesFolder();

// Reads the file; missing, unreadable, oversized or hand-edited values out of range leave the
// defaults in their place.
DesktopChoices LoadDesktopChoices(const std::string& folder);
// Writes the file whole through a temporary beside it. False, with the reason, when it could not.
bool SaveDesktopChoices(const std::string& folder, const DesktopChoices& choices, std::string& error);

}  // namespace host
