// The contact sheet: rows of pictures with their names, keyed and transparent pixels over a checker.
#include "tools/artwork/contact_sheet.h"

#include <algorithm>
#include <map>

#include "tools/artwork/painting.h"

namespace {

// Lays the entries out in a first pass and paints them in a second, because the sheet's size is
// known only after the last row is placed. Each group starts a new row, with every label above its
// picture. Between the passes the layout holds pointers into the caller's entries, not copies of
// the pictures.
constexpr int kMargin = 8;
constexpr int kLabelHeight = 14;
constexpr int kMaxWidth = 1100;

Rgba Checker(int x, int y) { return ((x / 4 + y / 4) % 2) != 0 ? Rgba{58, 58, 64, 255} : Rgba{44, 44, 50, 255}; }

// How a picture shows in the game: magenta is not drawn, alpha blends over what lies below.
void PlacePicture(Image* sheet, const Image& picture, int x, int y) {
  for (int j = 0; j < picture.height(); ++j) {
    for (int i = 0; i < picture.width(); ++i) {
      const Rgba p = picture.At(i, j);
      // Counted from the picture's own corner, so the checker starts alike under each picture.
      const Rgba under = Checker(i, j);
      if (p == kKey) {
        sheet->Set(x + i, y + j, under);
      } else {
        sheet->Set(x + i, y + j, Mix(under, Rgba{p.r, p.g, p.b, 255}, p.a / 255.0));
      }
    }
  }
}

struct Placed {
  const SheetEntry* entry;
  int x;
  int y;
};

}  // namespace

Image BuildContactSheet(const ArtStyle& style, const std::vector<SheetEntry>& entries) {
  // The map puts groups in ascending number; inside a group the caller's order stays.
  std::map<int, std::vector<const SheetEntry*>> groups;
  for (const SheetEntry& e : entries) {
    groups[e.group].push_back(&e);
  }
  const FontLook caption{Rgba{220, 224, 232, 255}, Rgba{200, 204, 212, 255}, false, false, Rgba{}};
  std::vector<Placed> placed;
  int y = kMargin;
  int width = 0;
  for (const auto& [group, list] : groups) {
    int x = kMargin;
    int rowHeight = 0;
    for (const SheetEntry* e : list) {
      std::string label = e->name;
      const int cellWidth = std::max(e->picture.width(), TextWidth(style.captionFace(), caption, label));
      // The first test keeps a picture wider than the limit from leaving an empty row before it.
      if (x > kMargin && x + cellWidth > kMaxWidth) {
        y += rowHeight + kMargin;
        x = kMargin;
        rowHeight = 0;
      }
      placed.push_back(Placed{e, x, y});
      rowHeight = std::max(rowHeight, kLabelHeight + e->picture.height());
      x += cellWidth + kMargin;
      // x already includes the gap after the cell, which becomes the right margin.
      width = std::max(width, x);
    }
    y += rowHeight + 2 * kMargin;
  }
  Image sheet(width, y, Rgba{24, 24, 28, 255});
  for (const Placed& p : placed) {
    PaintText(&sheet, style.captionFace(), caption, p.entry->name, p.x, p.y, 1);
    PlacePicture(&sheet, p.entry->picture, p.x, p.y + kLabelHeight);
  }
  return sheet;
}
