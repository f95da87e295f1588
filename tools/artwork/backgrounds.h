// The JPEG backgrounds of every screen profile: menus, the intro title picture and the game field.
#pragma once

#include "tools/artwork/art_style.h"
#include "tools/artwork/output_folder.h"

bool WriteBackgrounds(const ArtStyle& style, OutputFolder* out);
