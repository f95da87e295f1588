// AppScript: the whole game, CVaskApp on a headless device, played by a script of waits and actions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/vask_app.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/result.h"

namespace screens {

struct DeviceShape {
  int32_t width = 240;
  int32_t height = 320;
  bool smartphone = false;
  // What the game is asked to start with instead of the intro (--today, --replay FILE).
  host::GameStart start{};
};

// Each presented frame, and each frame's time a still screen spends waiting instead, the next
// step's condition is asked; once it holds, its action runs (usually input for the frames that
// follow) and the script moves on. Before the game paces its
// frames the virtual clock moves one frame's time per frame, as a device would take; afterwards
// the frame timer moves it by sleeping. The screenshot tour, the frame benchmarks and the
// whole-program tests all play the game through this one driver.
class AppScript {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;
  // The device's game keys by their input bit: up, down, left, right, start, action 1.
  enum KeyIndex { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kStart = 4, kAction1 = 5 };

  static constexpr uint32_t kUnpacedFrameMilliseconds = 42;
  static constexpr uint64_t kFrameLimit = 6000;

  // The process-wide state (paths, input, errors, sound player) starts afresh for every script.
  AppScript(const std::string& executableFolder, DeviceShape device);
  ~AppScript();
  AppScript(const AppScript&) = delete;
  AppScript& operator=(const AppScript&) = delete;

  // --- The script ----------------------------------------------------------------------------
  AppScript& WaitFor(std::string what, Condition until, Action then = {});
  AppScript& Then(std::string what, Action then);
  // Until the screen is current, settled and taking input.
  AppScript& WaitForScreen(std::string what, const Screen* screen, Action then = {});
  AppScript& WaitFrames(std::string what, int frames);
  AppScript& WaitFrames(int frames) { return WaitFrames("a few frames", frames); }
  // A key pressed in one frame and released in the next, as a finger does: a game key by its
  // input bit, or any key by its code (such as a soft key).
  AppScript& PressKey(std::string what, KeyIndex key);
  AppScript& PressKeyCode(std::string what, uint32_t code);
  // Closes the window, as the player would.
  AppScript& Close();
  // Writes the frame presented when the step is reached as a PNG.
  AppScript& Capture(std::string path);
  // Waits for a moment that may last one frame only, and writes that very frame.
  AppScript& CaptureWhen(std::string what, Condition until, std::string path);

  // Runs the program until the script is through, then closes the window (unless the program is
  // to run on). False when the script got stuck, the program ended early or failed, an unexpected
  // error screen came up or a picture could not be written; Problem() then says where.
  bool Run();
  const std::string& Problem() const { return problem_; }
  // What the program's loop returned; meaningful once Run() is over.
  HRESULT ExitCode() const { return exitCode_; }
  const std::vector<std::string>& Written() const { return written_; }

  // --- What a script looks at ----------------------------------------------------------------
  CVaskApp& App() { return *app_; }
  MenuManager& Menus() { return app_->menuManager; }
  host::HeadlessHost& Host() { return device_; }
  const DeviceShape& Device() const { return shape_; }
  uint64_t Frames() const { return frames_; }
  bool Settled(const Screen* screen) const;
  // The game key codes of the device: up, down, left, right, start, action 1 to 3.
  uint32_t Key(int index) const { return device_.GameKeys()[static_cast<size_t>(index)]; }
  static bool ErrorShown();
  void TapCentre(const ScreenElement& element);
  // The middle of a cell of the game's field (row * 15 + column, as the grid counts them).
  void TapCell(int32_t cell);
  // The game screen's quit button, where the player sees it on this device.
  void TapQuitButton();
  // YES on the question's panel.
  void TapYes();
  // An error screen is a fault of the run unless the script expects one.
  void ExpectErrorScreen() { errorExpected_ = true; }
  // Once the script is through the program runs on until it ends by itself (Exit, the error
  // screen's key, a Close() step); the frame limit still applies.
  void RunOnWhenThrough() { closeWhenThrough_ = false; }
  // Frames after which a script that has not got through counts as stuck.
  void SetFrameLimit(uint64_t frames) { frameLimit_ = frames; }

 private:
  struct Step {
    std::string what;
    Condition until;
    Action then;
  };
  static host::HeadlessConfig ConfigFor(const std::string& executableFolder, const DeviceShape& device);
  static void ResetProcessState();
  void OnFrame();
  void OnSettledSlot();
  void Fail(std::string problem);
  void SaveFrame(const std::string& path);

  DeviceShape shape_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<CVaskApp> app_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  uint64_t frames_ = 0;
  uint64_t frameLimit_ = kFrameLimit;
  bool closing_ = false;
  bool errorExpected_ = false;
  bool closeWhenThrough_ = true;
  HRESULT exitCode_ = result::kOk;
  std::string problem_;
  std::vector<std::string> written_;
};

}  // namespace screens
