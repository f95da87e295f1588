// Tests of the desktop window's picture on SDL's dummy video driver, the real SDL window and
// window surface: a picture equal to the one on show is not sent again (also through the streaming
// texture), a hidden window is sent nothing, F11 and Alt+Enter go full screen at the largest whole
// scale, centred, a resized window is rescaled at once, smooth fills it, and the choices are
// remembered for the next run.
#include "platform/host/desktop/sdl_presenter.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/host/desktop/desktop_choices.h"
#include "platform/host/desktop/sdl_host.h"

namespace {

intptr_t SilentProc(host::WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

class SdlPresenterTest : public testing::Test {
 protected:
  void SetUp() override {
    // A configuration folder of this test's own (the test main already keeps the player's apart).
    folder_ = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "tessarock";
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    Stop();
    unsetenv("TESSAROCK_PRESENT");
    std::filesystem::remove_all(folder_);  // the next test's desktop host starts from no choices
  }

  // A desktop host with its window and display open; false when SDL has no video here.
  bool Start(host::DeviceOptions options) {
    Stop();
    device_ = std::make_unique<host::SdlHost>(options);
    if (!device_->HasDisplay()) {
      return false;
    }
    EXPECT_TRUE(device_->RegisterWindowClass(L"Presenter WndCls", &SilentProc, false));
    window_ = device_->CreateMainWindow(L"Presenter WndCls", L"Presenter", nullptr);
    EXPECT_NE(window_, 0u);
    EXPECT_EQ(device_->OpenScreen(options.width, options.height), result::kOk);
    frame_.assign(static_cast<size_t>(options.width) * static_cast<size_t>(options.height), kBlue565);
    width_ = options.width;
    height_ = options.height;
    return window_ != 0;
  }
  void Stop() {
    if (device_ != nullptr && window_ != 0) {
      device_->CloseScreen();
      device_->DestroyMainWindow(window_);
    }
    window_ = 0;
    device_.reset();
  }
  void Present() { device_->Present(frame_.data(), width_, width_, height_); }
  std::vector<host::Message> Drain() {
    std::vector<host::Message> out;
    host::Message m;
    while (device_->PeekMessage(m)) {
      out.push_back(m);
    }
    return out;
  }
  static SDL_Window* FirstWindow() {
    for (uint32_t id = 1; id < 64; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) {
        return w;
      }
    }
    return nullptr;
  }
  // The window surface's pixel at a window point, as 0xRRGGBB.
  static uint32_t WindowPixel(int32_t x, int32_t y) {
    SDL_Surface* surface = SDL_GetWindowSurface(FirstWindow());
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
      return 0xDEADBEEF;
    }
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<intptr_t>(y) * surface->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + static_cast<intptr_t>(x) * surface->format->BytesPerPixel, 4);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  }
  static void PushKey(uint32_t type, SDL_Keycode key, uint16_t mod = KMOD_NONE) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  std::string ChoicesText() const {
    std::ifstream in(folder_ / "desktop.conf");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  std::unique_ptr<host::SdlHost> device_;
  host::WindowHandle window_ = 0;
  std::vector<uint16_t> frame_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

TEST_F(SdlPresenterTest, AnEqualPictureIsNotSentAgainButStillWaitsItsTurn) {
  host::DeviceOptions options;
  options.scale = 2;
  if (!Start(options)) {
    GTEST_SKIP() << "SDL has no video driver here";
  }
  const host::SdlPresenter& presenter = device_->Presenter();
  EXPECT_EQ(presenter.PresentPath(), host::SdlPresenter::Path::kWindowSurface);
  Drain();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 12; ++i) {
    Present();
  }
  // Twelve presents keep to 60 a second whether sent or not: at least 11 slots of 1/60 s.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_EQ(presenter.FramesShown(), 1u);
  EXPECT_EQ(WindowPixel(0, 0), 0x0000FFu);
  EXPECT_EQ(WindowPixel(479, 639), 0x0000FFu);

  // One changed pixel is sent at once, as its 2 x 2 square.
  frame_[static_cast<size_t>(100) * 240 + 50] = kRed565;
  Present();
  EXPECT_EQ(presenter.FramesShown(), 2u);
  EXPECT_EQ(WindowPixel(100, 200), 0xFF0000u);
  EXPECT_EQ(WindowPixel(101, 201), 0xFF0000u);
  EXPECT_EQ(WindowPixel(102, 200), 0x0000FFu);

  // A hidden window is sent nothing; shown again, it gets the picture of the moment.
  SDL_HideWindow(FirstWindow());
  Drain();
  frame_[0] = kRed565;
  Present();
  EXPECT_EQ(presenter.FramesShown(), 2u);
  SDL_ShowWindow(FirstWindow());
  Drain();
  Present();
  EXPECT_EQ(WindowPixel(0, 0), 0xFF0000u);
  EXPECT_GE(presenter.FramesShown(), 3u);
}

TEST_F(SdlPresenterTest, TheStreamingTextureSendsOnlyChangedPicturesToo) {
  setenv("TESSAROCK_PRESENT", "texture", 1);
  host::DeviceOptions options;
  options.scale = 3;
  if (!Start(options)) {
    GTEST_SKIP() << "SDL has no video driver here";
  }
  const host::SdlPresenter& presenter = device_->Presenter();
  ASSERT_EQ(presenter.PresentPath(), host::SdlPresenter::Path::kStreamingTexture);
  for (int i = 0; i < 5; ++i) {
    Present();
  }
  EXPECT_EQ(presenter.FramesShown(), 1u);
  frame_[5] = kRed565;
  Present();
  EXPECT_EQ(presenter.FramesShown(), 2u);
  // SDL's software renderer draws into the same window surface: the texture went there 1:1.
  EXPECT_EQ(WindowPixel(5 * 3 + 2, 2), 0xFF0000u);
  EXPECT_EQ(WindowPixel(6 * 3, 0), 0x0000FFu);
}

TEST_F(SdlPresenterTest, FullScreenKeysResizeAndSmoothRescaleAtOnceAndAreRemembered) {
  host::DeviceOptions options;
  options.scale = 1;
  if (!Start(options)) {
    GTEST_SKIP() << "SDL has no video driver here";
  }
  const host::SdlPresenter& presenter = device_->Presenter();
  Present();
  SDL_Rect desktop{0, 0, 0, 0};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);

  // F11: the whole desktop, at the largest whole scale that fits, centred, black around.
  Drain();
  PushKey(SDL_KEYDOWN, SDLK_F11);
  PushKey(SDL_KEYUP, SDLK_F11);
  EXPECT_TRUE(Drain().empty()) << "F11 is no key of the device";
  EXPECT_TRUE(presenter.FullScreen());
  EXPECT_NE(SDL_GetWindowFlags(FirstWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  const host::ScreenLayout full = presenter.Layout();
  const int32_t scale = std::max(1, std::min(desktop.w / 240, desktop.h / 320));
  EXPECT_EQ(full.scale, scale);
  EXPECT_EQ(full.x, (desktop.w - 240 * scale) / 2);
  EXPECT_EQ(full.y, (desktop.h - 320 * scale) / 2);
  // Shown at once, before any new picture.
  EXPECT_EQ(WindowPixel(full.x, full.y), 0x0000FFu);
  EXPECT_EQ(WindowPixel(full.x + 240 * scale - 1, full.y + 320 * scale - 1), 0x0000FFu);
  if (full.x > 0) {
    EXPECT_EQ(WindowPixel(full.x - 1, full.y), 0u);
  }
  if (full.y > 0) {
    EXPECT_EQ(WindowPixel(full.x, full.y - 1), 0u);
  }
  int32_t x = full.x + 10 * scale;
  int32_t y = full.y + 20 * scale + scale - 1;
  device_->WindowToDisplay(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_NE(ChoicesText().find("fullscreen = 1"), std::string::npos) << ChoicesText();

  // Alt+Enter leaves it again; neither its Return nor the Return's release reach the game, a
  // plain Return does.
  PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  PushKey(SDL_KEYUP, SDLK_RETURN);
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  const std::vector<host::Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, host::kMsgKeyDown);
  EXPECT_FALSE(presenter.FullScreen());
  EXPECT_EQ(SDL_GetWindowFlags(FirstWindow()) & SDL_WINDOW_FULLSCREEN, 0u);

  // A window resized to 500 x 700 shows scale 2 at once, centred, and remembers it.
  SDL_SetWindowSize(FirstWindow(), 500, 700);
  Drain();
  const host::ScreenLayout resized = presenter.Layout();
  EXPECT_EQ(resized.scale, 2);
  EXPECT_EQ(resized.x, 10);
  EXPECT_EQ(resized.y, 30);
  EXPECT_EQ(WindowPixel(10, 30), 0x0000FFu);
  EXPECT_EQ(WindowPixel(9, 30), 0u);
  EXPECT_NE(ChoicesText().find("scale = 2"), std::string::npos) << ChoicesText();
  EXPECT_NE(ChoicesText().find("fullscreen = 0"), std::string::npos) << ChoicesText();

  // Smooth fills the width, and its points still land on the pixel under them.
  Stop();
  options.scale = 0;
  options.smooth = 1;
  ASSERT_TRUE(Start(options));
  EXPECT_EQ(device_->Scale(), 2) << "the remembered scale";
  SDL_SetWindowSize(FirstWindow(), 500, 700);
  Drain();
  Present();
  const host::ScreenLayout smooth = device_->Presenter().Layout();
  EXPECT_TRUE(smooth.Smooth());
  EXPECT_EQ(smooth.width, 500);
  EXPECT_EQ(WindowPixel(0, 350), 0x0000FFu);
  EXPECT_EQ(WindowPixel(499, 350), 0x0000FFu);
  x = 499;
  y = smooth.y + smooth.height - 1;
  device_->WindowToDisplay(x, y);
  EXPECT_EQ(x, 239);
  EXPECT_EQ(y, 319);
  EXPECT_NE(ChoicesText().find("smooth = 1"), std::string::npos) << ChoicesText();
}

TEST(DesktopChoicesTest, HandEditedOrStrangeFilesGiveTheDefaults) {
  const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "choices_test";
  std::filesystem::remove_all(folder);
  EXPECT_EQ(host::LoadDesktopChoices(folder.string()).scale, 0) << "no file yet";
  std::string error;
  host::DesktopChoices chosen;
  chosen.scale = 3;
  chosen.fullScreen = true;
  chosen.smooth = true;
  chosen.width = 176;
  chosen.height = 220;
  chosen.platformType = L"SmartPhone";
  ASSERT_TRUE(host::SaveDesktopChoices(folder.string(), chosen, error)) << error;
  const host::DesktopChoices back = host::LoadDesktopChoices(folder.string());
  EXPECT_EQ(back.scale, 3);
  EXPECT_TRUE(back.fullScreen);
  EXPECT_TRUE(back.smooth);
  EXPECT_EQ(back.width, 176);
  EXPECT_EQ(back.height, 220);
  EXPECT_EQ(back.platformType, L"SmartPhone");
  {
    std::ofstream out(folder / "desktop.conf");
    out << "scale = 99\nfullscreen = yes\nsmooth=1\n\xff\xfe garbage\nscale = -2\n"
           "size = 9999x20\ndevice = SmartPhone\n";
  }
  const host::DesktopChoices edited = host::LoadDesktopChoices(folder.string());
  EXPECT_EQ(edited.scale, 0);
  EXPECT_FALSE(edited.fullScreen);
  EXPECT_TRUE(edited.smooth);
  EXPECT_EQ(edited.width, 0) << "a size out of range";
  EXPECT_EQ(edited.platformType, L"") << "only the words the game writes";
  // A FIFO in its place is not waited on.
  std::filesystem::remove(folder / "desktop.conf");
  ASSERT_EQ(mkfifo((folder / "desktop.conf").c_str(), 0600), 0);
  EXPECT_EQ(host::LoadDesktopChoices(folder.string()).scale, 0);
  // A folder that cannot be made is told, not silent.
  EXPECT_FALSE(host::SaveDesktopChoices((folder / "desktop.conf" / "below").string(), host::DesktopChoices{}, error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
