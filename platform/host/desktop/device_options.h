// The device options: the executable's command line describes the device the game runs on (its
// screen, its kind and the window scale); the game itself reads no command line.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct DeviceOptions {
  int32_t width = 240;
  int32_t height = 320;
  std::wstring platformType = L"PocketPC";  // or "SmartPhone"
  int32_t scale = 0;                        // 0: as remembered, else the largest whole number that fits
  int32_t smooth = -1;                      // --smooth 1, --no-smooth 0, -1: as remembered
  bool sizeGiven = false;                   // the command line named the size (else the last one chosen)
  bool deviceGiven = false;                 // the command line named the kind of device
  bool help = false;                        // --help: list the options and start nothing
  bool version = false;                     // --version: say the version and start nothing
  std::string replayFile;                   // --replay FILE: watch a replay instead of the intro
  bool today = false;                       // --today: today's game instead of the intro
  std::string sendToday;                    // --send-today URL: send today's best game there, start nothing
  std::string name;                         // --name NAME: the name it is sent under
};

constexpr int32_t kMinScreenSide = 32;
constexpr int32_t kMaxScreenSide = 4096;
constexpr int32_t kMaxScale = 16;

// "WxH" with both sides from kMinScreenSide to kMaxScreenSide; the sides are left alone otherwise.
bool ParseScreenSize(const std::string& text, int32_t& width, int32_t& height);

// Reads the options after the program name. False with a one-line reason for anything it does
// not understand; the options are then left as they were.
bool ParseDeviceOptions(int argc, const char* const* argv, DeviceOptions& options, std::string& error);

// The --help text; files says where the game keeps its file (RunDevice works it out).
std::string DeviceOptionsHelp(const std::string& program, const std::string& files);
// The --version text.
std::string VersionText();

// Room for a window's title bar and frame until the window manager says how big they are (SDL can
// ask only once a window exists): about what common desktops draw.
constexpr int32_t kFrameMarginWidth = 16;
constexpr int32_t kFrameMarginHeight = 48;

// The largest whole scale at which a screen, with a frame of frameWidth x frameHeight around it,
// fits the desktop's usable area; at least 1.
int32_t FittingScale(int32_t width, int32_t height, int32_t desktopWidth, int32_t desktopHeight,
                     int32_t frameWidth = kFrameMarginWidth, int32_t frameHeight = kFrameMarginHeight);

}  // namespace host
