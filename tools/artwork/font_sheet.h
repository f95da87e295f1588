// The bitmap-font pictures: a marker row of white runs, one per character, over the glyphs on magenta.
#pragma once

#include <string>

#include "tools/artwork/glyph_renderer.h"
#include "tools/artwork/image.h"

struct FontLook {
  Rgba inkTop;           // fill at the top of the tallest glyph
  Rgba inkBottom;        // fill at the bottom of the deepest glyph
  bool outline = false;  // a one-pixel ring of `edge` round the ink
  bool shadow = false;   // `edge` one pixel down and right of the ink
  Rgba edge;
};

struct FontMetrics {
  int imageHeight = 0;
  int inkTop = 0;       // first image row that any glyph inks
  int inkBottom = 0;    // last image row that any glyph inks
  int baselineRow = 0;  // image row of the baseline
};

// The 95 characters from space to tilde, each in a cell as wide as its advance (plus the ring),
// cells one magenta column apart. `topPad` rows stay free above the tallest ink; `height` 0 lets
// the picture end `bottomPad` rows under the deepest ink.
Image BuildFontSheet(const GlyphFace& face, const FontLook& look, int topPad, int bottomPad, FontMetrics* metrics);

// Paints a line of text the way the game lays it out with a sheet of this look (used for art that
// carries words, so buttons and pictures share the fonts' letters).
// `baseline`, when given, receives the row of the baseline in the returned picture.
Image RenderText(const GlyphFace& face, const FontLook& look, const std::string& text, int* baseline = nullptr);
