// GameFixture: the game screen inside a real menu manager on a headless device, over the generated data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/block.h"
#include "game/game_screen.h"
#include "menus/menu_manager.h"
#include "persist/save_location.h"
#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"
#include "tests/support/game_folder.h"
#include "tests/support/game_inside.h"
#include "tests/support/test_device.h"

namespace game_test {

using GameDevice = test_support::TestDevice;

class GameFixture : public testing::Test {
 protected:
  explicit GameFixture(GameDevice device = {})
      : device_(test_support::HeadlessConfigFor(device, folder_.Path())), scoped_(device_) {
    ResetSaveLocationForTests();
    ResetErrorStateForTests();
    ResetInputStateForTests();
    ResetSoundPlayerForTests();
    library_ = std::make_unique<CGapiLib>();
    menus_ = std::make_unique<MenuManager>(nullptr, library_.get());
    target_ = std::make_unique<CGapiSurface>(sharedKitLibrary);
    ResizeTarget();
  }
  ~GameFixture() override {
    target_.reset();
    menus_.reset();
    library_.reset();
    ResetSoundPlayerForTests();
    ResetInputStateForTests();
    ResetErrorStateForTests();
    ResetSaveLocationForTests();
  }

  GameScreen& game() { return menus_->gameScreen; }
  // Into the screen and its core, to set up a game and look at what their views leave out.
  GameScreenInside inside() { return GameScreenInside(game()); }
  GameCoreInside core() { return GameCoreInside(inside().core); }
  SettingsRecord& settings() { return menus_->settings; }

  // What the application does on its first two frames, then a new game shown and entered.
  void LoadAndStart(int32_t level = 0, uint32_t seed = 12345) {
    menus_->LoadFonts();
    menus_->LoadResources();
    ASSERT_FALSE(TheErrorState().errorActive) << "the generated data is missing: build tessarock_data";
    // The game's parameters take their seed from the generator: the whole game is seeded.
    inside().core.SeedRandom(seed);
    menus_->StartGame(level);
    ManagerFrame();  // entered: input enabled
  }

  void SetScreen(int32_t width, int32_t height) {
    device_.SetScreenSize(width, height);
    ResizeTarget();
  }
  void ResizeTarget() { target_->CreateSurface(kCreateClearToBlack, device_.ScreenWidth(), device_.ScreenHeight()); }

  // One frame of the game screen alone, 42 ms of the device's clock later (24 frames per second).
  void Frame() {
    device_.AdvanceTime(42);
    game().OnFrame(target_.get(), 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
    }
  }
  // One frame through the manager, with its transitions.
  void ManagerFrame() {
    device_.AdvanceTime(42);
    menus_->OnFrame(target_.get(), 0);
  }

  // An empty field in Playing, with no new block due for a long time.
  void EmptyPlayingField() {
    inside().core.ClearField();
    core().state = GameScreen::Playing;
    core().stateIndex = 0;
    core().lines = 5;
    core().nextLineIndex = 0;
    core().nextLineTimeout = 100000;
    core().inTrouble = false;
  }
  // A resting block in (column, row), in the grid and in fieldBlocks.
  Block& Put(int32_t column, int32_t row, int32_t colour) { return core().Put(column, row, colour); }
  // Rows of the field as text from the top, '.' empty and '0' to '3' a colour; the last text is row 14.
  void PutRows(const std::vector<std::string>& rows) { PlaceRows(inside().core, rows); }
  int32_t Cell(int32_t column, int32_t row) { return core().grid[static_cast<size_t>(row * kFieldColumns + column)]; }
  std::string BottomRow() { return FieldRows(inside().core).back(); }

  // A stylus tap, seen by the next frame.
  static void Tap(int32_t x, int32_t y) {
    RecordStylusDown(x, y);
    RecordStylusUp(x, y);
    UpdateInputState();
  }
  static void Click(uint32_t inputBits) { TheInputState().clickedKeys = inputBits; }

  test_support::GameFolder folder_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<CGapiLib> library_;
  std::unique_ptr<MenuManager> menus_;
  std::unique_ptr<CGapiSurface> target_;
};

}  // namespace game_test
