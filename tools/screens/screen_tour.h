// The screen tour: scripted paths through every screen of the game, a PNG of each on the way.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/screens/app_script.h"

namespace screens {

// The five screen sizes, each as a Pocket PC and as a Smartphone.
std::vector<DeviceShape> AllDevices();
// "240x320_pocketpc", "176x220_smartphone".
std::string DeviceName(const DeviceShape& device);

struct TourReport {
  std::vector<std::string> written;   // every PNG, in the order taken
  std::vector<std::string> problems;  // one line per path that did not get through
};

// Plays every path on one device from private copies of the game folder and writes the pictures
// into outputFolder/<device name>/.
void PlayTour(const std::filesystem::path& gameFolder, const std::filesystem::path& outputFolder,
              const DeviceShape& device, TourReport& report);

}  // namespace screens
