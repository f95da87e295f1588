// Tests of LoadImageFile and LoadAlphaSurfaceFile: files found beside the executable, failures
// named by their relative path on the error screen, the magenta key even after a failure.
#include "platform/image_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/gapi_surface.h"
#include "platform/module_path.h"
#include "tests/kit/image_fixtures.h"

namespace {

class ImageLoadingTest : public testing::Test {
 protected:
  ImageLoadingTest() : device_(Config()), scope_(device_) {}
  void SetUp() override {
    ResetModulePathForTests();
    ResetErrorStateForTests();
    std::filesystem::create_directories(folder_.File("menu"));
  }
  void TearDown() override {
    ResetModulePathForTests();
    ResetErrorStateForTests();
  }
  host::HeadlessConfig Config() const {
    host::HeadlessConfig config;
    config.executableFolder = folder_.Path();
    return config;
  }
  static std::wstring Shown() { return std::wstring(TheErrorState().errorLine1) + TheErrorState().errorLine2; }

  fixtures::ScratchFolder folder_;
  host::HeadlessHost device_;
  host::ScopedHost scope_;
  CGapiLib library_;
};

TEST_F(ImageLoadingTest, LoadsBesideTheExecutableWithTheMagentaKey) {
  folder_.Write("menu/font.png", fixtures::PngRgba(2, 1, {0xFFFF00FFu, 0xFF00FF00u}));
  CGapiSurface surface(&library_);
  ASSERT_EQ(surface.CreateSurface(kCreateClearToBlack, 50, 50), result::kOk);  // replaced by the file
  EXPECT_EQ(LoadImageFile(surface, L"menu\\font.png"), result::kOk);
  EXPECT_FALSE(TheErrorState().errorActive);
  ASSERT_EQ(surface.Width(), 2);
  EXPECT_EQ(surface.Pixels()[0], kMagenta565);
  EXPECT_EQ(surface.ColourKey565(), kMagenta565);

  // The key makes the magenta pixel transparent in a keyed blit.
  CGapiSurface target(&library_);
  ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 2, 1), result::kOk);
  target.Blit(0, 0, &surface, nullptr, kBlitColourKey, nullptr);
  EXPECT_EQ(target.Pixels()[0], 0u);
  EXPECT_EQ(target.Pixels()[1], KitColourTo565(0x00FF00));
}

TEST_F(ImageLoadingTest, AMissingImageIsReportedByItsRelativePathAndStillKeyed) {
  CGapiSurface surface(&library_);
  ASSERT_EQ(surface.CreateSurface(kCreateClearToBlack, 4, 4), result::kOk);
  EXPECT_EQ(LoadImageFile(surface, L"menu\\font.png"), result::kKitFileNotFound);
  ASSERT_TRUE(TheErrorState().errorActive);
  EXPECT_NE(Shown().find(L"Bitmap menu\\font.png not found"), std::wstring::npos);
  EXPECT_EQ(surface.Pixels(), nullptr);
  EXPECT_EQ(surface.ColourKey565(), kMagenta565);
}

TEST_F(ImageLoadingTest, ACorruptImageIsReportedAndLeavesTheSurfaceEmpty) {
  fixtures::Bytes png = fixtures::PngRgba(3, 3, std::vector<uint32_t>(9, 0xFF123456u));
  png.resize(png.size() / 2);
  folder_.Write("menu/broken.png", png);
  CGapiSurface surface(&library_);
  EXPECT_EQ(LoadImageFile(surface, L"menu\\broken.png"), result::kKitInvalidBitmap);
  EXPECT_TRUE(TheErrorState().errorActive);
  EXPECT_NE(Shown().find(L"menu\\broken.png"), std::wstring::npos);
  EXPECT_EQ(surface.Pixels(), nullptr);
  EXPECT_EQ(surface.ColourKey565(), kMagenta565);
}

TEST_F(ImageLoadingTest, AlphaSurfacesKeepTheImageAlphaAndReportFailures) {
  const std::vector<uint32_t> pixels{0x80FFFFFFu, 0x00000000u, 0xFF0000FFu};
  folder_.Write("menu/button.png", fixtures::PngRgba(3, 1, pixels));
  CGapiRGBASurface surface(&library_);
  EXPECT_EQ(LoadAlphaSurfaceFile(surface, L"menu\\button.png"), result::kOk);
  EXPECT_FALSE(TheErrorState().errorActive);
  ASSERT_EQ(surface.Width(), 3);
  EXPECT_EQ(std::vector<uint32_t>(surface.Pixels(), surface.Pixels() + 3), pixels);

  EXPECT_EQ(LoadAlphaSurfaceFile(surface, L"menu\\gone.png"), result::kKitFileNotFound);
  EXPECT_NE(Shown().find(L"menu\\gone.png"), std::wstring::npos);
  EXPECT_EQ(surface.Pixels(), nullptr);
}

}  // namespace
