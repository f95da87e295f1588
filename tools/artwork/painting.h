// Painting helpers shared by the pictures: stone, bevels, insets, the block marks and text.
#pragma once

#include <string>

#include "tools/artwork/art_style.h"
#include "tools/artwork/image.h"

// Speckled stone in `base`, lit from the top left: a light top and left edge, a dark bottom and right.
void PaintSlab(Image* img, int x, int y, int w, int h, const Rgba& base, uint32_t seed, int bevel = 1);
// A recess: dark floor, shadow along the top and left inner edges, a light lip along the bottom and right.
void PaintInset(Image* img, int x, int y, int w, int h, const Rgba& floor);
// Grain over a whole picture: each pixel moved up or down by up to `amount` levels.
void AddGrain(Image* img, uint32_t seed, int amount);

// One block of colour `colour` (0..3) with its mark, `size` pixels square, at (x, y).
void PaintBlock(Image* img, int x, int y, int size, int colour);
Rgba BlockColour(int colour);

// The text of a look laid over the picture; `align` 1 left edge at x, 2 centred on x, 4 right edge at x.
void PaintText(Image* img, const GlyphFace& face, const FontLook& look, const std::string& text, int x, int y,
               int align);
int TextWidth(const GlyphFace& face, const FontLook& look, const std::string& text);
