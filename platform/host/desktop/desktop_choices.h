// The desktop's own choices (window scale, full screen, smooth scaling, and the device last chosen:
// its screen size and kind), remembered between runs in the user's configuration folder; the
// game's data file knows nothing of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/desktop/device_options.h"

namespace host {

struct DesktopChoices {
  int32_t scale = 0;  // 0: none remembered
  bool fullScreen = false;
  bool smooth = false;
  // The device the command line last named; 0 x 0 and empty: none remembered.
  int32_t width = 0;
  int32_t height = 0;
  std::wstring platformType;  // L"PocketPC" or L"SmartPhone"
};

// $XDG_CONFIG_HOME/tessarock (or ~/.config/tessarock); empty when neither is known.
std::string DesktopChoicesFolder();

// Reads the file; missing, unreadable, oversized or hand-edited values out of range leave the
// defaults in their place.
DesktopChoices LoadDesktopChoices(const std::string& folder);
// The device a run plays where the command line names none: the size and kind chosen last.
void TakeRememberedDevice(const DesktopChoices& choices, DeviceOptions& options);
// The size and kind the command line named, kept for the next run; false when nothing changed.
bool RememberDevice(const DeviceOptions& options, DesktopChoices& choices);

// Writes the file whole through a temporary beside it. False, with the reason, when it could not.
bool SaveDesktopChoices(const std::string& folder, const DesktopChoices& choices, std::string& error);

}  // namespace host
