// "menu\font.png", "menu\fontr.png" and "menu\font_small.png".
#pragma once

#include "tools/artwork/art_style.h"
#include "tools/artwork/output_folder.h"

bool WriteFonts(const ArtStyle& style, OutputFolder* out);
