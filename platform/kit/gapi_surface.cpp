// CGapiSurface: 5-6-5 pixels, fills, outlines and blits, every one clipped to both surfaces.
#include "platform/kit/gapi_surface.h"

#include <algorithm>
#include <utility>

#include "platform/kit/blit_kernels.h"
#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/image_decoder.h"

namespace {

// Larger blank surfaces are refused rather than risking an overflowing size.
constexpr int32_t kMaxSurfaceSide = 8192;

// The part of a source rectangle that exists in the source, and where it lands on the destination,
// cut to the destination. False when nothing is left to draw.
struct ClippedBlit {
  int32_t dstX = 0;
  int32_t dstY = 0;
  int32_t srcX = 0;
  int32_t srcY = 0;
  int32_t w = 0;
  int32_t h = 0;
};

bool ClipBlit(int32_t x, int32_t y, int32_t srcW, int32_t srcH, const KitRect* sourceRect, int32_t dstW, int32_t dstH,
              ClippedBlit& out) {
  // 64-bit arithmetic: positions and rectangles come from callers and may be far out of range.
  int64_t sl = 0;
  int64_t st = 0;
  int64_t sr = srcW;
  int64_t sb = srcH;
  int64_t dx = x;
  int64_t dy = y;
  if (sourceRect != nullptr) {
    sl = sourceRect->left;
    st = sourceRect->top;
    sr = sourceRect->right;
    sb = sourceRect->bottom;
  }
  // A source rectangle reaching outside the source keeps its pixels where they would have been.
  if (sl < 0) {
    dx -= sl;
    sl = 0;
  }
  if (st < 0) {
    dy -= st;
    st = 0;
  }
  sr = std::min<int64_t>(sr, srcW);
  sb = std::min<int64_t>(sb, srcH);
  // Then cut to the destination.
  if (dx < 0) {
    sl -= dx;
    dx = 0;
  }
  if (dy < 0) {
    st -= dy;
    dy = 0;
  }
  sr = std::min<int64_t>(sr, sl + (dstW - dx));
  sb = std::min<int64_t>(sb, st + (dstH - dy));
  if (sr <= sl || sb <= st) {
    return false;
  }
  out.dstX = static_cast<int32_t>(dx);
  out.dstY = static_cast<int32_t>(dy);
  out.srcX = static_cast<int32_t>(sl);
  out.srcY = static_cast<int32_t>(st);
  out.w = static_cast<int32_t>(sr - sl);
  out.h = static_cast<int32_t>(sb - st);
  return true;
}

}  // namespace

CGapiSurface::CGapiSurface(CGapiLib* library) : library_(library) {}

CGapiSurface::~CGapiSurface() = default;

HRESULT CGapiSurface::CreateFromImageFile(const wchar_t* absolutePath) {
  Release();
  // A null path is refused by the decoder.
  kit::DecodedImage image;
  const HRESULT hr = kit::DecodeImageFile(absolutePath, image);
  if (result::Failed(hr)) {
    return hr;
  }
  std::vector<uint16_t> pixels(image.pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = KitColourTo565(image.pixels[i]);
  }
  Adopt(std::move(pixels), image.width, image.height);
  lease_ = std::move(image.lease);
  return result::kOk;
}

HRESULT CGapiSurface::CreateSurface(uint32_t option, int32_t width, int32_t height) {
  if (width < 0 || height < 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
    return result::kInvalidArgument;
  }
  if (width == 0 || height == 0) {
    Release();
    return result::kOk;
  }
  // Every surface starts black, with or without kCreateClearToBlack: keeping the old pixels when
  // the option is absent would leave the previous picture behind, which no caller wants. A fresh
  // vector is zeroed, which is black, so the option needs no work of its own.
  static_cast<void>(option);
  Adopt(std::vector<uint16_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0), width, height);
  return result::kOk;
}

HRESULT CGapiSurface::SetColourKey(uint32_t colour) {
  colourKey_ = KitColourTo565(colour);
  return result::kOk;
}

HRESULT CGapiSurface::Fill(const KitRect* rect, uint32_t colour) {
  if (pixels_.empty()) {
    return result::kOk;
  }
  int32_t l = 0;
  int32_t t = 0;
  int32_t r = width_;
  int32_t b = height_;
  if (rect != nullptr) {
    l = std::max(rect->left, 0);
    t = std::max(rect->top, 0);
    r = std::min(rect->right, width_);
    b = std::min(rect->bottom, height_);
  }
  if (r <= l || b <= t) {
    return result::kOk;
  }
  kit::ActiveBlitKernels().fill(pixels_.data() + static_cast<size_t>(t) * pitch_ + l, pitch_, r - l, b - t,
                                KitColourTo565(colour));
  return result::kOk;
}

HRESULT CGapiSurface::DrawOutline(const KitRect& rect, uint32_t colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    return result::kOk;
  }
  // Four one-pixel strips; each is clipped by Fill, and a rectangle one pixel wide or high simply
  // paints the same pixels twice.
  const KitRect top{rect.left, rect.top, rect.right, rect.top + 1};
  const KitRect bottom{rect.left, rect.bottom - 1, rect.right, rect.bottom};
  const KitRect left{rect.left, rect.top, rect.left + 1, rect.bottom};
  const KitRect right{rect.right - 1, rect.top, rect.right, rect.bottom};
  Fill(&top, colour);
  Fill(&bottom, colour);
  Fill(&left, colour);
  Fill(&right, colour);
  return result::kOk;
}

HRESULT CGapiSurface::Blit(int32_t x, int32_t y, const CGapiSurface* source, const KitRect* sourceRect, uint32_t flags,
                           const BlitEffect* effect) {
  if (source == nullptr) {
    return result::kInvalidArgument;
  }
  uint32_t opacity = 255;
  if ((flags & kBlitOpacity) != 0 && effect != nullptr) {
    opacity = std::min<uint32_t>(effect->opacity, 255u);
  }
  if (opacity == 0 || pixels_.empty() || source->pixels_.empty()) {
    return result::kOk;
  }
  ClippedBlit c;
  if (!ClipBlit(x, y, source->width_, source->height_, sourceRect, width_, height_, c)) {
    return result::kOk;
  }
  const uint16_t* src = source->pixels_.data() + static_cast<size_t>(c.srcY) * source->pitch_ + c.srcX;
  int32_t srcPitch = source->pitch_;
  // A surface blitted onto itself may overlap; work from a copy of the source block then.
  std::vector<uint16_t> scratch;
  if (source == this) {
    scratch.resize(static_cast<size_t>(c.w) * static_cast<size_t>(c.h));
    kit::ScalarBlitKernels().copy(scratch.data(), c.w, src, srcPitch, c.w, c.h);
    src = scratch.data();
    srcPitch = c.w;
  }
  uint16_t* dst = pixels_.data() + static_cast<size_t>(c.dstY) * pitch_ + c.dstX;
  const kit::BlitKernels& k = kit::ActiveBlitKernels();
  const bool keyed = (flags & kBlitColourKey) != 0;
  if (opacity == 255) {
    if (keyed) {
      k.key(dst, pitch_, src, srcPitch, c.w, c.h, source->colourKey_);
    } else {
      k.copy(dst, pitch_, src, srcPitch, c.w, c.h);
    }
  } else if (keyed) {
    k.keyOpacity(dst, pitch_, src, srcPitch, c.w, c.h, source->colourKey_, opacity);
  } else {
    k.opacity(dst, pitch_, src, srcPitch, c.w, c.h, opacity);
  }
  return result::kOk;
}

HRESULT CGapiSurface::BlitAlpha(int32_t x, int32_t y, const CGapiRGBASurface* source, const KitRect* sourceRect) {
  if (source == nullptr) {
    return result::kInvalidArgument;
  }
  if (pixels_.empty() || source->Pixels() == nullptr) {
    return result::kOk;
  }
  ClippedBlit c;
  if (!ClipBlit(x, y, source->Width(), source->Height(), sourceRect, width_, height_, c)) {
    return result::kOk;
  }
  const uint32_t* src = source->Pixels() + static_cast<size_t>(c.srcY) * source->Width() + c.srcX;
  uint16_t* dst = pixels_.data() + static_cast<size_t>(c.dstY) * pitch_ + c.dstX;
  kit::ActiveBlitKernels().alpha(dst, pitch_, src, source->Width(), c.w, c.h);
  return result::kOk;
}

void CGapiSurface::Adopt(std::vector<uint16_t> pixels, int32_t width, int32_t height) {
  lease_.End();
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  pitch_ = width;
}

void CGapiSurface::Release() {
  lease_.End();
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  pitch_ = 0;
}
