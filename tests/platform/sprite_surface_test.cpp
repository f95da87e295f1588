// Sprite surfaces: frames cut row by row, frame choice, the keep-on-screen rule and loading by path.
#include "platform/sprite_surface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_lib.h"
#include "platform/module_path.h"

namespace {

// A sheet whose every pixel tells which frame-sized block of frameW x frameH it lies in.
void PaintSheet(CSpriteSurface& sheet, int32_t w, int32_t h, int32_t frameW, int32_t frameH) {
  // A failed ASSERT leaves only this helper, not the test that called it. Nothing needs clearing,
  // since each pixel is written below.
  ASSERT_EQ(sheet.CreateSurface(0, w, h), result::kOk);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // The value is 1 + 16 * block row + block column, so block (1, 1) holds 18 and frame 1 of a
      // single row holds 2. Starting at 1 keeps painted pixels apart from a cleared target's 0,
      // and blocks stay distinct up to 16 across.
      sheet.Pixels()[y * sheet.Pitch() + x] = static_cast<uint16_t>(1 + (y / frameH) * 16 + x / frameW);
    }
  }
}

TEST(SpriteSurface, FramesAreWholeCellsRowByRow) {
  struct Case {
    int32_t w, h, frameW, frameH;
    int32_t across, down;
    int32_t frame;
    KitRect rect;
  };
  // Only whole cells count: 70 / 16 gives 4 across and 40 / 16 gives 2 down. With 2 across, frame
  // 3 is column 1 of row 1, hence {16, 16, 32, 32}. A size of -1 takes the whole sheet as one
  // frame, while 0 gives one frame with an empty rectangle.
  const Case cases[] = {
      {64, 16, 16, 16, 4, 1, 3, {48, 0, 64, 16}},
      {70, 16, 16, 16, 4, 1, 3, {48, 0, 64, 16}},  // the last 6 columns are never shown
      {32, 40, 16, 16, 2, 2, 3, {16, 16, 32, 32}},
      {240, 320, -1, -1, 1, 1, 0, {0, 0, 240, 320}},
      {30, 20, 0, 0, 1, 1, 0, {0, 0, 0, 0}},
  };
  CGapiLib library;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " by " << c.frameW << "x" << c.frameH);
    CSpriteSurface sprite(&library);
    // PaintSheet divides by the frame size, so the sheet's own size stands in for 0 and -1.
    PaintSheet(sprite, c.w, c.h, c.frameW > 0 ? c.frameW : c.w, c.frameH > 0 ? c.frameH : c.h);
    sprite.SetFrameSize(c.frameW, c.frameH);
    EXPECT_EQ(sprite.framesAcross, c.across);
    EXPECT_EQ(sprite.framesDown, c.down);
    EXPECT_EQ(sprite.frameCount, c.across * c.down);
    EXPECT_EQ(sprite.currentFrame, 0);
    EXPECT_EQ(sprite.ColourKey565(), kMagenta565);
    sprite.SetFrame(c.frame);
    EXPECT_EQ(sprite.currentFrame, c.frame);
    EXPECT_EQ(sprite.frameRect.left, c.rect.left);
    EXPECT_EQ(sprite.frameRect.top, c.rect.top);
    EXPECT_EQ(sprite.frameRect.right, c.rect.right);
    EXPECT_EQ(sprite.frameRect.bottom, c.rect.bottom);
  }
}

TEST(SpriteSurface, AFrameOutsideTheSheetKeepsThePreviousOne) {
  CGapiLib library;
  CSpriteSurface sprite(&library);
  PaintSheet(sprite, 64, 16, 16, 16);
  sprite.SetFrameSize(16, 16);
  sprite.SetFrame(2);
  // Four frames are numbered 0 to 3, so 4 is the first number past the end.
  for (const int32_t bad : {4, -1, 100}) {
    sprite.SetFrame(bad);
    EXPECT_EQ(sprite.currentFrame, 2);
    EXPECT_EQ(sprite.frameRect.left, 32);
  }
}

TEST(SpriteSurface, EmptyBlankHasOneFrame) {
  CGapiLib library;
  CSpriteSurface sprite(&library);
  EXPECT_EQ(sprite.CreateBlank(0, 0, 0, 0), result::kOk);
  EXPECT_EQ(sprite.frameCount, 1);
  EXPECT_EQ(sprite.Width(), 0);
  CGapiSurface target(&library);
  ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 8, 8), result::kOk);
  // Drawing a sprite with no pixels is a success that draws nothing, so callers need no check of
  // their own.
  EXPECT_EQ(sprite.Draw(&target, 0, 0), result::kOk);

  // Creating again replaces the empty sheet and recounts the frames: 20 / 10 across times 10 / 10
  // down is 2.
  EXPECT_EQ(sprite.CreateBlank(20, 10, 10, 10), result::kOk);
  EXPECT_EQ(sprite.frameCount, 2);
  EXPECT_EQ(sprite.Pixels()[0], 0);
}

// Where a 16 x 16 frame drawn at (x, y) on a 240-wide screen lands.
class SpriteDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    PaintSheet(sprite, 64, 16, 16, 16);
    sprite.SetFrameSize(16, 16);
    // Frame 1 is filled with the value 2, so pixels taken from a neighbouring frame would show as
    // 1 or 3.
    sprite.SetFrame(1);
    ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 240, 320), result::kOk);
  }

  // Left-most column and top-most row the frame touched, or -1.
  std::pair<int32_t, int32_t> LandedAt() const {
    int32_t minX = -1;
    int32_t minY = -1;
    for (int32_t y = 0; y < target.Height(); ++y) {
      for (int32_t x = 0; x < target.Width(); ++x) {
        if (target.Pixels()[y * target.Pitch() + x] != 0) {
          minX = minX < 0 ? x : std::min(minX, x);
          // Rows are scanned from the top, so the first hit already gives the top row; the column
          // needs the minimum over all rows.
          minY = minY < 0 ? y : minY;
        }
      }
    }
    return {minX, minY};
  }

  // Declared ahead of the library and surfaces, so the host is current before they are built and
  // stays so until they are destroyed.
  host::HeadlessHost device{host::HeadlessConfig{}};
  host::ScopedHost scoped{device};
  CGapiLib library;
  CSpriteSurface sprite{&library};
  CGapiSurface target{&library};
};

TEST_F(SpriteDraw, KeptOnTheScreenHorizontallyOnly) {
  // The landing columns below are worked out for a screen 240 wide.
  ASSERT_EQ(host::CurrentHost().ScreenWidth(), 240);
  struct Case {
    int32_t x, y;
    int32_t landedX, landedY;
  };
  // The largest x is 240 - 16 - 1 = 223, so 224 is moved one column left although the frame would
  // end exactly at the edge, and -5 is moved to 0. y is not moved: at -5 the top row seen is 0
  // only because the rows above it are clipped.
  const Case cases[] = {{100, 50, 100, 50}, {224, 50, 223, 50}, {223, 50, 223, 50}, {-5, 50, 0, 50}, {30, -5, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    // Pixels left by the previous case would spoil the search for the first one touched.
    target.Fill(nullptr, 0);
    EXPECT_EQ(sprite.Draw(&target, c.x, c.y), result::kOk);
    EXPECT_EQ(LandedAt(), std::make_pair(c.landedX, c.landedY));
  }
  // Drawn at y -5, the first five rows of the frame are cut off by the destination.
  target.Fill(nullptr, 0);
  sprite.Draw(&target, 30, -5);
  EXPECT_EQ(target.Pixels()[30], 2);
  // Sixteen rows starting at -5 end at row 10, so row 11 must be black. Had the frame been moved
  // down to 0 instead, it would reach row 15.
  EXPECT_EQ(target.Pixels()[11 * target.Pitch() + 30], 0);
  EXPECT_EQ(target.Pixels()[10 * target.Pitch() + 30], 2);
}

TEST_F(SpriteDraw, MagentaIsTransparent) {
  sprite.Pixels()[16] = kMagenta565;  // top-left pixel of frame 1
  sprite.Draw(&target, 100, 50);
  // The keyed pixel leaves the target's cleared 0 in place, while its neighbour is drawn.
  EXPECT_EQ(target.Pixels()[50 * target.Pitch() + 100], 0);
  EXPECT_EQ(target.Pixels()[50 * target.Pitch() + 101], 2);
}

// A 24-bit bottom-up BMP of w x h, every pixel the given red, green and blue.
void WriteBmp(const std::filesystem::path& path, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16,
  // while 48 pixels take 144 and need no padding.
  const int32_t rowBytes = (w * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * h);
  // 54 is the 14-byte file header plus the 40-byte info header. Fields not set below stay 0, which
  // for the compression field means uncompressed.
  std::vector<uint8_t> file(54 + pixelBytes, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      // Lowest byte first, as BMP requires, whatever the byte order of the machine.
      file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  // A positive height marks the rows as stored from the bottom up.
  put32(22, static_cast<uint32_t>(h));
  // One plane and 24 bits per pixel are 16-bit fields whose high bytes are already 0.
  file[26] = 1;
  file[28] = 24;
  put32(34, pixelBytes);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const size_t at = 54 + static_cast<size_t>(y * rowBytes + x * 3);
      // BMP stores blue first, then green and red.
      file[at] = b;
      file[at + 1] = g;
      file[at + 2] = r;
    }
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
}

class LoadSprite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time in separate folders.
    folder = std::filesystem::temp_directory_path() / ("sprite_test_" + std::to_string(getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "game");
    ResetModulePathForTests();
    ResetErrorStateForTests();
  }
  void TearDown() override {
    ResetModulePathForTests();
    ResetErrorStateForTests();
    std::filesystem::remove_all(folder);
  }
  // Valid only after SetUp has chosen the folder, which is why the tests build their host in the
  // body: a host held as a member would be made earlier, with an empty path.
  host::HeadlessConfig Config() const {
    host::HeadlessConfig config;
    config.executableFolder = folder.string();
    return config;
  }

  std::filesystem::path folder;
};

TEST_F(LoadSprite, LoadsTheWholeImageAsOneFrame) {
  WriteBmp(folder / "game" / "sheet.bmp", 48, 16, 255, 0, 0);
  host::HeadlessHost device(Config());
  host::ScopedHost scoped(device);
  CGapiLib library;
  CSpriteSurface sprite(&library);
  EXPECT_EQ(LoadSpriteFile(sprite, L"game\\sheet.bmp"), result::kOk);
  EXPECT_FALSE(TheErrorState().errorActive);
  EXPECT_EQ(sprite.frameCount, 1);
  EXPECT_EQ(sprite.frameWidth, 48);
  EXPECT_EQ(sprite.frameHeight, 16);
  // The file is pure red and the kit colour for it is 0x0000FF, so kit colours keep red in the
  // lowest byte.
  EXPECT_EQ(sprite.Pixels()[0], KitColourTo565(0x0000FF));
  // Cut later into frames by the caller.
  sprite.SetFrameSize(16, 16);
  // 48 / 16 = 3 across and 16 / 16 = 1 down; the pixels are not loaded again.
  EXPECT_EQ(sprite.frameCount, 3);
}

TEST_F(LoadSprite, AMissingFileNamesItsRelativePath) {
  host::HeadlessHost device(Config());
  host::ScopedHost scoped(device);
  CGapiLib library;
  CSpriteSurface sprite(&library);
  EXPECT_EQ(LoadSpriteFile(sprite, L"game\\absent.png"), result::kKitFileNotFound);
  ASSERT_TRUE(TheErrorState().errorActive);
  const std::wstring shown = std::wstring(TheErrorState().errorLine1) + TheErrorState().errorLine2;
  // The path is looked for in both lines joined, since the split may fall inside it.
  EXPECT_NE(shown.find(L"game\\absent.png"), std::wstring::npos) << std::string(shown.begin(), shown.end());
  EXPECT_EQ(sprite.ColourKey565(), kMagenta565);
  // After a failure the sprite still has its key and one frame, so code that goes on to draw it
  // gets a success and nothing on the target.
  EXPECT_EQ(sprite.frameCount, 1);
  CGapiSurface target(&library);
  ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 8, 8), result::kOk);
  EXPECT_EQ(sprite.Draw(&target, 0, 0), result::kOk);
}

}  // namespace
