// Font sheets with crisp ink: glyph masks from FreeType, ring and shadow as solid colours, no blending
// with the magenta key anywhere.
#include "tools/artwork/font_sheet.h"

#include <algorithm>
#include <vector>

namespace {

// Turns glyph masks into coloured pictures in two ways: a sheet of the characters 0x20 to 0x7E
// under marker runs, and one line of text on a transparent ground. Both pass their glyphs through
// Decorate, measure them all to find a shared baseline, and only then paint. The sheet measures
// real ink and gives each glyph its own cell; the text line goes by mask sizes and lets
// neighbouring masks overlap.
constexpr Rgba kMarker{255, 255, 255, 255};

struct Decorated {
  Mask fill;     // the glyph's own ink
  Mask edge;     // ring or shadow pixels (not overlapping fill)
  int left = 0;  // mask column 0 relative to the pen
  int top = 0;   // mask row 0 above the baseline
  int advance = 0;
};

// Grows the mask by one pixel on every side when there is an edge to hold, and moves left and top
// to match, so the ink keeps its place relative to the pen. With both flags set, the outline wins
// and no shadow is made.
Decorated Decorate(const GlyphBitmap& g, const FontLook& look) {
  const int margin = look.outline || look.shadow ? 1 : 0;
  Decorated d;
  d.left = g.left - margin;
  d.top = g.top + margin;
  d.advance = g.advance + (look.outline ? 1 : 0);
  const int w = g.ink.width() + 2 * margin;
  const int h = g.ink.height() + 2 * margin;
  d.fill = Mask(w, h);
  for (int y = 0; y < g.ink.height(); ++y) {
    for (int x = 0; x < g.ink.width(); ++x) {
      d.fill.Set(x + margin, y + margin, g.ink.At(x, y));
    }
  }
  d.edge = Mask(w, h);
  if (look.outline || look.shadow) {
    const Mask grown = look.outline ? d.fill.Dilated() : d.fill.Shifted(1, 1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (grown.At(x, y) != 0 && d.fill.At(x, y) == 0) {
          d.edge.Set(x, y, 1);
        }
      }
    }
  }
  return d;
}

// The columns a decorated glyph really inks, as [first, last] relative to the mask; empty gives -1.
void InkColumns(const Decorated& d, int* first, int* last) {
  *first = -1;
  *last = -1;
  for (int x = 0; x < d.fill.width(); ++x) {
    for (int y = 0; y < d.fill.height(); ++y) {
      if (d.fill.At(x, y) != 0 || d.edge.At(x, y) != 0) {
        if (*first < 0) {
          *first = x;
        }
        *last = x;
        break;
      }
    }
  }
}

void InkRows(const Decorated& d, int* first, int* last) {
  *first = -1;
  *last = -1;
  for (int y = 0; y < d.fill.height(); ++y) {
    for (int x = 0; x < d.fill.width(); ++x) {
      if (d.fill.At(x, y) != 0 || d.edge.At(x, y) != 0) {
        if (*first < 0) {
          *first = y;
        }
        *last = y;
        break;
      }
    }
  }
}

Rgba FillAt(const FontLook& look, int row, int topRow, int bottomRow) {
  // A single row would divide by zero, so it takes the top colour.
  const double t = bottomRow > topRow ? static_cast<double>(row - topRow) / (bottomRow - topRow) : 0.0;
  Rgba c = Mix(look.inkTop, look.inkBottom, std::clamp(t, 0.0, 1.0));
  c.a = 255;
  return c;
}

}  // namespace

Image BuildFontSheet(const GlyphFace& face, const FontLook& look, int topPad, int bottomPad, FontMetrics* metrics) {
  std::vector<Decorated> glyphs;
  int above = 0;
  int below = 0;
  for (char32_t c = 0x20; c <= 0x7E; ++c) {
    Decorated d = Decorate(face.Render(c), look);
    int r0 = 0;
    int r1 = 0;
    InkRows(d, &r0, &r1);
    if (r0 >= 0) {
      // Counts inked rows only, since a mask may have empty border rows. With top 10 and ink in
      // mask rows 1 to 11, the glyph needs 9 rows above the baseline and 2 below.
      above = std::max(above, d.top - r0);
      below = std::max(below, r1 - d.top + 1);
    }
    glyphs.push_back(std::move(d));
  }
  // Row 0 is the marker row; the glyph rows start at 1.
  const int baseline = 1 + topPad + above;
  // With above 12, below 3, topPad 0 and bottomPad 5, the baseline is row 13, the height 21 and
  // the ink rows 1 to 15.
  const int height = baseline + below + bottomPad;
  const int inkTopRow = baseline - above;
  const int inkBottomRow = baseline + below - 1;

  struct Cell {
    int width;
    int shift;  // where mask column 0 lands inside the cell
  };
  std::vector<Cell> cells;
  int total = 0;
  for (const Decorated& d : glyphs) {
    int c0 = 0;
    int c1 = 0;
    InkColumns(d, &c0, &c1);
    // A glyph without ink keeps its advance as width, with at least one column so that its marker
    // run exists.
    Cell cell{std::max(1, d.advance), 0};
    if (c0 >= 0) {
      // The ink must lie inside the marked cell: a glyph that hangs left of its pen is moved right.
      const int inkLeft = d.left + c0;
      // For left -2 and first ink column 1, the ink would start at -1; shift becomes -1, which
      // puts that column at cell column 0.
      cell.shift = inkLeft < 0 ? -c0 : d.left;
      cell.width = std::max(cell.width, cell.shift + c1 + 1);
    }
    // The extra column stays in the key colour and parts this marker run from the next.
    total += cell.width + 1;
    cells.push_back(cell);
  }

  Image sheet(total, height, kKey);
  int x = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Decorated& d = glyphs[i];
    const Cell& cell = cells[i];
    sheet.FillRect(x, 0, cell.width, 1, kMarker);
    for (int my = 0; my < d.fill.height(); ++my) {
      const int row = baseline - d.top + my;
      if (row < 1 || row >= height) {
        continue;
      }
      for (int mx = 0; mx < d.fill.width(); ++mx) {
        const int col = x + cell.shift + mx;
        if (d.fill.At(mx, my) != 0) {
          sheet.Set(col, row, FillAt(look, row, inkTopRow, inkBottomRow));
        } else if (d.edge.At(mx, my) != 0) {
          sheet.Set(col, row, look.edge);
        }
      }
    }
    x += cell.width + 1;
  }
  if (metrics != nullptr) {
    metrics->imageHeight = height;
    metrics->inkTop = inkTopRow;
    metrics->inkBottom = inkBottomRow;
    metrics->baselineRow = baseline;
  }
  return sheet;
}

Image RenderText(const GlyphFace& face, const FontLook& look, const std::string& text, int* baseline) {
  std::vector<Decorated> glyphs;
  int above = 0;
  int below = 0;
  int width = 0;
  for (const char c : text) {
    // Each byte is one code point; without the cast a negative char would become a huge one.
    Decorated d = Decorate(face.Render(static_cast<unsigned char>(c)), look);
    above = std::max(above, d.top);
    below = std::max(below, d.fill.height() - d.top);
    width += d.advance;
    glyphs.push_back(std::move(d));
  }
  // One spare column on each side: a ring that starts at -1 from the first pen position still
  // lands on column 0.
  width += 2;
  Image out(width, above + below, Rgba{0, 0, 0, 0});
  int pen = 1;
  for (const Decorated& d : glyphs) {
    for (int my = 0; my < d.fill.height(); ++my) {
      for (int mx = 0; mx < d.fill.width(); ++mx) {
        const int px = pen + d.left + mx;
        const int py = above - d.top + my;
        if (d.fill.At(mx, my) != 0) {
          out.Set(px, py, FillAt(look, py, 0, above + below - 1));
        } else if (d.edge.At(mx, my) != 0 && out.At(px, py).a == 0) {
          out.Set(px, py, look.edge);
        }
      }
    }
    pen += d.advance;
  }
  if (baseline != nullptr) {
    *baseline = above;
  }
  return out;
}
