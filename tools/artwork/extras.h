// The smaller files: the reward-pack description "video\Quiv.vsk" and the window icon.
#pragma once

#include "tools/artwork/output_folder.h"

// Stage count 3 and the pack name, little-endian, no header: what the game's pack reader expects.
bool WritePackDescription(OutputFolder* out);
// "tessarock.png" beside the executable: 64 x 64 with alpha, for the window and the desktop entry.
bool WriteIcon(OutputFolder* out);
