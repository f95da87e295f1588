// CGapiBitmapFont: a proportional bitmap font built from its own colour-keyed image.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kit/gapi_surface.h"

class CGapiBitmapFont : public CGapiSurface {
 public:
  explicit CGapiBitmapFont(CGapiLib* library);
  ~CGapiBitmapFont() override;

  // Derives the metrics from the font's image (charset null: the default set of 96). Returns 0,
  // or result::kKitInvalidBitmap when marker runs and glyphs do not pair up (the font is then
  // empty and draws nothing). The low byte of options, when set, is the extra letter spacing.
  HRESULT BuildFont(const wchar_t* charset, uint32_t colourKey, uint32_t options);
  // Width in pixels of the text as drawing lays it out.
  int32_t TextWidth(const wchar_t* text) const;
  // Height of the glyph rows (the image height minus the marker row).
  int32_t GlyphHeight() const;

  // Draws text with its left ink edge rule at x (the layout of the design); used by DrawText.
  HRESULT DrawLine(CGapiSurface& target, int32_t x, int32_t y, const wchar_t* text) const;

  std::array<int32_t, 256> glyphLeft{};
  std::array<int32_t, 256> glyphWidth{};
  std::array<int32_t, 256> leftBearing{};
  std::array<int32_t, 256> rightBearing{};
  int32_t letterSpacing = 0;
};
