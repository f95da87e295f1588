// The one look of the game: palette, light from the top left, the DejaVu faces at their sizes and
// the hand-set small face.
#pragma once

#include <string>

#include "tools/artwork/font_sheet.h"
#include "tools/artwork/glyph_renderer.h"
#include "tools/artwork/image.h"
#include "tools/artwork/pixel_face.h"

namespace palette {
// Slate stone, deepest to lightest.
constexpr Rgba kNight{12, 14, 26, 255};
constexpr Rgba kSlateDeep{22, 28, 46, 255};
constexpr Rgba kSlate{38, 48, 74, 255};
constexpr Rgba kSlateLight{70, 86, 120, 255};
constexpr Rgba kMist{150, 168, 196, 255};
// Warm accents: the gold of the title and the chosen answer.
constexpr Rgba kGold{240, 190, 70, 255};
constexpr Rgba kGoldDeep{176, 110, 30, 255};
constexpr Rgba kCream{255, 248, 228, 255};
constexpr Rgba kInkEdge{10, 10, 20, 255};
// The four block colours; each also carries its own mark.
constexpr Rgba kBlockRed{214, 62, 48, 255};
constexpr Rgba kBlockBlue{44, 110, 220, 255};
constexpr Rgba kBlockYellow{242, 196, 40, 255};
constexpr Rgba kBlockGreen{54, 170, 84, 255};
}  // namespace palette

class ArtStyle {
 public:
  // Opens the faces from `fontFolder` (the DejaVu folder); false with error() when one is missing.
  bool Open(const std::string& fontFolder);
  const std::string& error() const { return error_; }

  const GlyphRenderer& menuFace() const { return menuFace_; }    // "menu\font.png", buttons
  const GlyphFace& smallFace() const { return smallFace_; }      // "menu\font_small.png"
  const GlyphRenderer& titleFace() const { return titleFace_; }  // large title letters
  const GlyphRenderer& captionFace() const { return captionFace_; }
  // The menu size in the condensed cut, for labels too long for their button.
  const GlyphRenderer& narrowFace() const { return narrowFace_; }

  static FontLook MenuLook();
  static FontLook HighlightLook();
  static FontLook SmallLook();

  std::string boldPath() const { return fontFolder_ + "/DejaVuSans-Bold.ttf"; }
  std::string condensedPath() const { return fontFolder_ + "/DejaVuSansCondensed-Bold.ttf"; }

 private:
  std::string fontFolder_;
  GlyphRenderer menuFace_;
  PixelFace smallFace_;
  GlyphRenderer titleFace_;
  GlyphRenderer captionFace_;
  GlyphRenderer narrowFace_;
  std::string error_;
};
