// Monochrome glyphs from FreeType with its hinting, for crisp one-pixel strokes.
#include "tools/artwork/glyph_renderer.h"

#include <ft2build.h>

#include <algorithm>
#include <vector>
#include FT_FREETYPE_H

// Turns characters into one-bit masks through FreeType. The constructor starts the library, Open
// loads one face at a pixel size, and Render and RenderLine then read that face, so Open must
// succeed before they yield ink. RenderLine calls Render for each byte, measures the whole line,
// then stamps the glyphs into one mask. Failures in start-up or Open leave a message in error_.
struct GlyphRenderer::Library {
  FT_Library handle = nullptr;
  ~Library() {
    if (handle != nullptr) {
      FT_Done_FreeType(handle);
    }
  }
};

GlyphRenderer::GlyphRenderer() : library_(std::make_unique<Library>()) {
  if (FT_Init_FreeType(&library_->handle) != 0) {
    // A null handle makes Open return false with this message kept, and makes ~Library skip the
    // release.
    library_->handle = nullptr;
    error_ = "FreeType could not start";
  }
}

GlyphRenderer::~GlyphRenderer() {
  // This body runs before library_ is destroyed, so the face is released while its library is
  // still alive.
  if (face_ != nullptr) {
    FT_Done_Face(static_cast<FT_Face>(face_));
  }
}

bool GlyphRenderer::Open(const std::string& path, int pixelSize) {
  if (library_->handle == nullptr) {
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library_->handle, path.c_str(), 0, &face) != 0) {
    error_ = "cannot open font " + path;
    return false;
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face);
    error_ = "cannot size font " + path;
    return false;
  }
  face_ = face;
  return true;
}

int GlyphRenderer::Ascender() const {
  const FT_Face face = static_cast<FT_Face>(face_);
  // FreeType metrics are in 1/64 pixel, so a value of 832 gives 13 pixels.
  return face == nullptr ? 0 : static_cast<int>(face->size->metrics.ascender >> 6);
}

GlyphBitmap GlyphRenderer::Render(char32_t ch) const {
  GlyphBitmap out;
  const FT_Face face = static_cast<FT_Face>(face_);
  if (face == nullptr) {
    return out;
  }
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
    return out;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  out.ink = Mask(static_cast<int>(bm.width), static_cast<int>(bm.rows));
  for (unsigned y = 0; y < bm.rows; ++y) {
    // The signed cast matters: pitch may be negative for bitmaps stored bottom-up, and unsigned
    // arithmetic would wrap.
    const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
    for (unsigned x = 0; x < bm.width; ++x) {
      // Eight pixels share a byte, leftmost in the highest bit: x = 10 tests byte 1 with mask
      // 0x20.
      if ((row[x >> 3] & (0x80 >> (x & 7))) != 0) {
        out.ink.Set(static_cast<int>(x), static_cast<int>(y), 1);
      }
    }
  }
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.advance = static_cast<int>(slot->advance.x >> 6);
  return out;
}

Mask GlyphRenderer::RenderLine(const std::string& text, int* baseline) const {
  std::vector<GlyphBitmap> glyphs;
  int pen = 0;
  int minX = 0;
  int maxX = 0;
  int above = 0;
  int below = 0;
  for (const char c : text) {
    // The unsigned cast stops bytes above 127 from turning into huge character codes; each byte is
    // one character, so UTF-8 sequences are not joined.
    GlyphBitmap g = Render(static_cast<unsigned char>(c));
    minX = std::min(minX, pen + g.left);
    maxX = std::max(maxX, pen + g.left + g.ink.width());
    above = std::max(above, g.top);
    below = std::max(below, g.ink.height() - g.top);
    pen += g.advance;
    glyphs.push_back(std::move(g));
  }
  // Trailing spaces have an advance but no ink, so the pen's end also counts towards the width.
  maxX = std::max(maxX, pen);
  Mask line(maxX - minX, above + below);
  // If the first glyph reaches one pixel left of the pen, minX is -1 and the pen starts at 1,
  // putting that ink in column 0.
  pen = -minX;
  for (const GlyphBitmap& g : glyphs) {
    for (int y = 0; y < g.ink.height(); ++y) {
      for (int x = 0; x < g.ink.width(); ++x) {
        if (g.ink.At(x, y) != 0) {
          line.Set(pen + g.left + x, above - g.top + y, 1);
        }
      }
    }
    pen += g.advance;
  }
  *baseline = above;
  return line;
}
