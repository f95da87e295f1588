// CGapiBitmapFont: metrics from the font image's marker row and glyph columns, and the kit's text drawing.
#include "platform/kit/gapi_bitmap_font.h"

#include <string>
#include <vector>

namespace {

// White in 5-6-5: the marker row's cell colour.
constexpr uint16_t kMarkerWhite = 0xFFFF;

// The 95 printable characters in code order and a second underscore, which, when the image
// draws a 96th glyph, takes the place of the first.
std::wstring DefaultCharset() {
  std::wstring set;
  for (wchar_t c = 0x20; c <= 0x7E; ++c) {
    set.push_back(c);
  }
  set.push_back(L'_');
  return set;
}

size_t Slot(wchar_t c) { return static_cast<size_t>(static_cast<uint32_t>(c) & 0xFFu); }

// Walks the layout of a text: draw(glyphLeft, glyphWidth, pen) for every glyph, in order.
// Returns the final pen position, which is the width of the text. A character the font lacks
// (all its metrics 0) is skipped as if it were not in the text at all: the bearings and spacing
// that fall between two glyphs are taken only once a next glyph is drawn, so an absent character
// at the start or end of a text moves and widens nothing.
template <class DrawGlyph>
int32_t LayOut(const CGapiBitmapFont& font, const wchar_t* text, DrawGlyph draw) {
  int32_t pen = 0;
  bool drawnBefore = false;
  int32_t gapAfterPrevious = 0;
  for (size_t i = 0; text[i] != L'\0'; ++i) {
    const size_t c = Slot(text[i]);
    if (font.glyphWidth[c] <= 0) {
      continue;
    }
    if (drawnBefore) {
      pen += gapAfterPrevious + font.leftBearing[c];
    }
    draw(font.glyphLeft[c], font.glyphWidth[c], pen);
    pen += font.glyphWidth[c];
    gapAfterPrevious = font.letterSpacing + font.rightBearing[c];
    drawnBefore = true;
  }
  return pen;
}

}  // namespace

CGapiBitmapFont::CGapiBitmapFont(CGapiLib* library) : CGapiSurface(library) {}

CGapiBitmapFont::~CGapiBitmapFont() = default;

HRESULT CGapiBitmapFont::BuildFont(const wchar_t* charset, uint32_t colourKey, uint32_t options) {
  SetColourKey(colourKey);
  glyphLeft.fill(0);
  glyphWidth.fill(0);
  leftBearing.fill(0);
  rightBearing.fill(0);
  letterSpacing = static_cast<int32_t>(options & 0xFFu);

  const std::wstring set = charset != nullptr ? std::wstring(charset) : DefaultCharset();
  const size_t count = set.size();
  const int32_t w = Width();
  const int32_t h = Height();
  const uint16_t* pixels = Pixels();
  if (pixels == nullptr || count == 0) {
    return result::kOk;
  }
  const uint16_t key = ColourKey565();
  const int32_t pitch = Pitch();
  auto marker = [&](int32_t column) { return pixels[column] == kMarkerWhite; };
  auto ink = [&](int32_t column) {
    for (int32_t row = 1; row < h; ++row) {
      if (pixels[static_cast<size_t>(row) * pitch + column] != key) {
        return true;
      }
    }
    return false;
  };

  // Metrics by position in the set; a later character with the same code wins in the tables.
  std::vector<int32_t> left(count, 0);
  std::vector<int32_t> span(count, 0);
  std::vector<int32_t> before(count, 0);
  std::vector<int32_t> after(count, 0);

  // Glyph pass. A glyph runs on through empty columns that are still marked white, so the marker
  // runs act as the character cells.
  size_t glyphs = 0;
  bool open = false;
  int32_t start = 0;
  for (int32_t column = 0; column < w && glyphs < count; ++column) {
    const bool marked = marker(column);
    bool belongs = false;
    if (marked && set[glyphs] == L' ') {
      belongs = true;
    } else if (ink(column)) {
      belongs = true;
    } else if (marked) {
      continue;
    } else if (open) {
      left[glyphs] = start;
      span[glyphs] = column - start;
      ++glyphs;
      open = false;
    }
    if (belongs && !open) {
      open = true;
      start = column;
    }
  }

  // Marker pass.
  size_t runs = 0;
  bool inRun = false;
  for (int32_t column = 0; column < w && runs < count; ++column) {
    const bool marked = marker(column);
    if (marked && !inRun) {
      inRun = true;
      before[runs] = left[runs] - column;
    } else if (!marked && inRun) {
      inRun = false;
      after[runs] = column - left[runs] - span[runs];
      ++runs;
    }
  }

  if (runs != glyphs) {
    return result::kKitInvalidBitmap;
  }
  for (size_t i = 0; i < glyphs; ++i) {
    const size_t c = Slot(set[i]);
    glyphLeft[c] = left[i];
    glyphWidth[c] = span[i];
    leftBearing[c] = before[i];
    rightBearing[c] = after[i];
  }
  return result::kOk;
}

int32_t CGapiBitmapFont::TextWidth(const wchar_t* text) const {
  if (text == nullptr) {
    return 0;
  }
  return LayOut(*this, text, [](int32_t, int32_t, int32_t) {});
}

int32_t CGapiBitmapFont::GlyphHeight() const { return Height() > 0 ? Height() - 1 : 0; }

HRESULT CGapiSurface::DrawText(int32_t x, int32_t y, const wchar_t* text, const CGapiBitmapFont* font,
                               uint32_t alignment, uint32_t flags, const BlitEffect* effect) {
  if (font == nullptr) {
    return result::kInvalidArgument;
  }
  if (text == nullptr || text[0] == L'\0') {
    return result::kOk;
  }
  int32_t startX = x;
  if ((alignment & kTextAlignCentre) != 0) {
    startX = x - font->TextWidth(text) / 2;
  } else if ((alignment & kTextAlignRight) != 0) {
    startX = x - font->TextWidth(text);
  }
  const int32_t glyphBottom = font->Height();
  HRESULT outcome = result::kOk;
  LayOut(*font, text, [&](int32_t glyphLeftColumn, int32_t glyphColumns, int32_t pen) {
    const KitRect glyph{glyphLeftColumn, 1, glyphLeftColumn + glyphColumns, glyphBottom};
    const HRESULT drawn = Blit(startX + pen, y, font, &glyph, flags | kBlitColourKey, effect);
    if (result::Failed(drawn)) {
      outcome = drawn;
    }
  });
  return outcome;
}
