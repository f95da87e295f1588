// CGapiBitmapFont: a proportional bitmap font built from its own colour-keyed image.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kit/gapi_surface.h"

// Font image convention: row 0 marks each character's cell with a run of white pixels, the rows
// below hold the glyphs in character-set order on the colour key, one empty column apart.
class CGapiBitmapFont : public CGapiSurface {
 public:
  explicit CGapiBitmapFont(CGapiLib* library);
  ~CGapiBitmapFont() override;

  // Derives the metrics from the font's image (charset null: the default set of 96, whose last
  // character, a second underscore, replaces the first when the image has it). Returns 0, or
  // result::kKitInvalidBitmap when marker runs and glyphs do not pair up (the font is then empty
  // and draws nothing). The low byte of options is the extra letter spacing.
  HRESULT BuildFont(const wchar_t* charset, uint32_t colourKey, uint32_t options);
  // Width in pixels of the text as drawing lays it out; 0 for an empty or null text.
  int32_t TextWidth(const wchar_t* text) const;
  // Height of the glyph rows (the image height minus the marker row); 0 before the image exists.
  int32_t GlyphHeight() const;

  // Indexed by the low 8 bits of the character code; 0 for characters not in the font.
  std::array<int32_t, 256> glyphLeft{};
  std::array<int32_t, 256> glyphWidth{};
  std::array<int32_t, 256> leftBearing{};
  std::array<int32_t, 256> rightBearing{};
  int32_t letterSpacing = 0;
};
