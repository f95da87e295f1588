// Small image files written for the decoder tests and the fuzzer's seeds: PNG and JPEG through
// libpng and libjpeg themselves, BMP by hand, and a scratch folder to put them in.
#pragma once

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// libpng's simplified writer: format is one of PNG_FORMAT_*, buffer holds the rows, colormap the
// palette for the colour-mapped formats.
inline Bytes WritePng(uint32_t width, uint32_t height, uint32_t format, const void* buffer,
                      const void* colormap = nullptr, uint32_t colormapEntries = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  image.colormap_entries = colormapEntries;
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, buffer, 0, colormap) == 0) {
    return {};
  }
  Bytes out(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, buffer, 0, colormap) == 0) {
    return {};
  }
  out.resize(size);
  return out;
}

// Rows of R G B A bytes from 0xAABBGGRR words (little-endian, so the bytes are already in order).
inline Bytes PngRgba(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
  return WritePng(width, height, PNG_FORMAT_RGBA, pixels.data());
}

// components 1 (grey) or 3 (RGB); quality 1..100.
inline Bytes WriteJpeg(uint32_t width, uint32_t height, int components, const Bytes& samples, int quality = 95,
                       bool progressive = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // No chroma subsampling, so flat areas keep their colour right up to their edges.
  cinfo.comp_info[0].h_samp_factor = 1;
  cinfo.comp_info[0].v_samp_factor = 1;
  if (progressive) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<size_t>(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

inline void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFFu);
  Put16(b, at + 2, v >> 16);
}

// A BMP of 8 (palette + indices), 24 or 32 bits. For 24 and 32 bits pixels are 0xAABBGGRR; with
// bitFields the 32-bit file carries R, G, B and A masks in a V5 header and keeps the alpha.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;
  int bits = 24;
  bool topDown = false;
  bool bitFields = false;
  std::vector<uint32_t> pixels;   // 24/32 bits, top row first
  std::vector<uint8_t> indices;   // 8 bits, top row first
  std::vector<uint32_t> palette;  // 8 bits, 0x00BBGGRR
};

inline Bytes WriteBmp(const BmpLayout& layout) {
  const uint32_t infoSize = layout.bitFields ? 124u : 40u;
  const uint32_t paletteBytes = layout.bits == 8 ? static_cast<uint32_t>(layout.palette.size()) * 4u : 0u;
  const size_t stride = ((static_cast<size_t>(layout.width) * layout.bits + 31u) / 32u) * 4u;
  const uint32_t offset = 14u + infoSize + paletteBytes;
  Bytes b(offset + stride * layout.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, infoSize);
  Put32(b, 18, static_cast<uint32_t>(layout.width));
  Put32(b, 22, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint32_t>(layout.bits));
  Put32(b, 30, layout.bitFields ? 3u : 0u);
  Put32(b, 46, layout.bits == 8 ? static_cast<uint32_t>(layout.palette.size()) : 0u);
  if (layout.bitFields) {
    Put32(b, 54, 0x00FF0000u);
    Put32(b, 58, 0x0000FF00u);
    Put32(b, 62, 0x000000FFu);
    Put32(b, 66, 0xFF000000u);
  }
  for (size_t i = 0; i < paletteBytes / 4u; ++i) {
    const uint32_t c = layout.palette[i];
    b[14 + infoSize + i * 4] = static_cast<uint8_t>(c >> 16);
    b[14 + infoSize + i * 4 + 1] = static_cast<uint8_t>(c >> 8);
    b[14 + infoSize + i * 4 + 2] = static_cast<uint8_t>(c);
  }
  for (int32_t y = 0; y < layout.height; ++y) {
    const int32_t fileRow = layout.topDown ? y : layout.height - 1 - y;
    uint8_t* row = b.data() + offset + stride * fileRow;
    for (int32_t x = 0; x < layout.width; ++x) {
      const size_t i = static_cast<size_t>(y) * layout.width + x;
      if (layout.bits == 8) {
        row[x] = layout.indices[i];
        continue;
      }
      const uint32_t p = layout.pixels[i];
      uint8_t* out = row + static_cast<size_t>(x) * (layout.bits / 8);
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
      if (layout.bits == 32) {
        out[3] = static_cast<uint8_t>(p >> 24);
      }
    }
  }
  return b;
}

// A fresh folder under /tmp, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/tessarock-kit-XXXXXX";
    if (mkdtemp(name) != nullptr) {
      path_ = name;
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The file's name written the way the game writes paths, with backslashes.
  std::wstring DesignPath(const std::string& name) const {
    std::wstring wide;
    for (const char c : File(name)) {
      wide.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    }
    return wide;
  }
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;
};

}  // namespace fixtures
