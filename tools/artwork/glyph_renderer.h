// FreeType faces rendered without anti-aliasing: every pixel of a glyph is ink or background.
#pragma once

#include <memory>
#include <string>

#include "tools/artwork/image.h"

struct GlyphBitmap {
  Mask ink;      // 1 where the glyph has ink
  int left = 0;  // ink's left edge relative to the pen
  int top = 0;   // ink's top edge above the baseline (positive up)
  int advance = 0;
};

// Whatever paints letters for the fonts and the art: a FreeType face, or hand-set pixels.
class GlyphFace {
 public:
  virtual ~GlyphFace() = default;
  virtual GlyphBitmap Render(char32_t ch) const = 0;
};

class GlyphRenderer final : public GlyphFace {
 public:
  GlyphRenderer();
  ~GlyphRenderer() override;
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // Opens the face at pixelSize; false (with the reason in error()) when the file is unusable.
  bool Open(const std::string& path, int pixelSize);
  bool ok() const { return face_ != nullptr; }
  const std::string& error() const { return error_; }

  GlyphBitmap Render(char32_t ch) const override;
  int Ascender() const;

  // A line of text as one mask with the baseline at row `baseline`; width is the pen's end.
  Mask RenderLine(const std::string& text, int* baseline) const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  void* face_ = nullptr;
  std::string error_;
};
