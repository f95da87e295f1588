// One picture of every picture the generator wrote, at one pixel per pixel, grouped in rows.
#pragma once

#include <vector>

#include "tools/artwork/art_style.h"
#include "tools/artwork/output_folder.h"

Image BuildContactSheet(const ArtStyle& style, const std::vector<SheetEntry>& entries);
