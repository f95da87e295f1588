// MenuFixture: a real menu manager on a headless device of the test's choosing, over the generated data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/framework/gapi_application.h"
#include "menus/menu_manager.h"
#include "persist/save_location.h"
#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_surface.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"
#include "tests/support/game_folder.h"
#include "tests/support/test_device.h"

// The framework around the manager, with nothing of its own to draw: the tests call the screens.
class MenuTestApplication final : public CGapiApplication {
 public:
  MenuTestApplication() : CGapiApplication(StandardApplicationConfig(this, L"Tessarock", 102)) {}
  HRESULT CreateMemorySurfaces(CGapiDisplay*, void*) override { return 0; }
  HRESULT CreateDisplaySurfaces(CGapiDisplay*, void*) override { return 0; }
  HRESULT RenderFrame(CGapiSurface*, uint32_t) override { return 0; }
};

using MenuDevice = test_support::TestDevice;

class MenuFixture : public testing::Test {
 protected:
  explicit MenuFixture(MenuDevice device = {})
      : device_(test_support::HeadlessConfigFor(device, folder_.Path())), scoped_(device_) {
    ResetSaveLocationForTests();
    ResetErrorStateForTests();
    ResetInputStateForTests();
    ResetSoundPlayerForTests();
    app_ = std::make_unique<MenuTestApplication>();
    menus_ = std::make_unique<MenuManager>(app_.get(), app_->Library(), [this] { ++timerRestarts_; });
    target_ = std::make_unique<CGapiSurface>(sharedKitLibrary);
    ResizeTarget();
  }
  ~MenuFixture() override {
    target_.reset();
    menus_.reset();
    app_.reset();
    ResetSoundPlayerForTests();
    ResetSaveLocationForTests();
  }

  void SetScreen(int32_t width, int32_t height) {
    device_.SetScreenSize(width, height);
    ResizeTarget();
  }
  void ResizeTarget() { target_->CreateSurface(kCreateClearToBlack, device_.ScreenWidth(), device_.ScreenHeight()); }
  HRESULT Draw(Screen& screen) { return screen.OnFrame(target_.get(), 0); }
  // A key released since the last frame, as the Smartphone screens read it.
  static void Click(uint32_t inputBits) { TheInputState().clickedKeys = inputBits; }
  bool NoError() const { return !TheErrorState().errorActive; }

  test_support::GameFolder folder_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<MenuTestApplication> app_;
  std::unique_ptr<MenuManager> menus_;
  std::unique_ptr<CGapiSurface> target_;
  int timerRestarts_ = 0;
};
