// CGapiSurface: a 16-bit RGB 5-6-5 picture with colour key, fills, outlines, clipped blits with
// colour key and exact opacity, per-pixel-alpha blits and bitmap-font text.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/result.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/image_memory.h"

class CGapiLib;
class CGapiRGBASurface;
class CGapiBitmapFont;

// Right and bottom are exclusive.
struct KitRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The effect record of a blit: opacity 0 draws nothing, 255 is opaque; every value between counts.
struct BlitEffect {
  uint32_t opacity = 255;
};

// Blit flags.
constexpr uint32_t kBlitPlain = 0x0;
constexpr uint32_t kBlitColourKey = 0x1;  // skip the source's colour-key pixels
constexpr uint32_t kBlitOpacity = 0x4;    // blend with the effect record's opacity

// Text alignment flags.
constexpr uint32_t kTextAlignLeft = 0x1;
constexpr uint32_t kTextAlignCentre = 0x2;
constexpr uint32_t kTextAlignRight = 0x4;

// Options of CreateSurface.
constexpr uint32_t kCreateClearToBlack = 0x1;

class CGapiSurface {
 public:
  explicit CGapiSurface(CGapiLib* library);
  virtual ~CGapiSurface();
  CGapiSurface(const CGapiSurface&) = delete;
  CGapiSurface& operator=(const CGapiSurface&) = delete;

  // A surface of the image's size: PNG (by its signature), BMP ("BM") or otherwise JPEG.
  // result::kKitFileNotFound when the file is missing, result::kKitFileUnreadable when it is there
  // but cannot be read, result::kKitInvalidBitmap when it is truncated, corrupt, unsupported or
  // larger than the game can need (DecodeImageFile). On failure the surface is empty.
  HRESULT CreateFromImageFile(const wchar_t* absolutePath);
  // A black surface, whatever the option (kCreateClearToBlack is the only one and the surface
  // is always cleared). Width and height 0 free the pixels.
  HRESULT CreateSurface(uint32_t option, int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  HRESULT SetColourKey(uint32_t colour);
  uint16_t ColourKey565() const { return colourKey_; }

  // The whole surface when rect is null; clipped to the surface.
  HRESULT Fill(const KitRect* rect, uint32_t colour);
  // A one-pixel frame along the rectangle's edges (right and bottom edges at right - 1, bottom - 1).
  HRESULT DrawOutline(const KitRect& rect, uint32_t colour);

  // Copies source (or its sourceRect; null is the whole source) to (x, y) with flags
  // kBlitColourKey and/or kBlitOpacity (opacity from effect; null effect means opaque).
  // Clipped to this surface and to the source; a wholly clipped blit succeeds and draws nothing.
  HRESULT Blit(int32_t x, int32_t y, const CGapiSurface* source, const KitRect* sourceRect, uint32_t flags,
               const BlitEffect* effect);
  // Blends a per-pixel-alpha source by each pixel's alpha; clipped like Blit.
  HRESULT BlitAlpha(int32_t x, int32_t y, const CGapiRGBASurface* source, const KitRect* sourceRect);

  // Draws a line of text with a bitmap font: y is the top of the text; alignment kTextAlignLeft
  // (x is the left edge), kTextAlignCentre (centred on x) or kTextAlignRight (x is the right
  // edge). The font's colour key always applies. An empty text draws nothing and succeeds.
  HRESULT DrawText(int32_t x, int32_t y, const wchar_t* text, const CGapiBitmapFont* font, uint32_t alignment,
                   uint32_t flags, const BlitEffect* effect);

  // Raw pixels, row by row, Pitch() pixels apart; null when the surface is empty.
  uint16_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const uint16_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  int32_t Pitch() const { return pitch_; }
  CGapiLib* Library() const { return library_; }

 protected:
  // Takes over decoded or generated pixels (w x h, row pitch w).
  void Adopt(std::vector<uint16_t> pixels, int32_t width, int32_t height);
  void Release();

 private:
  CGapiLib* library_;
  std::vector<uint16_t> pixels_;
  kit::ImageLease lease_;  // the budget's share while the pixels come from an image file
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t pitch_ = 0;
  uint16_t colourKey_ = 0;
};
