// The menu buttons and switches: vertical strips of frames with per-pixel alpha.
#pragma once

#include "tools/artwork/art_style.h"
#include "tools/artwork/output_folder.h"

bool WriteMenuButtons(const ArtStyle& style, OutputFolder* out);
