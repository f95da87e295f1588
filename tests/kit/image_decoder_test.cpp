// Tests of the image decoders and the PNG encoder: every kind of PNG, colour and grey JPEG, BMP
// layouts, the choice by signature, truncated, corrupt and oversized files, and loading surfaces.
#include "platform/kit/image_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/gapi_surface.h"
#include "platform/kit/image_encoder_png.h"
#include "tests/kit/image_fixtures.h"

namespace {

using fixtures::Bytes;

// Decodes from memory and checks the result code. It uses EXPECT because ASSERT cannot be used in
// a function that returns a value. The image is handed back after a failure too, so that callers
// can check it was left empty.
kit::DecodedImage Decode(const Bytes& bytes, HRESULT expected = result::kOk) {
  kit::DecodedImage image;
  EXPECT_EQ(kit::DecodeImage(bytes.data(), bytes.size(), image), expected);
  return image;
}

// A small picture with distinct colours and alphas.
std::vector<uint32_t> Sample(uint32_t w, uint32_t h, bool withAlpha) {
  // The multiplication scatters the index over the colour bits, and the alphas step by 37. Colours
  // do not depend on withAlpha, so two samples of one size differ in their alpha bytes alone; the
  // BMP test relies on this. Pixel 1, for instance, is 0x253779B1 with alpha and 0xFF3779B1
  // without.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (uint32_t i = 0; i < px.size(); ++i) {
    const uint32_t a = withAlpha ? (i * 37u) & 0xFFu : 0xFFu;
    px[i] = (i * 2654435761u & 0xFFFFFFu) | (a << 24);
  }
  return px;
}

TEST(ImageDecoderTest, PngOfEveryKindBecomesRgba) {
  const std::vector<uint32_t> rgba = Sample(5, 3, true);
  {
    SCOPED_TRACE("RGBA");
    const kit::DecodedImage image = Decode(fixtures::PngRgba(5, 3, rgba));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.pixels, rgba);
  }
  {
    SCOPED_TRACE("RGB without alpha is opaque");
    Bytes rgb;
    for (const uint32_t p : rgba) {
      // A pixel keeps red in its lowest byte, so writing the bytes from low to high gives the R,
      // G, B order of the file.
      rgb.insert(rgb.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16)});
    }
    const kit::DecodedImage image = Decode(fixtures::WritePng(5, 3, PNG_FORMAT_RGB, rgb.data()));
    ASSERT_EQ(image.pixels.size(), rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i) {
      // The alpha of the sample was not written to the file, so the expected value is the same
      // colour with the top byte full.
      EXPECT_EQ(image.pixels[i], rgba[i] | 0xFF000000u);
    }
  }
  {
    SCOPED_TRACE("8-bit grey");
    const Bytes grey{0, 1, 127, 128, 254, 255};
    const kit::DecodedImage image = Decode(fixtures::WritePng(3, 2, PNG_FORMAT_GRAY, grey.data()));
    ASSERT_EQ(image.pixels.size(), grey.size());
    for (size_t i = 0; i < grey.size(); ++i) {
      // Multiplying by 0x010101 copies the grey into all three channels: 127 becomes 0xFF7F7F7F.
      EXPECT_EQ(image.pixels[i], 0xFF000000u | grey[i] * 0x010101u);
    }
  }
  {
    SCOPED_TRACE("16-bit grey is scaled to 8 bits");
    // Multiples of 257 have an exact 8-bit equal, such as 25700 for 100 and 65535 for 255, so the
    // expected values do not depend on how a decoder rounds.
    const std::vector<uint16_t> grey{0, 257 * 1, 257 * 100, 257 * 254, 65535, 257 * 7};
    const kit::DecodedImage image = Decode(fixtures::WritePng(2, 3, PNG_FORMAT_LINEAR_Y, grey.data()));
    ASSERT_EQ(image.pixels.size(), grey.size());
    for (size_t i = 0; i < grey.size(); ++i) {
      EXPECT_EQ(image.pixels[i], 0xFF000000u | (grey[i] / 257u) * 0x010101u);
    }
  }
  {
    SCOPED_TRACE("palette with transparency, a few colours (packed below 8 bits)");
    const uint8_t palette[] = {255, 0, 255, 0, /**/ 10, 20, 30, 255, /**/ 200, 100, 50, 128};
    const Bytes indices{0, 1, 2, 1, 2, 0, 0, 0};
    const kit::DecodedImage image =
        Decode(fixtures::WritePng(4, 2, PNG_FORMAT_RGBA_COLORMAP, indices.data(), palette, 3));
    // The palette's R, G, B, A bytes read as pixels with red lowest: 10, 20, 30, 255 is
    // 0xFF1E140A. The fully clear entry must keep its magenta and not be turned into zero.
    const uint32_t expected[] = {0x00FF00FFu, 0xFF1E140Au, 0x803264C8u};
    ASSERT_EQ(image.pixels.size(), indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
      EXPECT_EQ(image.pixels[i], expected[indices[i]]) << i;
    }
  }
}

TEST(ImageDecoderTest, JpegColourAndGreyDecodeOpaque) {
  // Flat 8 x 8 blocks survive JPEG's compression within a step or two.
  const uint8_t colours[4][3] = {{200, 30, 40}, {20, 180, 60}, {30, 40, 220}, {128, 128, 128}};
  Bytes rgb;
  Bytes grey;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Numbers the quadrants 0 to 3 by row and then column: y 9, x 3 is 1 * 2 + 0 = 2. The greys
      // below follow the same number and are 40, 90, 140 and 190.
      const uint8_t* c = colours[(y / 8) * 2 + x / 8];
      rgb.insert(rgb.end(), c, c + 3);
      grey.push_back(static_cast<uint8_t>(40 + 50 * ((y / 8) * 2 + x / 8)));
    }
  }
  const kit::DecodedImage colour = Decode(fixtures::WriteJpeg(16, 16, 3, rgb, 100));
  ASSERT_EQ(colour.width, 16);
  ASSERT_EQ(colour.height, 16);
  const kit::DecodedImage mono = Decode(fixtures::WriteJpeg(16, 16, 1, grey, 100));
  // The progressive file carries the same picture in another order of coding, so it is compared
  // for exact equality with the first decoding and not within a tolerance.
  EXPECT_EQ(Decode(fixtures::WriteJpeg(16, 16, 3, rgb, 100, true)).pixels, colour.pixels);  // progressive
  ASSERT_EQ(mono.pixels.size(), 256u);
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t p = colour.pixels[i];
    EXPECT_EQ(p >> 24, 0xFFu);
    for (int k = 0; k < 3; ++k) {
      // JPEG is lossy, so values are compared within a margin: 4 for colour channels and 2 for
      // grey. Shifting by 8 * k reads red, green and blue in turn, matching the order in rgb.
      EXPECT_NEAR(static_cast<int>((p >> (8 * k)) & 0xFFu), rgb[i * 3 + k], 4) << i;
    }
    const uint32_t g = mono.pixels[i];
    EXPECT_EQ(g >> 24, 0xFFu);
    EXPECT_EQ(g & 0xFFu, (g >> 8) & 0xFFu);
    EXPECT_EQ(g & 0xFFu, (g >> 16) & 0xFFu);
    EXPECT_NEAR(static_cast<int>(g & 0xFFu), grey[i], 2) << i;
  }
}

TEST(ImageDecoderTest, BmpLayoutsDecodeTheSamePicture) {
  // Width 3 makes the 24-bit rows need padding.
  const std::vector<uint32_t> opaque = Sample(3, 4, false);
  // Has the same colours as the opaque sample, so a 32-bit file written from it can be expected to
  // decode to either one, depending on whether its fourth byte counts as alpha.
  const std::vector<uint32_t> alpha = Sample(3, 4, true);
  struct Case {
    const char* name;
    fixtures::BmpLayout layout;
    std::vector<uint32_t> expected;
  };
  // The expected picture is the same for both row orders, so a decoder that ignored the direction
  // would return it upside down. A 24-bit row here is 9 bytes, padded to 12.
  const Case cases[] = {
      {"24-bit bottom-up", {3, 4, 24, false, false, opaque, {}, {}}, opaque},
      {"24-bit top-down", {3, 4, 24, true, false, opaque, {}, {}}, opaque},
      {"32-bit ignores the unused byte", {3, 4, 32, false, false, alpha, {}, {}}, opaque},
      {"32-bit bit fields keep alpha", {3, 4, 32, true, true, alpha, {}, {}}, alpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kit::DecodedImage image = Decode(fixtures::WriteBmp(c.layout));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(image.pixels, c.expected);
  }
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "8-bit top-down" : "8-bit bottom-up");
    // Rows of five one-byte indices are padded to eight. The palette gives no alpha, so the result
    // is expected to be opaque.
    fixtures::BmpLayout layout{
        5, 2, 8, topDown, false, {}, {0, 1, 2, 2, 1, 0, 0, 2, 1, 1}, {0x0000FF, 0x00FF00, 0x123456}};
    const kit::DecodedImage image = Decode(fixtures::WriteBmp(layout));
    ASSERT_EQ(image.pixels.size(), layout.indices.size());
    for (size_t i = 0; i < layout.indices.size(); ++i) {
      EXPECT_EQ(image.pixels[i], layout.palette[layout.indices[i]] | 0xFF000000u) << i;
    }
  }
}

// One valid file of each kind, for the damage tests.
struct Kind {
  const char* name;
  Bytes bytes;
};

// The order matters: the corruption test picks the PNG, JPEG and BMP by the indices 0, 1 and 2.
std::vector<Kind> ValidFiles() {
  Bytes rgb(24 * 16 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = static_cast<uint8_t>(i * 7);
  }
  return {{"PNG", fixtures::PngRgba(24, 16, Sample(24, 16, true))},
          {"JPEG", fixtures::WriteJpeg(24, 16, 3, rgb)},
          {"BMP", fixtures::WriteBmp({24, 16, 24, false, false, Sample(24, 16, false), {}, {}})}};
}

TEST(ImageDecoderTest, TruncatedFilesOfEveryKindAreInvalid) {
  for (const Kind& kind : ValidFiles()) {
    // The whole file is decoded first, so a refusal below can be put down to the cut.
    Decode(kind.bytes);
    // The lengths fall inside the signature, right after a PNG's eight-byte signature, within a
    // BMP's headers, in the middle, and one byte short. The BMP's rows are 72 bytes and need no
    // padding, so its last byte belongs to a pixel and its loss must be noticed.
    for (const size_t keep : {size_t{1}, size_t{8}, size_t{30}, kind.bytes.size() / 2, kind.bytes.size() - 1}) {
      SCOPED_TRACE(testing::Message() << kind.name << " cut to " << keep << " bytes");
      const Bytes cut(kind.bytes.begin(), kind.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      const kit::DecodedImage image = Decode(cut, result::kKitInvalidBitmap);
      EXPECT_TRUE(image.pixels.empty());
      EXPECT_EQ(image.width, 0);
    }
  }
  // A file of no bytes has not even a signature to choose by, and gets the same result as a
  // damaged one.
  Decode(Bytes{}, result::kKitInvalidBitmap);
}

TEST(ImageDecoderTest, CorruptAndUnsupportedFilesAreInvalid) {
  const std::vector<Kind> valid = ValidFiles();
  std::vector<Kind> bad;
  {
    Bytes png = valid[0].bytes;
    png[png.size() / 2] ^= 0x55;  // inside the image data: its checksum no longer matches
    bad.push_back({"PNG with a damaged data chunk", png});
    Bytes header = valid[0].bytes;
    // The header's data begins at byte 16, after the signature (8), the chunk length (4) and the
    // chunk type (4). Width and height take 8 more, which puts the bit depth at byte 24.
    header[16 + 8] = 3;  // bit depth 3 does not exist (and the header checksum breaks too)
    bad.push_back({"PNG with a damaged header", header});
  }
  {
    // A marker in the middle of the compressed pixels, where only data may be.
    Bytes jpeg = valid[1].bytes;
    jpeg[jpeg.size() - 40] = 0xFF;
    jpeg[jpeg.size() - 39] = 0xC4;
    bad.push_back({"JPEG with a damaged scan", jpeg});
    Bytes frame = valid[1].bytes;
    // Looks for 0xFF 0xC0, the start of a baseline frame, beginning after the two-byte start
    // marker. The marker, a two-byte length and one byte of precision come before the height,
    // hence the offsets 5 and 6. The loop stops nine bytes early so that these writes stay inside
    // the file.
    for (size_t i = 2; i + 9 < frame.size(); ++i) {
      if (frame[i] == 0xFF && frame[i + 1] == 0xC0) {
        frame[i + 5] = 0;  // the frame's height, high and low byte
        frame[i + 6] = 0;
        break;
      }
    }
    bad.push_back({"JPEG of zero height", frame});
    bad.push_back({"not an image at all", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}});
  }
  // Changes one little-endian field of the valid BMP and leaves the rest alone, so each refusal
  // has one cause. The upper half is written just for four-byte fields; for the depth at 28,
  // writing it would overwrite the compression field that starts at 30.
  auto bmpWith = [&](const char* name, size_t at, uint32_t value, int bytes) {
    Bytes bmp = valid[2].bytes;
    fixtures::Put16(bmp, at, value & 0xFFFFu);
    if (bytes == 4) {
      fixtures::Put16(bmp, at + 2, value >> 16);
    }
    bad.push_back({name, bmp});
  };
  bmpWith("BMP of 16 bits", 28, 16, 2);
  bmpWith("BMP with run-length compression", 30, 1, 4);
  bmpWith("BMP of zero width", 18, 0, 4);
  bmpWith("BMP of zero height", 22, 0, 4);
  // As a signed number this is -2147483648. A negative height means rows from the top, but this
  // one has no positive counterpart in 32 bits, so it cannot simply be negated.
  bmpWith("BMP with the smallest height", 22, 0x80000000u, 4);
  bmpWith("BMP with two planes", 26, 2, 2);
  // An offset this close to the 32-bit limit would wrap round to a small one if the picture's size
  // were added to it in 32 bits.
  bmpWith("BMP with its pixels beyond the end", 10, 0xFFFFFFF0u, 4);
  bmpWith("BMP with an old-style header", 14, 12, 4);
  {
    // Index 5 points past a palette of two colours. The indices are made valid before the second
    // file is written, leaving the colour count as its one wrong field.
    fixtures::BmpLayout layout{2, 1, 8, false, false, {}, {0, 5}, {0x0000FF, 0x00FF00}};
    bad.push_back({"BMP with an index past its palette", fixtures::WriteBmp(layout)});
    layout.indices = {0, 1};
    Bytes many = fixtures::WriteBmp(layout);
    // Byte 46 holds the number of palette colours, 32 bytes into the header that follows the
    // 14-byte file header. Eight-bit indices can address 256 at most.
    fixtures::Put32(many, 46, 300);
    bad.push_back({"BMP claiming 300 palette colours", many});
  }
  for (const Kind& k : bad) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(Decode(k.bytes, result::kKitInvalidBitmap).pixels.empty());
  }
}

// The CRC of a PNG chunk's type and data, so a header can be changed and still read as whole.
uint32_t PngCrc(const uint8_t* bytes, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// A small PNG whose header declares another size: a decompression bomb costs its writer nothing.
Bytes PngDeclaring(uint32_t width, uint32_t height) {
  Bytes png = fixtures::PngRgba(2, 2, std::vector<uint32_t>(4, 0xFF808080u));
  // PNG stores its numbers with the high byte first, so the shifts run 24, 16, 8, 0.
  const auto big = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
  };
  big(16, width);
  big(20, height);
  // Has to come after both sizes are written, since it covers them. The 17 bytes from offset 12
  // are the chunk's type (4) and data (13), and the checksum follows at 29.
  big(29, PngCrc(png.data() + 12, 17));
  return png;
}

TEST(ImageDecoderTest, APictureLargerThanTheGameCanNeedIsRefusedFromItsHeader) {
  // The game's widest (a font strip) and largest (a background) pictures, and the largest accepted.
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{1022, 21}, {320, 320}, {640, 640}, {2048, 200}}) {
    // Two limits are met here: a side of at most 2048 and an area of at most 409,600 pixels, which
    // both 640 x 640 and 2048 x 200 reach exactly. Below, 2049 x 1 breaks the first limit and 641
    // x 640, with 410,240 pixels, the second.
    EXPECT_EQ(Decode(fixtures::PngRgba(w, h, std::vector<uint32_t>(size_t{w} * h, 1u))).width, static_cast<int32_t>(w));
  }
  const std::vector<uint32_t> row(2049, 0xFF808080u);
  Decode(fixtures::PngRgba(2049, 1, row), result::kKitInvalidBitmap);
  Decode(fixtures::PngRgba(1, 2049, row), result::kKitInvalidBitmap);
  Decode(fixtures::PngRgba(641, 640, std::vector<uint32_t>(641 * 640, 1u)), result::kKitInvalidBitmap);
  Decode(fixtures::WriteJpeg(2049, 1, 1, Bytes(2049, 100)), result::kKitInvalidBitmap);
  Decode(fixtures::WriteJpeg(700, 700, 1, Bytes(700 * 700, 100)), result::kKitInvalidBitmap);

  // The bomb: 4096 x 4096 declared in a file of a few bytes is refused at once, in no memory.
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{4096, 4096}, {2048, 2048}, {641, 640}}) {
    SCOPED_TRACE(testing::Message() << "PNG declaring " << w << " x " << h);
    const Bytes bomb = PngDeclaring(w, h);
    ASSERT_LT(bomb.size(), 200u);
    Decode(bomb, result::kKitInvalidBitmap);
  }
  // A control for the refusals above: the same rewriting with the true size still decodes, so
  // those files were not turned down because of a bad checksum.
  EXPECT_EQ(Decode(PngDeclaring(2, 2)).width, 2) << "the header was changed whole";

  // A BMP header claiming a huge picture is refused from the header alone, before the missing
  // pixels are even looked for.
  for (const auto& [w, h] :
       {std::pair<uint32_t, uint32_t>{2049, 1}, {1, 2049}, {700, 700}, {60000, 60000}, {1, 0xFFFF0000u}}) {
    // The height is shown as signed because that is how a BMP stores it: 0xFFFF0000 is -65536, a
    // picture of 65,536 rows from the top.
    SCOPED_TRACE(testing::Message() << "BMP " << w << " x " << static_cast<int32_t>(h));
    Bytes bmp = fixtures::WriteBmp({1, 1, 24, false, false, {0xFF000000u}, {}, {}});
    // Width and height stand at bytes 18 and 22. The file behind them still holds a single pixel.
    fixtures::Put32(bmp, 18, w);
    fixtures::Put32(bmp, 22, h);
    Decode(bmp, result::kKitInvalidBitmap);
  }
}

// Pictures each within the limit, but more of them than any run of the game holds: the one that would
// take the run past its budget is refused as out of memory, and freeing pictures makes room again.
TEST(ImageDecoderTest, TheRunsPicturesShareOneBudget) {
  fixtures::ScratchFolder folder;
  folder.Write("large.png", fixtures::PngRgba(640, 640, std::vector<uint32_t>(640 * 640, 0xFF336699u)));
  // One picture counts for 1,638,400 bytes, four per pixel. The test expects this charge for
  // CGapiSurface as well, though its own pixels have 16 bits.
  const size_t each = size_t{640} * 640 * 4;
  const size_t before = kit::ImageMemoryInUse();
  // What is already in use is taken off first, since the count is shared and need not start at
  // zero. The division rounds down, so after this many loads less than one picture's room remains.
  const size_t fit = (kit::kImageMemoryBudget - before) / each;
  // Makes sure there are enough surfaces for the steps below, which use the first, the second and
  // the last as different ones.
  ASSERT_GT(fit, 10u);
  std::vector<std::unique_ptr<CGapiSurface>> surfaces;
  for (size_t i = 0; i < fit; ++i) {
    surfaces.push_back(std::make_unique<CGapiSurface>(nullptr));
    ASSERT_EQ(surfaces.back()->CreateFromImageFile(folder.DesignPath("large.png").c_str()), result::kOk) << i;
  }
  EXPECT_EQ(kit::ImageMemoryInUse(), before + fit * each);
  CGapiRGBASurface oneTooMany(nullptr);
  EXPECT_EQ(oneTooMany.CreateFromImageFile(folder.DesignPath("large.png").c_str()), result::kOutOfMemory);
  EXPECT_EQ(oneTooMany.Pixels(), nullptr);
  // Loading a surface again gives back its old share first; freeing one makes room for another.
  EXPECT_EQ(surfaces[0]->CreateFromImageFile(folder.DesignPath("large.png").c_str()), result::kOk);
  // Shares are given back in two ways here, by resizing to zero and by destroying a surface. The
  // last check of the test finds out whether all of them were counted back.
  surfaces[1]->CreateSurface(0, 0, 0);
  surfaces.pop_back();
  EXPECT_EQ(oneTooMany.CreateFromImageFile(folder.DesignPath("large.png").c_str()), result::kOk);
  surfaces.clear();
  oneTooMany.Free();
  EXPECT_EQ(kit::ImageMemoryInUse(), before);
}

TEST(ImageDecoderTest, FilesAreFoundThroughTheHostAndChosenBySignature) {
  fixtures::ScratchFolder folder;
  const std::vector<uint32_t> rgba = Sample(4, 2, true);
  // A PNG named like a JPEG, and a BMP named like a PNG: the bytes decide.
  folder.Write("disguised.jpg", fixtures::PngRgba(4, 2, rgba));
  folder.Write("disguised.png", fixtures::WriteBmp({4, 2, 32, false, true, rgba, {}, {}}));
  for (const char* name : {"disguised.jpg", "disguised.png"}) {
    SCOPED_TRACE(name);
    kit::DecodedImage image;
    // The path goes through DesignPath and not the scratch folder's real location, so finding the
    // file by way of the host is part of what is tested.
    ASSERT_EQ(kit::DecodeImageFile(folder.DesignPath(name).c_str(), image), result::kOk);
    EXPECT_EQ(image.pixels, rgba);
  }
  kit::DecodedImage missing;
  EXPECT_EQ(kit::DecodeImageFile(folder.DesignPath("missing.png").c_str(), missing), result::kKitFileNotFound);
  // A folder, like a pipe or a device, is never read: to the game it is not the image it looks for.
  EXPECT_EQ(kit::DecodeImageFile(folder.DesignPath("").c_str(), missing), result::kKitFileNotFound);
}

TEST(ImageDecoderTest, SurfacesLoadTheirImageAndAreEmptyAfterAFailure) {
  fixtures::ScratchFolder folder;
  const std::vector<uint32_t> rgba = Sample(6, 5, true);
  folder.Write("picture.png", fixtures::PngRgba(6, 5, rgba));
  Bytes cut = fixtures::PngRgba(6, 5, rgba);
  // The closing chunk of a PNG takes 12 bytes, so a cut of 20 also reaches into the chunk before
  // it.
  cut.resize(cut.size() - 20);
  folder.Write("cut.png", cut);

  CGapiSurface surface(nullptr);
  ASSERT_EQ(surface.CreateFromImageFile(folder.DesignPath("picture.png").c_str()), result::kOk);
  ASSERT_EQ(surface.Width(), 6);
  ASSERT_EQ(surface.Height(), 5);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      // Loading into a 5-6-5 surface drops the alpha without blending: even the first pixel, with
      // alpha 0, keeps its plain colour. The RGBA surface below keeps all four bytes.
      EXPECT_EQ(surface.Pixels()[y * surface.Pitch() + x], KitColourTo565(rgba[y * 6 + x] & 0xFFFFFFu));
    }
  }
  CGapiRGBASurface alpha(nullptr);
  ASSERT_EQ(alpha.CreateFromImageFile(folder.DesignPath("picture.png").c_str()), result::kOk);
  EXPECT_EQ(std::vector<uint32_t>(alpha.Pixels(), alpha.Pixels() + 30), rgba);

  // Both surfaces hold a good picture when the damaged file is loaded, so the empty state checked
  // below shows that a failed load drops the old one.
  EXPECT_EQ(surface.CreateFromImageFile(folder.DesignPath("cut.png").c_str()), result::kKitInvalidBitmap);
  EXPECT_EQ(alpha.CreateFromImageFile(folder.DesignPath("cut.png").c_str()), result::kKitInvalidBitmap);
  EXPECT_EQ(surface.CreateFromImageFile(folder.DesignPath("gone.png").c_str()), result::kKitFileNotFound);
  EXPECT_EQ(surface.Pixels(), nullptr);
  EXPECT_EQ(surface.Width(), 0);
  EXPECT_EQ(alpha.Pixels(), nullptr);
  EXPECT_EQ(alpha.Height(), 0);
  // Pictures are loaded again so that the null path also has something to drop; otherwise the last
  // two checks would hold already.
  ASSERT_EQ(surface.CreateFromImageFile(folder.DesignPath("picture.png").c_str()), result::kOk);
  ASSERT_EQ(alpha.CreateFromImageFile(folder.DesignPath("picture.png").c_str()), result::kOk);
  EXPECT_EQ(surface.CreateFromImageFile(nullptr), result::kInvalidArgument);
  EXPECT_EQ(alpha.CreateFromImageFile(nullptr), result::kInvalidArgument);
  EXPECT_EQ(surface.Pixels(), nullptr);
  EXPECT_EQ(alpha.Pixels(), nullptr);
}

TEST(ImageEncoderPngTest, FramesAndRgbaBuffersSurviveARoundTrip) {
  std::mt19937 rng(3);
  // A 5-6-5 frame with a pitch wider than its width.
  std::vector<uint16_t> frame(9 * 4);
  // The two columns beyond the width get noise too. An encoder that took rows to be 7 wide instead
  // of 9 would carry them into the picture.
  for (uint16_t& p : frame) {
    p = static_cast<uint16_t>(rng());
  }
  Bytes png;
  ASSERT_EQ(kit::EncodePng565(frame.data(), 9, 7, 4, png), result::kOk);
  const kit::DecodedImage decoded = Decode(png);
  ASSERT_EQ(decoded.width, 7);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      // Expanding 5-6-5 to 8 bits and reducing it again must give back the same value. The pixel
      // is passed with its alpha byte set, so the reduction has to disregard the top byte.
      EXPECT_EQ(KitColourTo565(decoded.pixels[y * 7 + x]), frame[y * 9 + x]);
      EXPECT_EQ(decoded.pixels[y * 7 + x] >> 24, 0xFFu);
    }
  }
  const std::vector<uint32_t> rgba = Sample(3, 3, true);
  ASSERT_EQ(kit::EncodePngRgba(rgba.data(), 3, 3, 3, png), result::kOk);
  EXPECT_EQ(Decode(png).pixels, rgba);

  fixtures::ScratchFolder folder;
  ASSERT_EQ(kit::SavePng565(folder.File("frame.png"), frame.data(), 9, 7, 4), result::kOk);
  kit::DecodedImage saved;
  ASSERT_EQ(kit::DecodeImageFile(folder.DesignPath("frame.png").c_str(), saved), result::kOk);
  EXPECT_EQ(saved.pixels, decoded.pixels);

  EXPECT_EQ(kit::EncodePng565(nullptr, 1, 1, 1, png), result::kInvalidArgument);
  // The pitch of 2 is smaller than the width of 3, so rows would overlap.
  EXPECT_EQ(kit::EncodePngRgba(rgba.data(), 2, 3, 1, png), result::kInvalidArgument);
  // Saving does not create folders that do not exist; it reports a failure.
  EXPECT_EQ(kit::SavePng565(folder.File("no/such/folder/frame.png"), frame.data(), 9, 7, 4), result::kFail);
}

}  // namespace
