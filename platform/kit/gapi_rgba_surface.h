// CGapiRGBASurface: a 32-bit picture with the image's own alpha, blended onto 5-6-5 surfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/result.h"
#include "platform/kit/image_memory.h"

class CGapiLib;

class CGapiRGBASurface {
 public:
  explicit CGapiRGBASurface(CGapiLib* library);
  virtual ~CGapiRGBASurface();
  CGapiRGBASurface(const CGapiRGBASurface&) = delete;
  CGapiRGBASurface& operator=(const CGapiRGBASurface&) = delete;

  // As CGapiSurface::CreateFromImageFile; images without alpha are opaque.
  HRESULT CreateFromImageFile(const wchar_t* absolutePath);
  // Takes over width x height pixels 0xAABBGGRR (generated artwork, tests); a size that does not
  // match the pixels is refused and leaves the surface empty.
  HRESULT CreateFromPixels(std::vector<uint32_t> pixels, int32_t width, int32_t height);
  void Free();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Pixels 0xAABBGGRR (red in the low byte, as kit colours), row by row, Width() apart.
  const uint32_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  CGapiLib* Library() const { return library_; }

 private:
  CGapiLib* library_;
  std::vector<uint32_t> pixels_;
  kit::ImageLease lease_;  // the budget's share while the pixels come from an image file
  int32_t width_ = 0;
  int32_t height_ = 0;
};
