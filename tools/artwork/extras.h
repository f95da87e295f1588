// The smaller files: the reward-pack description "video\Quiv.vsk" and the window icon.
#pragma once

#include <string>

#include "tools/artwork/output_folder.h"

// Stage count 3 and the pack name, little-endian, no header: what the game's pack reader expects.
bool WritePackDescription(OutputFolder* out);
// "tessarock.png" beside the executable: 64 x 64 with alpha, for the window and the desktop entry.
bool WriteIcon(OutputFolder* out);

// The icon theme's usual sizes, for the desktop's menus and docks.
constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// <themeFolder>/<N>x<N>/apps/tessarock.png for each size (the layout of the hicolor theme).
bool WriteDesktopIcons(const std::string& themeFolder, std::string* error);

// The web page's icons in <siteFolder>: "icon-192.png" and "icon-512.png" for the home screen,
// "icon-maskable-512.png" (the tile inside the round safe zone on a full square, for launchers
// that cut their own shape) and "favicon.png" at 32 pixels.
bool WriteWebIcons(const std::string& siteFolder, std::string* error);
