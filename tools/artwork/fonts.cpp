// The three font pictures. font.png and fontr.png come from the same masks, so their metrics agree.
#include "tools/artwork/fonts.h"

#include <cstdio>

#include "tools/artwork/picture_files.h"

namespace {

// The one test the game's font builder makes of a picture: every character's ink lies under its
// marker run, and runs and glyphs alternate with a clean column between them.
bool WriteSheet(OutputFolder* out, const std::string& name, const Image& sheet, const FontMetrics& m) {
  std::printf("%-22s %4d x %2d, ink rows %d..%d (%d rows), baseline row %d\n", name.c_str(), sheet.width(),
              sheet.height(), m.inkTop, m.inkBottom, m.inkBottom - m.inkTop + 1, m.baselineRow);
  return out->WritePicture(name, EncodePng(sheet, PngKind::kRgb), sheet, 1);
}

}  // namespace

bool WriteFonts(const ArtStyle& style, OutputFolder* out) {
  FontMetrics menu;
  const Image font = BuildFontSheet(style.menuFace(), ArtStyle::MenuLook(), 0, 5, &menu);
  FontMetrics highlight;
  const Image fontr = BuildFontSheet(style.menuFace(), ArtStyle::HighlightLook(), 0, 5, &highlight);
  FontMetrics small;
  // Two clear rows over the capitals keep them off the frame the name entry draws round a cell.
  const Image fontSmall = BuildFontSheet(style.smallFace(), ArtStyle::SmallLook(), 2, 0, &small);
  return WriteSheet(out, "menu\\font.png", font, menu) && WriteSheet(out, "menu\\fontr.png", fontr, highlight) &&
         WriteSheet(out, "menu\\font_small.png", fontSmall, small);
}
