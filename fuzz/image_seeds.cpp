// Seed writer for fuzz_image: small valid PNG (RGBA, palette, grey, 16-bit grey), JPEG (colour,
// grey, progressive) and BMP (24-bit, 32-bit with bit fields, 8-bit palette, top-down) files.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/image_fixtures.h"

namespace {

// Writes the bytes unchanged, replacing a file of the same name. The folder has to exist already,
// because an ofstream creates no directories.
void Seed(const std::string& folder, const std::string& name, const fixtures::Bytes& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<uint32_t> rgba(12 * 9);
  fixtures::Bytes rgb;
  fixtures::Bytes grey;
  for (size_t i = 0; i < rgba.size(); ++i) {
    // Keeping the low 32 bits of the product scatters the values over all four bytes, alpha
    // included; pixel 0 is 0 and pixel 1 is 2654435761.
    rgba[i] = static_cast<uint32_t>(i * 2654435761u);
    // The casts wrap modulo 256: the last pixel, i = 107, has 321 as its first product, stored as
    // 65.
    rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 7)});
    grey.push_back(static_cast<uint8_t>(i * 2));
  }
  Seed(folder, "rgba.png", fixtures::PngRgba(12, 9, rgba));
  // Three RGBA entries of four bytes each, with alpha 0, 255 and 128: transparent, opaque and half
  // transparent.
  const uint8_t palette[] = {255, 0, 255, 0, 10, 20, 30, 255, 200, 100, 50, 128};
  // One index for each of the 4 x 2 pixels, all below the palette's 3 entries.
  const fixtures::Bytes indices{0, 1, 2, 1, 2, 0, 0, 0};
  Seed(folder, "palette.png", fixtures::WritePng(4, 2, PNG_FORMAT_RGBA_COLORMAP, indices.data(), palette, 3));
  Seed(folder, "grey.png", fixtures::WritePng(12, 9, PNG_FORMAT_GRAY, grey.data()));
  const std::vector<uint16_t> grey16(6, 40000);
  Seed(folder, "grey16.png", fixtures::WritePng(3, 2, PNG_FORMAT_LINEAR_Y, grey16.data()));

  Seed(folder, "colour.jpg", fixtures::WriteJpeg(12, 9, 3, rgb));
  Seed(folder, "grey.jpg", fixtures::WriteJpeg(12, 9, 1, grey));
  Seed(folder, "progressive.jpg", fixtures::WriteJpeg(12, 9, 3, rgb, 80, true));

  // The 15 values fill 5 x 3 pixels. A row takes 15 bytes at 24 bits, so BMP's four-byte row
  // alignment needs one byte of padding.
  Seed(folder, "rgb24.bmp",
       fixtures::WriteBmp({5, 3, 24, false, false, std::vector<uint32_t>(rgba.begin(), rgba.begin() + 15), {}, {}}));
  Seed(folder, "fields32.bmp",
       fixtures::WriteBmp({4, 2, 32, true, true, std::vector<uint32_t>(rgba.begin(), rgba.begin() + 8), {}, {}}));
  Seed(folder, "palette8.bmp",
       fixtures::WriteBmp({3, 2, 8, false, false, {}, {0, 1, 2, 2, 1, 0}, {0xFF00FF, 0x00FF00, 0x123456}}));
  return 0;
}
