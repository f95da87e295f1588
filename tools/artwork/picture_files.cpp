// PNG through libpng and JPEG through libjpeg-turbo, written to memory.
#include "tools/artwork/picture_files.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's header uses FILE and size_t without including what declares them.
#include <jpeglib.h>
#include <png.h>

namespace {

// ---- PNG ----

struct PngSink {
  std::vector<uint8_t>* bytes;
};

// libpng hands over the file in pieces of varying length; appending them in call order builds the
// whole PNG in the vector.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + length);
}

// Memory needs no flushing, but a null callback would select libpng's stdio flush, which takes the
// io pointer for a FILE*.
void PngFlush(png_structp) {}

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool WritePngRows(PngSink* sink, int width, int height, int colourType, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // With no error callbacks given, libpng's default handler jumps back here. The jump point is set
  // before the calls below that can fail, and this branch frees both structs.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, PngWrite, PngFlush);
  // Fixed settings, no time chunk: the same picture always gives the same file.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---- JPEG ----

struct JpegError {
  // Has to stay the first member: JpegFail casts the manager's address back to the enclosing
  // JpegError.
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which would end the process. It must not return, so it
// jumps to WriteJpegRows, which cleans up and returns false.
void JpegFail(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  longjmp(error->jump, 1);
}

void JpegSilent(j_common_ptr, int) {}

// libjpeg reports errors by longjmp; nothing with a destructor lives in this frame.
bool WriteJpegRows(unsigned char** out, unsigned long* outSize, int width, int height, int quality, JSAMPROW* rows) {
  jpeg_compress_struct info;
  JpegError error;
  // The error manager is installed before jpeg_create_compress, since that call can already report
  // an error.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegSilent;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // libjpeg allocates the output with malloc and grows it as needed; the caller owns it and
  // releases it with free.
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Reads the colour space set above and overwrites the other parameters, so quality, transform
  // and coding options have to follow it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // The exact integer transform and fixed tables: no dependence on the machine's floating point.
  info.dct_method = JDCT_ISLOW;
  // Fits the Huffman tables to this picture in an extra pass: a smaller file with unchanged
  // pixels.
  info.optimize_coding = TRUE;
  info.write_JFIF_header = TRUE;
  jpeg_start_compress(&info, TRUE);
  // One call takes all rows because the memory destination never suspends.
  jpeg_write_scanlines(&info, rows, static_cast<JDIMENSION>(height));
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

// Packs the picture into one tight buffer with a pointer to each row, the layout libpng wants. The
// buffer is sized once, since resizing it could leave the row pointers dangling.
std::vector<uint8_t> EncodePng(const Image& image, PngKind kind) {
  const int channels = kind == PngKind::kRgba ? 4 : 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(image.width()) * image.height() * channels);
  std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    // Rows have no padding: at width 10 with 4 channels, row 2 starts at byte 80.
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * image.width() * channels;
    rows[static_cast<size_t>(y)] = row;
    for (int x = 0; x < image.width(); ++x) {
      const Rgba c = image.At(x, y);
      uint8_t* p = row + static_cast<size_t>(x) * channels;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      if (channels == 4) {
        // Fully transparent pixels carry no colour, so hidden paint never changes the file.
        p[3] = c.a;
        if (c.a == 0) {
          p[0] = p[1] = p[2] = 0;
        }
      }
    }
  }
  std::vector<uint8_t> bytes;
  PngSink sink{&bytes};
  const int colourType = kind == PngKind::kRgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  // Tested first, so an empty picture never reaches libpng. On failure any partial output in bytes
  // is dropped.
  if (image.width() <= 0 || image.height() <= 0 ||
      !WritePngRows(&sink, image.width(), image.height(), colourType, rows.data())) {
    return {};
  }
  return bytes;
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  std::vector<uint8_t> pixels(static_cast<size_t>(image.width()) * image.height() * 3);
  std::vector<JSAMPROW> rows(static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * image.width() * 3;
    rows[static_cast<size_t>(y)] = row;
    for (int x = 0; x < image.width(); ++x) {
      const Rgba c = image.At(x, y);
      row[x * 3 + 0] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
  }
  // Null and zero make jpeg_mem_dest allocate its own buffer.
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (image.width() <= 0 || image.height() <= 0 ||
      !WriteJpegRows(&out, &outSize, image.width(), image.height(), quality, rows.data())) {
    // Still null when the size test failed, which free accepts.
    std::free(out);
    return {};
  }
  // Copied out before the malloc buffer is released.
  std::vector<uint8_t> bytes(out, out + outSize);
  std::free(out);
  return bytes;
}
