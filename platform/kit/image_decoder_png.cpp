// PNG decoding through libpng: every colour type and depth widened or cut to 8-bit RGBA.
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "platform/kit/image_formats.h"

namespace kit {
namespace {

// Everything the decoding touches lives here rather than in locals, so that nothing depends on the
// value of an automatic variable after libpng jumps back to the setjmp point.
struct PngJob {
  const uint8_t* data;
  size_t size;
  size_t offset;
  uint32_t width;
  uint32_t height;
  uint8_t* pixels;  // malloc'd width * height * 4 bytes, R G B A
  png_bytep* rows;  // malloc'd row pointers into pixels
};

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t count) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (count > job->size - job->offset) {
    png_error(png, "truncated");
  }
  std::memcpy(out, job->data + job->offset, count);
  job->offset += count;
}

// The one function that libpng may jump out of: plain C data only, no C++ object on its stack.
// Returns 1 with job->pixels filled, or 0 with nothing left allocated.
int RunPngJob(PngJob* job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
  if (png == nullptr) {
    return 0;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return 0;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(job->rows);
    std::free(job->pixels);
    job->rows = nullptr;
    job->pixels = nullptr;
    return 0;
  }
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_read_fn(png, job, PngRead);
  png_read_info(png, info);
  job->width = png_get_image_width(png, info);
  job->height = png_get_image_height(png, info);
  if (!ImageSizeAllowed(job->width, job->height)) {
    png_error(png, "size");
  }
  const int colourType = png_get_color_type(png, info);
  // Palette and low-depth grey to 8 bits, tRNS to an alpha channel, 16 bits scaled to 8, grey to
  // RGB, and an opaque alpha where the image has none: every image ends up as R G B A bytes.
  png_set_expand(png);
  png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(job->width) * 4u) {
    png_error(png, "layout");
  }
  job->pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(job->width) * job->height * 4u));
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job->height));
  if (job->pixels == nullptr || job->rows == nullptr) {
    png_error(png, "memory");
  }
  for (uint32_t y = 0; y < job->height; ++y) {
    job->rows[y] = job->pixels + static_cast<size_t>(y) * job->width * 4u;
  }
  png_read_image(png, job->rows);
  // Reading to the end also catches a file cut short after its pixel data.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(job->rows);
  job->rows = nullptr;
  return 1;
}

}  // namespace

bool HasPngSignature(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

HRESULT DecodePng(const uint8_t* data, size_t size, DecodedImage& image) {
  image = DecodedImage{};
  PngJob job{data, size, 0, 0, 0, nullptr, nullptr};
  if (RunPngJob(&job) == 0) {
    return result::kKitInvalidBitmap;
  }
  TakeRgbaBytes(job.pixels, job.width, job.height, image);
  return result::kOk;
}

}  // namespace kit
