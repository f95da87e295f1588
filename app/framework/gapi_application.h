// CGapiApplication: the full-screen window, the single-threaded frame loop and the kit objects
// (library, display, input, timer) that every frame runs through.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/result.h"
#include "platform/kit/gapi_input.h"
#include "platform/wake_time.h"
#include "ui/screen_owner.h"

class CGapiLib;
class CGapiDisplay;
class CGapiTimer;
class CGapiSurface;

// Filled by the entry point, zeroed first; copied whole into the application.
struct ApplicationConfig {
  void* instance = nullptr;
  const wchar_t* title = nullptr;
  uint32_t framesPerSecond = 0;  // 0: frames are not paced
  uint32_t displayFlags = 0;     // bit 0x1000: ask the display whether it forbids a frame rate
  uint32_t displayMode = 0;      // 0 leaves the orientation alone; 1 is the device's own
  uint32_t doubleClicks = 0;
  uint32_t runWhenInactive = 0;
  uint32_t keepForeground = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t displayParameter1 = 0;
  int32_t displayParameter2 = 0;
  int32_t displayParameter3 = 0;
  int32_t bitsPerPixel = 0;
  uint32_t iconResource = 0;
};

// What the entry point hands the framework: the record zeroed, then the instance, the title, the
// device's own display orientation (1), the screen size from the host and the icon resource.
// Frames start unpaced (0 frames per second).
ApplicationConfig StandardApplicationConfig(void* instance, const wchar_t* title, uint32_t iconResource);

// Frame flags handed to RenderFrame.
enum FrameFlag : uint32_t {
  FrameLate = 0x1,
  FrameResumed = 0x2,
  FrameSurfacesRestored = 0x4,
};

constexpr uint32_t kDisplayFlagCheckFrameRate = 0x1000;
constexpr uint32_t kMsgSuspend = host::kMsgUser + 1;
constexpr int kFrameworkTextLength = 260;

class CGapiApplication : public ScreenOwner {
 public:
  explicit CGapiApplication(const ApplicationConfig& config);
  CGapiApplication(const CGapiApplication&) = delete;
  CGapiApplication& operator=(const CGapiApplication&) = delete;

  // The virtual operations in their slot order; the destructor comes last.
  virtual HRESULT Execute();
  HRESULT RequestQuit() override;
  virtual HRESULT RequestSuspend();
  virtual HRESULT SkipFrames(uint32_t count);
  virtual HRESULT ChangeFrameRate(uint32_t framesPerSecond);
  virtual HRESULT RequestDisplayMode(uint32_t mode);
  virtual HRESULT RecordError(const wchar_t* text, HRESULT code);
  virtual HRESULT CreateMemorySurfaces(CGapiDisplay* display, void* instance) = 0;
  virtual HRESULT CreateDisplaySurfaces(CGapiDisplay* display, void* instance) = 0;
  virtual HRESULT RenderFrame(CGapiSurface* backBuffer, uint32_t frameFlags) = 0;
  virtual HRESULT OnStartup();
  virtual HRESULT OnShutdown();
  virtual HRESULT OnSuspend();
  virtual HRESULT OnResume();
  virtual HRESULT HandleKeyDown(uint32_t key, KeyList& keys);
  virtual HRESULT HandleKeyUp(uint32_t key, KeyList& keys);
  virtual HRESULT HandleStylusDown(int32_t x, int32_t y);
  virtual HRESULT HandleStylusUp(int32_t x, int32_t y);
  virtual HRESULT HandleStylusDoubleClick(int32_t x, int32_t y);
  virtual HRESULT HandleStylusMove(int32_t x, int32_t y);
  // A character typed on a desktop keyboard (the handhelds had none): letters, 0x08 for Backspace,
  // 0x0D for Return. Comes after the key messages of the same key.
  virtual HRESULT HandleCharacter(wchar_t character);
  virtual intptr_t HandleWindowMessage(host::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Asked between frames: true when the next RenderFrame would change nothing by itself (nothing
  // moves, nothing is pending), with wake holding when something timed is due. The frame loop then
  // draws no frame until a message comes, that time passes, or the picture is found to differ.
  // Default: never, so every frame runs as designed.
  virtual bool IsSettled(WakeTime& wake);
  // Runs before each wait of a settled loop, in place of the frames: what must go on without them
  // (the music) runs here and puts the time it is next needed into wake.
  virtual void WhileSettled(WakeTime& wake);
  virtual ~CGapiApplication();

  CGapiLib* Library() const { return library_.get(); }
  CGapiDisplay* Display() const { return display_.get(); }
  CGapiInput* Input() const { return input_.get(); }
  CGapiTimer* Timer() const { return timer_.get(); }
  const ApplicationConfig& Config() const { return config_; }
  host::WindowHandle Window() const { return window_; }
  bool IsActive() const { return active_; }
  bool QuitRequested() const { return quitRequested_; }
  const wchar_t* ErrorText() const { return errorText_; }
  // True while the loop waits on a settled picture (a driver of the headless device asks).
  bool InSettledWait() const { return settledWait_; }

 protected:
  // The device the kit objects were built on.
  host::Host& Device() const;
  // One pass of the loop when no message waits.
  HRESULT StepFrame();
  // A message or a due time can change what the next frame shows: two frames must agree again.
  void ForgetSettledPicture();
  HRESULT CreateMainWindow();
  HRESULT OpenDisplay();
  void SetFullScreen(host::WindowHandle window, bool on);
  void CloseMainWindow();
  void SetWindowIcon();
  // The display as last shown, at its own size, as a PNG where the device keeps pictures (F12).
  void SaveScreenshot();

 private:
  static intptr_t WindowProcedure(host::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // After a drawn frame: whether it repeated the one before while the application was settled.
  void NoteDrawnPicture();
  // The settled step: what runs without frames, then a wait for a message or the due time.
  void WaitSettled(WakeTime& wake);
  // The last step of a pass: surfaces the display lost are made again.
  HRESULT RestoreLostSurfaces();

  host::WindowHandle window_ = 0;
  bool active_ = true;
  bool displayModePending_ = false;
  uint32_t framesToSkip_ = 0;
  bool quitRequested_ = false;
  bool suspendRequested_ = false;
  bool wasIdle_ = false;
  wchar_t errorText_[kFrameworkTextLength] = {};
  wchar_t windowClassName_[kFrameworkTextLength] = {};
  uint32_t frameFlags_ = 0;
  bool frameRateLocked_ = false;
  ApplicationConfig config_;
  std::unique_ptr<CGapiLib> library_;
  std::unique_ptr<CGapiDisplay> display_;
  std::unique_ptr<CGapiInput> input_;
  std::unique_ptr<CGapiTimer> timer_;
  // The last frame drawn while settled, and whether the frame after it drew the same picture.
  // Screens may change what they show after drawing (a key scrolls the help after the frame that
  // read it), so only a picture drawn twice in a row counts as still.
  std::vector<uint16_t> settledPicture_;
  bool settledPictureKept_ = false;
  bool pictureRepeated_ = false;
  int32_t settledWidth_ = 0;
  int32_t settledHeight_ = 0;
  bool settledWait_ = false;
};
