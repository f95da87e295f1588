// SdlHost: the desktop as the device. The screen is a window scaled by a whole number with
// nearest-neighbour pixels (SdlPresenter), the left mouse button is the stylus, the keyboard and any
// gamepad hold the hardware keys (the keyboard also types text), the flip is paced by the monitor,
// and a Unix socket keeps to one running copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/desktop/close_signals.h"
#include "platform/host/desktop/device_options.h"
#include "platform/host/desktop/sdl_audio_stream.h"
#include "platform/host/desktop/sdl_gamepads.h"
#include "platform/host/desktop/sdl_presenter.h"
#include "platform/host/desktop/single_instance.h"
#include "platform/host/host.h"
#include "platform/host/host_window.h"

struct SDL_Window;
union SDL_Event;

namespace host {

class SdlHost final : public Host {
 public:
  // Opens the audio output first (the sound layer may use it before any window exists), then
  // the video system; without a display the host still runs, and its message boxes go to
  // standard error.
  explicit SdlHost(const DeviceOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool HasDisplay() const { return video_; }
  int32_t Scale() const { return scale_; }
  // The window's picture: how it is presented, how often, full screen or not.
  const SdlPresenter& Presenter() const { return presenter_; }

  int32_t ScreenWidth() const override { return options_.width; }
  int32_t ScreenHeight() const override { return options_.height; }
  bool PlatformType(std::wstring& type) const override;
  std::wstring ExecutablePath() const override;
  std::string NativePath(const std::wstring& designPath) const override;
  uint32_t TickCount() override;
  void Sleep(uint32_t milliseconds) override;
  bool RegisterWindowClass(const std::wstring& className, WindowProc proc, bool doubleClicks) override;
  WindowHandle CreateMainWindow(const std::wstring& className, const std::wstring& title,
                                void* createParameter) override;
  void DestroyMainWindow(WindowHandle window) override;
  void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void PostQuitMessage(int32_t exitCode) override;
  bool PeekMessage(Message& message) override;
  void WaitForMessage(uint32_t timeoutMilliseconds) override;
  intptr_t DispatchMessage(const Message& message) override;
  intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void SetFocus(WindowHandle window) override;
  void ShowWindow(WindowHandle window) override;
  void MinimiseWindow(WindowHandle window) override;
  void SetFullScreen(WindowHandle window, bool on) override;
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle FindWindow(const std::wstring& className, const std::wstring& title) override;
  void SetWindowIcon(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height) override;
  void ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption) override;
  HRESULT OpenScreen(int32_t width, int32_t height) override;
  void CloseScreen() override;
  void Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) override;
  void WindowToDisplay(int32_t& x, int32_t& y) const override;
  bool TakeSurfacesLost() override;
  GameKeyCodes GameKeys() const override;
  bool OpenKeys() override;
  void CloseKeys() override { keysHeld_ = false; }
  AudioStream& Audio() override { return *audio_; }
  std::wstring PlayerDataFolder() const override;
  int SaveScreenshot(std::string_view png, std::string& path) override;
  void Share(const std::string& text, const std::string& fileName, std::string_view bytes,
             const std::string& playerName) override;
  GameStart StartRequest() const override { return GameStart{options_.replayFile, options_.today}; }
  void ClaimSaveFolder(const std::wstring& lockFile) override;
  bool HoldsSaveFolder() const override { return saveFolder_.Held(); }

 private:
  // A new file in the folder F12 writes to, named stem + extension or, when that is taken, stem
  // (2) + extension and on: nothing there is replaced or followed. 0 with its path, ENOENT when
  // there is no such folder, or the errno of the write.
  static int WriteWhereScreenshotsGo(const std::string& stem, const std::string& extension, std::string_view bytes,
                                     std::string& path);
  void Pump();
  void Translate(const SDL_Event& event);
  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void BringToFront();
  // The desktop's choices are read from the folder they are later written to: found once.
  SdlHost(const DeviceOptions& options, const std::string& choicesFolder);
  // Becomes the one running copy, finds the one that runs, or says on standard error why neither.
  SingleInstance::Claimed ClaimInstance(const std::wstring& className, const std::wstring& title);
  // Once the window manager has framed the new window: a fitted scale whose frame would reach
  // past the desktop is made smaller, and the window centred again.
  void FitFrameInDesktop();

  // First, so that the system's request to end is caught from the moment the device exists.
  CloseSignals closeSignals_;
  DeviceOptions options_;
  std::unique_ptr<SdlAudioStream> audio_;
  bool video_ = false;
  int32_t scale_ = 1;
  // The desktop's usable area when SDL knew it, and whether the scale was chosen to fit it (not
  // asked for), so the real frame can still make it smaller.
  int32_t usableWidth_ = 0;
  int32_t usableHeight_ = 0;
  bool scaleFitted_ = false;
  uint32_t toFrontEvent_ = 0;
  HostWindow hostWindow_;
  bool doubleClicks_ = false;
  SDL_Window* window_ = nullptr;
  SdlPresenter presenter_;
  bool surfacesLost_ = false;
  bool keysHeld_ = false;
  bool stylusDown_ = false;
  SdlGamepads gamepads_;
  SingleInstance instance_;
  // Held from the save location's claim to the end of the device, past the window's last save.
  DataFolderLock saveFolder_;
  DataFolderLock::Taken saveFolderTaken_ = DataFolderLock::Taken::kHeld;
  bool saveFolderClaimed_ = false;
  std::string saveFolderReason_;
  bool claimRefused_ = false;  // said once; the window is then never opened
  bool theOne_ = false;        // claimed: this copy runs, with its socket or without
  std::string runningCopySocket_;
};

}  // namespace host
