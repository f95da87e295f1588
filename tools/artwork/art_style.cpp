// The faces and font looks shared by every picture.
#include "tools/artwork/art_style.h"

namespace {

// Pixel sizes chosen so the menu font's ink stays within the tightest line step of the layouts
// (the 176 x 220 high-score table). The small font is hand-set (PixelFace): no outline face keeps
// 5 and S, 8 and B apart at nine-pixel lines.
constexpr int kMenuPixels = 13;
constexpr int kTitlePixels = 40;
constexpr int kCaptionPixels = 12;

}  // namespace

bool ArtStyle::Open(const std::string& fontFolder) {
  fontFolder_ = fontFolder;
  const struct {
    GlyphRenderer* face;
    std::string path;
    int pixels;
  } faces[] = {
      {&menuFace_, boldPath(), kMenuPixels},
      {&titleFace_, boldPath(), kTitlePixels},
      {&captionFace_, condensedPath(), kCaptionPixels},
      {&narrowFace_, condensedPath(), kMenuPixels},
  };
  for (const auto& f : faces) {
    if (!f.face->Open(f.path, f.pixels)) {
      error_ = f.face->error();
      return false;
    }
  }
  return true;
}

FontLook ArtStyle::MenuLook() {
  return FontLook{palette::kCream, Rgba{226, 196, 140, 255}, true, false, palette::kInkEdge};
}

FontLook ArtStyle::HighlightLook() {
  return FontLook{Rgba{255, 236, 120, 255}, Rgba{248, 140, 24, 255}, true, false, palette::kInkEdge};
}

FontLook ArtStyle::SmallLook() {
  return FontLook{Rgba{240, 244, 250, 255}, Rgba{196, 208, 228, 255}, false, true, palette::kInkEdge};
}
