// PixelFace: the small font's letters drawn pixel by pixel, for sizes where a scaled outline face
// blurs look-alikes together.
#pragma once

#include "tools/artwork/glyph_renderer.h"

// Capitals and digits are 7 rows tall and 5 wide (I and a few marks narrower, O and Q wider);
// lower case has a 5-row x-height and 2-row descenders. With the shadow a line of capitals inks 8
// rows, so lines 9 pixels apart keep a clear row between them. The look-alikes differ in their
// faces: 0 is slashed and narrower than the round O, 1 has a flag and a foot against I's serifs
// and l's tail, 5 a flat top and a square shoulder against S's curves, 8 two round bowls against
// B's straight stem and smaller upper bowl, 2 a round top against Z's flat one.
class PixelFace final : public GlyphFace {
 public:
  static constexpr int kCapRows = 7;
  static constexpr int kDescenderRows = 2;

  GlyphBitmap Render(char32_t ch) const override;
};
