// AppScript: the whole game, CVaskApp on a headless device, played by a script of waits and actions.
#include "tools/screens/app_script.h"

#include <memory>

#include "persist/save_location.h"
#include "platform/error_state.h"
#include "platform/host/utf8.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_timer.h"
#include "platform/kit/image_encoder_png.h"
#include "sound/mikmod_player.h"

namespace screens {

namespace {
// The icon of the window class, as the game's resources number it.
constexpr uint32_t kIconResource = 102;
// The application object stands in for the module instance the handheld handed the entry point.
int applicationInstance = 0;
}  // namespace

AppScript::AppScript(const std::string& executableFolder, DeviceShape device)
    : shape_(device), device_(ConfigFor(executableFolder, device)), scoped_(device_) {
  ResetProcessState();
  app_ = std::make_unique<CVaskApp>(StandardApplicationConfig(&applicationInstance, L"Tessarock", kIconResource));
  device_.SetFrameHook([this](host::HeadlessHost&) { OnFrame(); });
  device_.SetIdleHook([this](host::HeadlessHost&) { OnSettledSlot(); });
}

AppScript::~AppScript() {
  device_.SetFrameHook({});
  device_.SetIdleHook({});
  app_.reset();
  ResetProcessState();
}

host::HeadlessConfig AppScript::ConfigFor(const std::string& executableFolder, const DeviceShape& device) {
  host::HeadlessConfig config;
  config.width = device.width;
  config.height = device.height;
  config.platformType = device.smartphone ? L"SmartPhone" : L"PocketPC";
  config.executableFolder = executableFolder;
  config.start = device.start;
  // The frame limit is the script's own safety net; this one only catches a program that stops
  // presenting frames while its clock still runs: a day of virtual time.
  config.maxRunMilliseconds = 24 * 60 * 60 * 1000;
  return config;
}

void AppScript::ResetProcessState() {
  ResetSaveLocationForTests();
  ResetErrorStateForTests();
  ResetInputStateForTests();
  ResetSoundPlayerForTests();
}

AppScript& AppScript::WaitFor(std::string what, Condition until, Action then) {
  steps_.push_back(Step{std::move(what), std::move(until), std::move(then)});
  return *this;
}

AppScript& AppScript::Then(std::string what, Action then) {
  return WaitFor(
      std::move(what), [] { return true; }, std::move(then));
}

AppScript& AppScript::WaitForScreen(std::string what, const Screen* screen, Action then) {
  return WaitFor(
      std::move(what), [this, screen] { return Settled(screen); }, std::move(then));
}

AppScript& AppScript::WaitFrames(std::string what, int frames) {
  auto left = std::make_shared<int>(frames);
  return WaitFor(std::move(what), [left] { return (*left)-- <= 0; });
}

AppScript& AppScript::PressKey(std::string what, KeyIndex key) { return PressKeyCode(std::move(what), Key(key)); }

AppScript& AppScript::PressKeyCode(std::string what, uint32_t code) {
  Then(what + " (down)", [this, code] { device_.KeyDown(code); });
  return Then(what + " (up)", [this, code] { device_.KeyUp(code); });
}

AppScript& AppScript::Close() {
  return Then("close the window", [this] { device_.Close(); });
}

AppScript& AppScript::Capture(std::string path) {
  return Then("capture " + path, [this, path] { SaveFrame(path); });
}

AppScript& AppScript::CaptureWhen(std::string what, Condition until, std::string path) {
  return WaitFor(std::move(what), std::move(until), [this, path] { SaveFrame(path); });
}

void AppScript::SaveFrame(const std::string& path) {
  const HRESULT saved = kit::SavePng565(path, device_.LastFrame().data(), device_.LastFrameWidth(),
                                        device_.LastFrameWidth(), device_.LastFrameHeight());
  if (result::Failed(saved)) {
    Fail("cannot write " + path);
    return;
  }
  written_.push_back(path);
}

bool AppScript::Settled(const Screen* screen) const {
  const MenuManager& menus = app_->menuManager;
  return menus.current == screen && menus.transition == ScreenManager::Idle && screen->inputEnabled;
}

bool AppScript::ErrorShown() { return TheErrorState().errorActive; }

void AppScript::TapCentre(const ScreenElement& element) {
  device_.Tap((element.left + element.right) / 2, (element.top + element.bottom) / 2);
}

void AppScript::TapCell(int32_t cell) {
  const GameScreen& game = app_->menuManager.gameScreen;
  const ScreenPoint centre = game.Places().CellCentre(cell % kFieldColumns, cell / kFieldColumns);
  device_.Tap(centre.x, centre.y);
}

void AppScript::TapQuitButton() {
  const ScreenPoint centre = app_->menuManager.gameScreen.Places().quit.Centre();
  device_.Tap(centre.x, centre.y);
}

void AppScript::TapYes() {
  const ScreenPoint centre = app_->menuManager.gameScreen.Places().yes.Centre();
  device_.Tap(centre.x, centre.y);
}

bool AppScript::Run() {
  exitCode_ = app_->Execute();
  if (problem_.empty() && next_ < steps_.size()) {
    Fail("the program ended");
  }
  // A run that ends on the error screen fails by design; only an expected one is no fault.
  if (problem_.empty() && result::Failed(exitCode_) && !(errorExpected_ && ErrorShown())) {
    Fail("the program failed");
  }
  return problem_.empty();
}

void AppScript::Fail(std::string problem) {
  if (problem_.empty()) {
    problem_ = std::move(problem);
    if (next_ < steps_.size()) {
      problem_ += " while waiting for: " + steps_[next_].what;
    }
  }
  if (!closing_) {
    closing_ = true;
    device_.Close();
  }
}

// A still screen draws nothing while it waits; the script still gets a step at every frame's time,
// and the clock moves as the frame would have moved it, so every later frame, tick and seed is the
// one it would be had the frame been drawn.
void AppScript::OnSettledSlot() {
  if (!app_->InSettledWait()) {
    return;  // the wait of a window that is away: no frames would run there either
  }
  if (app_->Timer() != nullptr && app_->Timer()->FramesPerSecond() != 0) {
    app_->Timer()->WaitForNextFrame();
  }
  OnFrame();
}

void AppScript::OnFrame() {
  ++frames_;
  if (app_->Timer() != nullptr && app_->Timer()->FramesPerSecond() == 0) {
    device_.AdvanceTime(kUnpacedFrameMilliseconds);
  }
  if (closing_) {
    return;
  }
  if (!errorExpected_ && ErrorShown()) {
    Fail("the error screen came up (" + host::WideToUtf8(TheErrorState().errorLine1) + ")");
    return;
  }
  if (frames_ > frameLimit_) {
    Fail("out of frames");
    return;
  }
  // One step a frame, so input of consecutive steps reaches the program in separate frames.
  if (next_ < steps_.size() && steps_[next_].until()) {
    Step& step = steps_[next_];
    ++next_;
    if (step.then) {
      step.then();
    }
  }
  if (closeWhenThrough_ && next_ == steps_.size() && problem_.empty()) {
    closing_ = true;
    device_.Close();
  }
}

}  // namespace screens
