// Tests of LoadImageFile and LoadAlphaSurfaceFile: files found beside the executable, failures
// named by their relative path on the error screen, the magenta key even after a failure.
#include "platform/image_loading.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Writes small images into a scratch folder, makes that folder the executable's through a headless
// host, and loads them by relative path. Each test checks three things together: the returned
// result, the text on the error screen and what is left in the surface. The module path and the
// error state outlive a test, so both are reset around it; otherwise a load could look in an
// earlier test's folder or its failure be hidden by an earlier one.
class ImageLoadingTest : public testing::Test {
 protected:
  // Members are built in the order they are declared, not as listed here: Config() reads folder_,
  // so folder_ must stay declared before device_, and device_ before scope_.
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
  // Joins the two lines, because a long message is split after 40 characters and the path could
  // straddle the break.
  static std::wstring Shown() { return std::wstring(TheErrorState().errorLine1) + TheErrorState().errorLine2; }

  fixtures::ScratchFolder folder_;
  host::HeadlessHost device_;
  host::ScopedHost scope_;
  CGapiLib library_;
};

TEST_F(ImageLoadingTest, LoadsBesideTheExecutableWithTheMagentaKey) {
  // Pixels are written as 0xAARRGGBB: one opaque magenta, one opaque green.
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
  // The surface gets pixels first, so the null check below shows that a failed load drops the old
  // picture and does not merely leave an empty surface empty.
  ASSERT_EQ(surface.CreateSurface(kCreateClearToBlack, 4, 4), result::kOk);
  EXPECT_EQ(LoadImageFile(surface, L"menu\\font.png"), result::kKitFileNotFound);
  ASSERT_TRUE(TheErrorState().errorActive);
  EXPECT_NE(Shown().find(L"Bitmap menu\\font.png not found"), std::wstring::npos);
  EXPECT_EQ(surface.Pixels(), nullptr);
  EXPECT_EQ(surface.ColourKey565(), kMagenta565);
}

// An image that is there but cannot be read is told as such: "not found" would send the player
// looking for a file that is in its place.
bool LoadsAsUnreadable() {
  // The first failure wins, so an earlier one would hide the message this load is checked for.
  ResetErrorStateForTests();
  CGapiSurface surface(nullptr);
  return LoadImageFile(surface, L"menu\\font.png") == result::kKitFileUnreadable &&
         std::wstring(TheErrorState().errorLine1) + TheErrorState().errorLine2 ==
             L"Bitmap menu\\font.png cannot be read" &&
         std::wstring(TheErrorState().errorAdvice) == L"Please reinstall the software" && surface.Pixels() == nullptr;
}

TEST_F(ImageLoadingTest, AnImageOnADiskThatFailsIsToldAsUnreadable) {
  folder_.Write("menu/font.png", fixtures::PngRgba(2, 1, {0xFFFF00FFu, 0xFF00FF00u}));
  // The file itself is a valid PNG, so the injected EIO is the only reason for the load to fail.
  device_.InjectReadError(folder_.File("menu/font.png"), EIO);
  EXPECT_TRUE(LoadsAsUnreadable());
}

TEST_F(ImageLoadingTest, AnImageOfMode000IsToldAsUnreadable) {
  folder_.Write("menu/font.png", fixtures::PngRgba(2, 1, {0xFFFF00FFu, 0xFF00FF00u}));
  std::filesystem::permissions(folder_.File("menu/font.png"), std::filesystem::perms::none);
  if (geteuid() != 0) {
    EXPECT_TRUE(LoadsAsUnreadable());
    return;
  }
  // The administrator reads it all the same, so as root the load runs as nobody.
  for (const std::string& folder : {folder_.Path(), folder_.File("menu")}) {
    // Search permission on both folders lets the other user reach the file; without it the open
    // would be refused at a folder and the file's own mode would not be what is tested.
    std::filesystem::permissions(folder, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  }
  // Giving up root cannot be undone within a process, so a child does it and the test process
  // keeps its rights for cleaning up.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has dropped root, the process may no longer change its
    // group.
    const bool nobody = setgid(65534) == 0 && setuid(65534) == 0;
    // _exit ends the child without running destructors or flushing copied output buffers, so the
    // fixture is torn down only in the parent. A failed expectation in the child would not reach
    // the parent's results, so the outcome travels as the exit code.
    _exit(!nobody ? 2 : LoadsAsUnreadable() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code to read, so this comes before WEXITSTATUS.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 1: not told as unreadable";
}

TEST_F(ImageLoadingTest, ACorruptImageIsReportedAndLeavesTheSurfaceEmpty) {
  fixtures::Bytes png = fixtures::PngRgba(3, 3, std::vector<uint32_t>(9, 0xFF123456u));
  // Half the bytes leave a file that is found and can be read but not decoded, which must give a
  // different result from a missing or unreadable one.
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
  // The pixels must come back unchanged, not multiplied by their alpha: 0x80FFFFFF would otherwise
  // turn into 0x80808080.
  EXPECT_EQ(std::vector<uint32_t>(surface.Pixels(), surface.Pixels() + 3), pixels);

  // Loading into the same surface again shows that a failure also discards the image loaded before
  // it.
  EXPECT_EQ(LoadAlphaSurfaceFile(surface, L"menu\\gone.png"), result::kKitFileNotFound);
  EXPECT_NE(Shown().find(L"menu\\gone.png"), std::wstring::npos);
  EXPECT_EQ(surface.Pixels(), nullptr);
}

}  // namespace
