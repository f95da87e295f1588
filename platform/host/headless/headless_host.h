// HeadlessHost: the device without a screen, for tests, benchmarks and tools.
//
// A virtual millisecond clock that only moves when the test (or a sleep, a timed wait) moves it;
// messages scripted by the test; frames kept in memory; audio kept in memory and drained at the
// virtual clock's real-time pace. A game run with a fixed seed and script is the same every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/file_write.h"
#include "platform/host/host.h"
#include "platform/host/host_window.h"
#include "platform/host/presented_frame.h"

namespace host {

// Audio that "plays" into memory at the pace of the virtual clock.
class HeadlessAudioStream final : public AudioStream {
 public:
  void Queue(const void* bytes, uint32_t count) override;
  uint32_t QueuedBytes() override;
  bool Audible() const override { return audible_; }
  // False: the stream stands for a machine without an audio device.
  void SetAudible(bool audible) { audible_ = audible; }

  // Moves the playback position on by that much virtual time.
  void Advance(uint32_t milliseconds);

  // Every sample queued so far (left, right, left, ...), up to the capture limit: when the limit
  // is passed the oldest half is dropped.
  const std::vector<int16_t>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }
  void SetCaptureLimit(size_t samples) { captureLimit_ = samples; }

  uint64_t TotalBytesQueued() const { return totalQueued_; }
  uint32_t MaxQueuedBytesSeen() const { return maxQueued_; }
  // Times the player found nothing to play after the first bytes had arrived.
  uint32_t Underruns() const { return underruns_; }

 private:
  std::vector<int16_t> captured_;
  size_t captureLimit_ = size_t{16} * 1024 * 1024;
  uint64_t totalQueued_ = 0;
  uint32_t queued_ = 0;
  uint32_t maxQueued_ = 0;
  uint32_t underruns_ = 0;
  uint64_t drainRemainder_ = 0;  // in byte-milliseconds, so no fraction of a byte is lost
  bool audible_ = true;
};

struct HeadlessConfig {
  int32_t width = 240;
  int32_t height = 320;
  std::wstring platformType = L"PocketPC";
  bool platformQueryFails = false;
  // Folder of the executable, in the system's form; the executable is "tessarock" in it.
  std::string executableFolder = TESSAROCK_GAME_DIR;
  uint32_t startTick = 1000;
  // The calendar clock's seconds since 1970 (UTC) when the device starts; it runs with the virtual
  // clock. The default is 2026-12-21 12:00.
  int64_t startUtcSeconds = 1797854400;
  // What taking the screen answers (0, result::kKitNo16BitDisplay, result::kKitMissingDisplayDriver).
  HRESULT openScreenResult = 0;
  bool keysOpen = true;              // false: taking the hardware buttons fails
  uint32_t displayCapabilities = 0;  // what the display reports (0x10: fixed flip rate)
  // Safety net: once the virtual clock has run this long past the start, the host posts the quit
  // message, so a test whose program never ends fails instead of hanging. 0: no limit.
  uint32_t maxRunMilliseconds = 0;
  // The player's own folder in the system's form, where saves go when the game folder cannot take
  // them; empty: the device has none.
  std::string playerDataFolder{};
  // Whether a folder (system form) takes new files; unset: a real try. Tests answer for
  // themselves here, since the administrator, whom tests may run as, can write anywhere.
  std::function<bool(const std::string& folder)> folderWritable{};
  // Where screenshots go (system form), each a new numbered file; empty: the device keeps none.
  std::string screenshotFolder{};
  // What the game is asked to start with instead of the intro.
  GameStart start{};
};

class HeadlessHost final : public Host {
 public:
  // What the game offered the player to share.
  struct SharedFile {
    std::string text;
    std::string fileName;
    std::string bytes;
    std::string playerName;
  };
  const std::vector<SharedFile>& Shared() const { return shared_; }

  explicit HeadlessHost(HeadlessConfig config = {});
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // --- What the test controls -----------------------------------------------------------------
  void AdvanceTime(uint32_t milliseconds);
  void SetScreenSize(int32_t width, int32_t height);
  void SetPlatformType(const std::wstring& type, bool queryFails = false);
  void SetExecutableFolder(const std::string& folder);
  void SetPlayerDataFolder(const std::string& folder) { config_.playerDataFolder = folder; }
  // The calendar clock set to a moment (seconds since 1970, UTC); it runs on from there.
  void SetUtcSeconds(int64_t seconds) {
    config_.startUtcSeconds = seconds - static_cast<int64_t>((now_ - config_.startTick) / 1000);
  }
  // The next TakeSurfacesLost answers true.
  void LoseSurfaces() { surfacesLost_ = true; }
  // Every later read of that file (its system path) opens it and then fails with the error, as a
  // disk that cannot be read does; 0 lets reads succeed again.
  void InjectReadError(const std::string& nativePath, int error);
  // Every later save of that file (its system path) writes `bytesTaken` bytes of the new file and
  // then fails with the error, as a full (ENOSPC) or failing (EIO) disk does; 0 lets saves succeed.
  void InjectWriteError(const std::string& nativePath, int error, size_t bytesTaken = 0);
  // Another copy holds the save folder's lock (false): from then on this one does not.
  void SetSaveFolderHeld(bool held) { saveFolderHeld_ = held; }

  // Input, posted to the main window (or queued for it until it exists).
  void KeyDown(uint32_t key, bool autoRepeat = false);
  void KeyUp(uint32_t key);
  void StylusDown(int32_t x, int32_t y);
  void StylusMove(int32_t x, int32_t y);
  void StylusUp(int32_t x, int32_t y);
  void Tap(int32_t x, int32_t y);  // down and up at once
  void Activate(bool active);
  void Close();  // the user closes the window
  // Delivers a message once the virtual clock reaches the tick.
  void PostAt(uint32_t tick, uint32_t message, uintptr_t wParam, intptr_t lParam);

  // Called after every presented frame (the hook may post input, look at the frame, or Close).
  using FrameHook = std::function<void(HeadlessHost& host)>;
  void SetFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }
  // Called whenever the program waits for a message with none waiting (an idle step). A hook that
  // moves the clock stands for the whole wait: the wait then ends there.
  void SetIdleHook(FrameHook hook) { idleHook_ = std::move(hook); }

  // --- What the test observes -----------------------------------------------------------------
  uint64_t FramesPresented() const { return framesPresented_; }
  // Presented frames that differed from the one before, as the desktop host would send them.
  uint64_t FramesShown() const { return framesShown_; }
  const std::vector<uint16_t>& LastFrame() const { return lastFrame_; }
  int32_t LastFrameWidth() const { return lastFrameWidth_; }
  int32_t LastFrameHeight() const { return lastFrameHeight_; }
  uint16_t PixelAt(int32_t x, int32_t y) const;
  const std::vector<std::wstring>& MessageBoxes() const { return messageBoxes_; }
  // Everything the program told the player through Notice, in order.
  const std::vector<std::wstring>& Notices() const { return notices_; }
  // The lock file the save location claimed (system form).
  const std::string& ClaimedSaveFolder() const { return claimedSaveFolder_; }
  WindowHandle MainWindow() const { return window_.Handle(); }
  bool WindowMinimised() const { return minimised_; }
  bool FullScreen() const { return fullScreen_; }
  bool ScreenOpen() const { return screenOpen_; }
  bool KeysHeld() const { return keysHeld_; }
  uint32_t ForegroundRequests() const { return foregroundRequests_; }
  HeadlessAudioStream& CapturedAudio() { return audio_; }

  // --- Host -----------------------------------------------------------------------------------
  int32_t ScreenWidth() const override { return width_; }
  int32_t ScreenHeight() const override { return height_; }
  bool PlatformType(std::wstring& type) const override;
  std::wstring ExecutablePath() const override;
  std::string NativePath(const std::wstring& designPath) const override;
  FileRead ReadFile(const std::wstring& designPath, size_t maxBytes, std::vector<uint8_t>& bytes,
                    FileOwner owner = FileOwner::kAnyone) override;
  int SaveFile(const std::wstring& designPath, std::string_view content) override;
  // The device has no other copies: the claim is kept, and held unless a test says otherwise.
  void ClaimSaveFolder(const std::wstring& lockFile) override { claimedSaveFolder_ = NativePath(lockFile); }
  bool HoldsSaveFolder() const override { return !claimedSaveFolder_.empty() && saveFolderHeld_; }
  void Notice(const std::wstring& text) override { notices_.push_back(text); }
  uint32_t TickCount() override { return now_; }
  void Sleep(uint32_t milliseconds) override { AdvanceTime(milliseconds); }
  int64_t UtcSeconds() const override {
    return config_.startUtcSeconds + static_cast<int64_t>((now_ - config_.startTick) / 1000);
  }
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
  void SetFocus(WindowHandle) override {}
  void ShowWindow(WindowHandle window) override;
  void MinimiseWindow(WindowHandle window) override;
  void SetFullScreen(WindowHandle window, bool on) override;
  void SetForegroundWindow(WindowHandle window) override;
  WindowHandle FindWindow(const std::wstring& className, const std::wstring& title) override;
  void ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption) override;
  HRESULT OpenScreen(int32_t width, int32_t height) override;
  void CloseScreen() override { screenOpen_ = false; }
  void Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) override;
  void WindowToDisplay(int32_t&, int32_t&) const override {}
  bool TakeSurfacesLost() override;
  uint32_t DisplayCapabilities() const override { return config_.displayCapabilities; }
  GameKeyCodes GameKeys() const override;
  bool OpenKeys() override;
  void CloseKeys() override { keysHeld_ = false; }
  AudioStream& Audio() override { return audio_; }
  std::wstring PlayerDataFolder() const override;
  bool FolderWritable(const std::wstring& folder, bool create) override;
  int SaveScreenshot(std::string_view png, std::string& path) override;
  void Share(const std::string& text, const std::string& fileName, std::string_view bytes,
             const std::string& playerName) override {
    shared_.push_back(SharedFile{text, fileName, std::string(bytes), playerName});
  }
  GameStart StartRequest() const override { return config_.start; }

 private:
  struct Timed {
    uint32_t tick;
    Message message;
  };
  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void ReleaseDueMessages();

  HeadlessConfig config_;
  std::vector<SharedFile> shared_;
  int32_t width_;
  int32_t height_;
  std::wstring platformType_;
  bool platformQueryFails_;
  std::string executableFolder_;
  uint32_t now_;
  uint32_t start_;
  std::vector<Timed> timed_;
  HostWindow window_;
  bool minimised_ = false;
  bool fullScreen_ = false;
  bool screenOpen_ = false;
  bool keysHeld_ = false;
  bool surfacesLost_ = false;
  bool ranOutOfTime_ = false;
  bool inHook_ = false;
  uint32_t foregroundRequests_ = 0;
  uint32_t screenshots_ = 0;
  uint64_t framesPresented_ = 0;
  uint64_t framesShown_ = 0;
  PresentedFrame shown_;
  std::vector<uint16_t> lastFrame_;
  int32_t lastFrameWidth_ = 0;
  int32_t lastFrameHeight_ = 0;
  std::vector<std::wstring> messageBoxes_;
  std::vector<std::wstring> notices_;
  std::map<std::string, int> readErrors_;
  std::map<std::string, DiskRoom> writeErrors_;
  std::string claimedSaveFolder_;
  bool saveFolderHeld_ = true;
  FrameHook frameHook_;
  FrameHook idleHook_;
  HeadlessAudioStream audio_;
};

}  // namespace host
