// tessarock_screens: plays every screen of the game headless on every device and writes a PNG of each.
//
// Usage: tessarock_screens <game folder> <output folder>
// The game folder is the build's generated one; it is only read (each path plays from a copy).
#include <cstdio>
#include <filesystem>

#include "tools/screens/screen_tour.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <game folder> <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path gameFolder = argv[1];
  const std::filesystem::path outputFolder = argv[2];
  screens::TourReport report;
  for (const screens::DeviceShape& device : screens::AllDevices()) {
    screens::PlayTour(gameFolder, outputFolder, device, report);
  }
  std::printf("%zu pictures in %s\n", report.written.size(), outputFolder.string().c_str());
  for (const std::string& problem : report.problems) {
    std::fprintf(stderr, "%s\n", problem.c_str());
  }
  return report.problems.empty() ? 0 : 1;
}
