// The game screen's colour-keyed pictures: blocks, cursors, score and message panels, mute and quit.
#pragma once

#include "tools/artwork/art_style.h"
#include "tools/artwork/output_folder.h"

bool WriteGameSprites(const ArtStyle& style, OutputFolder* out);
