// PNG encoding through libpng into memory, then to a file when asked.
#include "platform/kit/image_encoder_png.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/host/file_write.h"

namespace kit {
namespace {

// Plain C data only: libpng may jump back to the setjmp point in RunPngWrite.
struct PngWriteJob {
  const uint8_t* bytes;  // height rows of width * channels bytes
  uint32_t width;
  uint32_t height;
  int channels;  // 3 (RGB) or 4 (RGBA)
  // Null until the first write. The setjmp branch of RunPngWrite frees it on an error; after a
  // return of 1 it belongs to Encode, which frees it.
  uint8_t* out;  // malloc'd, grown by realloc
  size_t outSize;
  size_t outCapacity;
};

// An error handler must not return to libpng, so this jumps to the setjmp in RunPngWrite, where
// everything is released.
void PngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWriteWarning(png_structp, png_const_charp) {}

void PngWriteBytes(png_structp png, png_bytep data, size_t count) {
  PngWriteJob* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
  // outSize never exceeds outCapacity, so the subtraction cannot wrap, whereas outSize + count
  // could.
  if (count > job->outCapacity - job->outSize) {
    // Doubling keeps the number of reallocations low. With 4000 bytes held in 4096 and 5000 more
    // arriving, 8192 leaves only 4192 free, so the capacity becomes 16384.
    size_t capacity = job->outCapacity == 0 ? 4096 : job->outCapacity;
    while (count > capacity - job->outSize) {
      capacity *= 2;
    }
    // The result goes to its own pointer because a failed realloc leaves the old block allocated;
    // job->out must still point to it for the setjmp branch to free.
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(job->out, capacity));
    if (grown == nullptr) {
      png_error(png, "memory");
    }
    job->out = grown;
    job->outCapacity = capacity;
  }
  std::memcpy(job->out + job->outSize, data, count);
  job->outSize += count;
}

// Memory needs no flushing, but with a null callback libpng would fall back to its own, which
// treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// The one function libpng may jump out of: no C++ object on its stack.
int RunPngWrite(PngWriteJob* job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, PngWriteError, PngWriteWarning);
  if (png == nullptr) {
    return 0;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return 0;
  }
  // From here on every png_error lands in this branch. png and info are not assigned after setjmp,
  // and the growing buffer is reached through job, so all three still hold their current values
  // after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::free(job->out);
    job->out = nullptr;
    job->outSize = 0;
    return 0;
  }
  png_set_write_fn(png, job, PngWriteBytes, PngFlush);
  png_set_IHDR(png, info, job->width, job->height, 8, job->channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowBytes = static_cast<size_t>(job->width) * static_cast<size_t>(job->channels);
  for (uint32_t y = 0; y < job->height; ++y) {
    png_write_row(png, job->bytes + rowBytes * y);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return 1;
}

// bytes must hold exactly height rows of width * channels bytes with no padding, since RunPngWrite
// steps through them by that amount.
HRESULT Encode(const std::vector<uint8_t>& bytes, int32_t width, int32_t height, int channels,
               std::vector<uint8_t>& png) {
  PngWriteJob job{bytes.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), channels, nullptr, 0, 0};
  if (RunPngWrite(&job) == 0) {
    return result::kFail;
  }
  // Owned before the copy, so the malloc'd buffer is freed even if assign throws.
  const std::unique_ptr<uint8_t, void (*)(void*)> owned(job.out, std::free);
  png.assign(job.out, job.out + job.outSize);
  return result::kOk;
}

// Pitch counts pixels, not bytes. Requiring it to be at least the width also rules out negative
// pitches.
bool ValidSize(const void* pixels, int32_t pitch, int32_t width, int32_t height) {
  return pixels != nullptr && width > 0 && height > 0 && pitch >= width;
}

// Repeating the top bits in the low ones maps full scale to full scale: 31 gives 248 | 7 = 255,
// where a bare shift would stop at 248; 16 gives 128 | 4 = 132.
uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Replaced whole through a new file of its own, as every file the game writes.
HRESULT WriteFile(const std::string& nativePath, const std::vector<uint8_t>& png) {
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  return host::ReplaceFileWhole(nativePath, bytes) == 0 ? result::kOk : result::kFail;
}

}  // namespace

HRESULT EncodePng565(const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height, std::vector<uint8_t>& png) {
  // Cleared before the checks, so a failed call leaves no earlier picture in the output.
  png.clear();
  if (!ValidSize(pixels, pitch, width, height)) {
    return result::kInvalidArgument;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u);
  uint8_t* out = bytes.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < width; ++x) {
      // Red is the top five bits, green the middle six, blue the low five: 0xFD20 splits into 31,
      // 41 and 0, written as 255, 166, 0.
      const uint16_t p = row[x];
      *out++ = Widen5(p >> 11);
      *out++ = Widen6((p >> 5) & 0x3Fu);
      *out++ = Widen5(p & 0x1Fu);
    }
  }
  return Encode(bytes, width, height, 3, png);
}

HRESULT EncodePngRgba(const uint32_t* pixels, int32_t pitch, int32_t width, int32_t height, std::vector<uint8_t>& png) {
  png.clear();
  if (!ValidSize(pixels, pitch, width, height)) {
    return result::kInvalidArgument;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
  uint8_t* out = bytes.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < width; ++x) {
      // Red sits in the low byte, so shifting upwards gives R G B A whatever the machine's byte
      // order: 0x80332211 becomes 11 22 33 80.
      const uint32_t p = row[x];
      *out++ = static_cast<uint8_t>(p);
      *out++ = static_cast<uint8_t>(p >> 8);
      *out++ = static_cast<uint8_t>(p >> 16);
      *out++ = static_cast<uint8_t>(p >> 24);
    }
  }
  return Encode(bytes, width, height, 4, png);
}

HRESULT SavePng565(const std::string& nativePath, const uint16_t* pixels, int32_t pitch, int32_t width,
                   int32_t height) {
  std::vector<uint8_t> png;
  const HRESULT hr = EncodePng565(pixels, pitch, width, height, png);
  // The file is touched only once the whole PNG exists in memory; an encoding failure returns its
  // own code and writes nothing.
  return result::Failed(hr) ? hr : WriteFile(nativePath, png);
}

HRESULT SavePngRgba(const std::string& nativePath, const uint32_t* pixels, int32_t pitch, int32_t width,
                    int32_t height) {
  std::vector<uint8_t> png;
  const HRESULT hr = EncodePngRgba(pixels, pitch, width, height, png);
  return result::Failed(hr) ? hr : WriteFile(nativePath, png);
}

}  // namespace kit
