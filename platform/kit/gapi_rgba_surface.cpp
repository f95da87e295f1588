// CGapiRGBASurface: 32-bit pixels with the image's alpha.
#include "platform/kit/gapi_rgba_surface.h"

#include <utility>

#include "platform/kit/image_decoder.h"

CGapiRGBASurface::CGapiRGBASurface(CGapiLib* library) : library_(library) {}

CGapiRGBASurface::~CGapiRGBASurface() = default;

HRESULT CGapiRGBASurface::CreateFromImageFile(const wchar_t* absolutePath) {
  Free();
  // A null path is refused by the decoder.
  kit::DecodedImage image;
  const HRESULT hr = kit::DecodeImageFile(absolutePath, image);
  if (result::Failed(hr)) {
    return hr;
  }
  const HRESULT created = CreateFromPixels(std::move(image.pixels), image.width, image.height);
  if (created == result::kOk) {
    // Attached last because CreateFromPixels calls Free, which ends whatever lease_ holds; set
    // earlier, the new image's share would end while its pixels stay.
    lease_ = std::move(image.lease);
  }
  return created;
}

HRESULT CGapiRGBASurface::CreateFromPixels(std::vector<uint32_t> pixels, int32_t width, int32_t height) {
  Free();
  // The signs are tested first, since a negative side cast to size_t becomes huge. A 3 x 2 picture
  // needs exactly 6 pixels; 0 x 5 passes only with none.
  if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return result::kInvalidArgument;
  }
  if (width == 0 || height == 0) {
    return result::kOk;
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  return result::kOk;
}

void CGapiRGBASurface::Free() {
  lease_.End();
  pixels_.clear();
  // clear() alone keeps the capacity; this asks the vector to give up the memory too.
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}
