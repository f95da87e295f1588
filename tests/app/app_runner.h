// AppRunner: the whole game, CVaskApp on a headless device, played by a script of waits and actions.
//
// Each frame the device presents, the runner checks the next step of the script: once its
// condition holds, its action runs (usually input for the following frames) and the script moves
// on. Before the game paces its frames, the virtual clock is moved on by one frame's time per
// frame, as a device would take; afterwards the frame timer moves it by sleeping.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/error_state.h"
#include "app/framework/input_state.h"
#include "app/vask_app.h"
#include "platform/host/headless_host.h"
#include "platform/kit/gapi_timer.h"
#include "platform/module_path.h"
#include "sound/mikmod_player.h"
#include "tests/support/game_folder.h"

namespace test_support {

struct Device {
  int32_t width = 240;
  int32_t height = 320;
  bool smartphone = false;
};

class AppRunner {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;
  struct Step {
    std::string what;
    Condition until;
    Action then;
  };

  static constexpr uint32_t kUnpacedFrameMilliseconds = 42;
  static constexpr uint64_t kDefaultFrameLimit = 20000;

  AppRunner(const GameFolder& folder, Device device = {}) : device_(ConfigFor(folder, device)), scoped_(device_) {
    ResetProcessState();
    app_ = std::make_unique<CVaskApp>(StandardApplicationConfig(this, L"Tessarock", 102));
    device_.SetFrameHook([this](host::HeadlessHost&) { OnFrame(); });
  }
  ~AppRunner() {
    device_.SetFrameHook({});
    app_.reset();
    ResetProcessState();
  }
  AppRunner(const AppRunner&) = delete;
  AppRunner& operator=(const AppRunner&) = delete;

  // --- The script ----------------------------------------------------------------------------
  AppRunner& WaitFor(std::string what, Condition until, Action then = {}) {
    steps_.push_back(Step{std::move(what), std::move(until), std::move(then)});
    return *this;
  }
  AppRunner& Then(std::string what, Action then) {
    return WaitFor(std::move(what), [] { return true; }, std::move(then));
  }
  // Waits until the screen is shown, settled and taking input.
  AppRunner& WaitForScreen(std::string what, Screen* screen, Action then = {}) {
    return WaitFor(std::move(what), [this, screen] { return Settled(screen); }, std::move(then));
  }
  AppRunner& WaitFrames(int frames) {
    auto left = std::make_shared<int>(frames);
    return WaitFor("a few frames", [left] { return (*left)-- <= 0; });
  }
  // Ends the run by closing the window, as the player would.
  AppRunner& Close() {
    return Then("close the window", [this] { device_.Close(); });
  }

  // Runs the program to its end; every step must have been reached.
  HRESULT Execute(uint64_t frameLimit = kDefaultFrameLimit) {
    frameLimit_ = frameLimit;
    const HRESULT exitCode = app_->Execute();
    EXPECT_FALSE(outOfFrames_) << "the script was stuck at: " << Waiting();
    EXPECT_EQ(next_, steps_.size()) << "the program ended before: " << Waiting();
    return exitCode;
  }

  // --- What the script looks at ---------------------------------------------------------------
  CVaskApp& App() { return *app_; }
  MenuManager& Menus() { return app_->menuManager; }
  host::HeadlessHost& Host() { return device_; }
  uint64_t Frames() const { return frames_; }

  bool Settled(const Screen* screen) const {
    const MenuManager& menus = app_->menuManager;
    return menus.current == screen && menus.transition == ScreenManager::Idle && screen->inputEnabled;
  }
  static bool ErrorShown() { return TheErrorState().errorActive; }

  // --- Input ---------------------------------------------------------------------------------
  void TapCentre(const ScreenElement& element) {
    device_.Tap((element.left + element.right) / 2, (element.top + element.bottom) / 2);
  }
  // A game key code of the device for an input bit's key: "up", "down", "left", "right", "start".
  uint32_t Key(int index) const { return device_.GameKeys()[static_cast<size_t>(index)]; }
  enum KeyIndex { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kStart = 4, kAction1 = 5 };
  // A key pressed in one frame and released in the next, as a finger does.
  AppRunner& PressKey(std::string what, KeyIndex key) {
    Then(what + " (down)", [this, key] { device_.KeyDown(Key(key)); });
    return Then(what + " (up)", [this, key] { device_.KeyUp(Key(key)); });
  }

 private:
  static host::HeadlessConfig ConfigFor(const GameFolder& folder, const Device& device) {
    host::HeadlessConfig config;
    config.width = device.width;
    config.height = device.height;
    config.platformType = device.smartphone ? L"SmartPhone" : L"PocketPC";
    config.executableFolder = folder.Path();
    return config;
  }
  static void ResetProcessState() {
    ResetModulePathForTests();
    ResetErrorStateForTests();
    ResetInputStateForTests();
    ResetSoundPlayerForTests();
  }
  std::string Waiting() const { return next_ < steps_.size() ? steps_[next_].what : std::string("(nothing)"); }

  void OnFrame() {
    ++frames_;
    if (app_->Timer() != nullptr && app_->Timer()->FramesPerSecond() == 0) {
      device_.AdvanceTime(kUnpacedFrameMilliseconds);
    }
    if (frames_ > frameLimit_) {
      if (!outOfFrames_) {
        outOfFrames_ = true;
        device_.Close();
      }
      return;
    }
    if (next_ < steps_.size() && steps_[next_].until()) {
      Step& step = steps_[next_];
      ++next_;
      if (step.then) {
        step.then();
      }
    }
  }

  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<CVaskApp> app_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  uint64_t frames_ = 0;
  uint64_t frameLimit_ = kDefaultFrameLimit;
  bool outOfFrames_ = false;
};

}  // namespace test_support
