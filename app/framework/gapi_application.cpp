// CGapiApplication: the window, its message handling and the frame loop of every frame the game runs.
#include "app/framework/gapi_application.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/utf8.h"
#include "platform/kit/gapi_display.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/gapi_surface.h"
#include "platform/kit/gapi_timer.h"
#include "platform/kit/image_encoder_png.h"

namespace {

// The application the window procedure hands messages to; set when its window is created.
CGapiApplication* g_windowOwner = nullptr;

// Caps each wait of a loop that is running no frames, so StepFrame still comes round to look at
// its pending requests.
constexpr uint32_t kIdleWaitMilliseconds = 250;
// The longest a settled loop waits without looking again; whatever must end it early (input, a
// posted message, a due time) ends it at once, so this only bounds what nothing announces.
constexpr uint32_t kSettledWaitMilliseconds = 1000;

// Copies as much of text as fits, always terminated.
void CopyText(wchar_t (&to)[kFrameworkTextLength], const wchar_t* from) {
  const size_t length = std::wcslen(from);
  const size_t n = length < static_cast<size_t>(kFrameworkTextLength - 1) ? length : kFrameworkTextLength - 1;
  std::wmemcpy(to, from, n);
  to[n] = L'\0';
}

// The target must already hold terminated text. That keeps used at 259 or less, so the subtraction
// for room cannot wrap; whatever does not fit is cut off.
void AppendText(wchar_t (&to)[kFrameworkTextLength], const wchar_t* from) {
  const size_t used = std::wcslen(to);
  const size_t room = static_cast<size_t>(kFrameworkTextLength - 1) - used;
  const size_t length = std::wcslen(from);
  const size_t n = length < room ? length : room;
  std::wmemcpy(to + used, from, n);
  to[used + n] = L'\0';
}

}  // namespace

ApplicationConfig StandardApplicationConfig(void* instance, const wchar_t* title, uint32_t iconResource) {
  ApplicationConfig config{};
  config.instance = instance;
  config.title = title;
  config.framesPerSecond = 0;
  config.displayFlags = 0;
  config.displayMode = 1;
  if (host::Host* device = host::CurrentHostOrNull(); device != nullptr) {
    config.width = device->ScreenWidth();
    config.height = device->ScreenHeight();
  }
  // Only the low 16 bits are kept as the resource number; a result of 0 makes SetWindowIcon do
  // nothing.
  config.iconResource = iconResource & 0xFFFFu;
  return config;
}

// The configuration is copied, but title stays the caller's pointer and must outlive this object,
// since Execute and CreateMainWindow read it again. The title "Tessarock" gives the class name
// "Tessarock WndCls"; a null title leaves the name empty and Execute refuses to run.
CGapiApplication::CGapiApplication(const ApplicationConfig& config) : config_(config) {
  if (config_.title != nullptr) {
    CopyText(windowClassName_, config_.title);
    AppendText(windowClassName_, L" WndCls");
  }
  // Created without throwing: a missing object is what Execute reports as running out of memory.
  library_.reset(new (std::nothrow) CGapiLib());
  display_.reset(new (std::nothrow) CGapiDisplay(library_.get()));
  input_.reset(new (std::nothrow) CGapiInput(library_.get()));
  timer_.reset(new (std::nothrow) CGapiTimer(library_.get()));
}

CGapiApplication::~CGapiApplication() {
  // Messages that arrive after this go to the default handling in WindowProcedure instead of to a
  // destroyed object.
  if (g_windowOwner == this) {
    g_windowOwner = nullptr;
  }
  // The reverse of the order of creation: the other three were built with the library's pointer,
  // so the library goes last.
  timer_.reset();
  input_.reset();
  display_.reset();
  library_.reset();
}

// Dereferences library_ unchecked, so Execute tests the library before its first call here.
host::Host& CGapiApplication::Device() const { return library_->Host(); }

// Opens window, display and input in that order, and a failure closes what was opened before it.
// Once the loop section is reached the result is kOk, even if startup or a frame failed.
HRESULT CGapiApplication::Execute() {
  if (library_ == nullptr || display_ == nullptr || input_ == nullptr || timer_ == nullptr) {
    RecordError(L"Out of memory.", 0);
    return result::kFail;
  }
  if (!library_->IsInitialised()) {
    RecordError(L"Out of memory.", 0);
    return result::kFail;
  }
  if (config_.instance == nullptr || config_.title == nullptr) {
    RecordError(L"Invalid configuration.", 0);
    return result::kFail;
  }
  host::Host& device = Device();
  // Looks for a window of the same class and title before making its own, which the search would
  // otherwise find. A copy already running is brought forward and this one ends with success.
  if (const host::WindowHandle running = device.FindWindow(windowClassName_, config_.title); running != 0) {
    device.SetForegroundWindow(running | 1u);
    return result::kOk;
  }
  if (const HRESULT created = CreateMainWindow(); result::Failed(created)) {
    return created;
  }
  if (const HRESULT opened = OpenDisplay(); result::Failed(opened)) {
    CloseMainWindow();
    return opened;
  }
  if (const HRESULT keys = input_->Open(); result::Failed(keys)) {
    // Without this text the box below would stay silent and the player would see nothing at all.
    RecordError(L"Could not open input.", keys);
    display_->CloseDisplay();
    CloseMainWindow();
    return keys;
  }
  // Cleared before OnStartup, so a quit requested from there on is honoured.
  quitRequested_ = false;
  // A failure from here on only sets the flag: the loop is then passed over and the normal closing
  // steps still run. OnShutdown is therefore called even when OnStartup failed or the surfaces
  // were never made, and overrides must cope with that.
  if (result::Failed(OnStartup())) {
    quitRequested_ = true;
  }
  if (!quitRequested_ && result::Failed(CreateMemorySurfaces(display_.get(), config_.instance))) {
    quitRequested_ = true;
  }
  if (!quitRequested_ && result::Failed(CreateDisplaySurfaces(display_.get(), config_.instance))) {
    quitRequested_ = true;
  }
  timer_->Start(config_.framesPerSecond);
  while (!quitRequested_) {
    host::Message message;
    // Waiting messages go first, one per turn; a frame step runs only when the queue is empty.
    if (device.PeekMessage(message)) {
      if (message.message == host::kMsgQuit) {
        break;
      }
      device.DispatchMessage(message);
      ForgetSettledPicture();
    } else if (result::Failed(StepFrame())) {
      quitRequested_ = true;
    }
  }
  OnShutdown();
  display_->CloseDisplay();
  input_->Close();
  CloseMainWindow();
  return result::kOk;
}

HRESULT CGapiApplication::RequestQuit() {
  quitRequested_ = true;
  return result::kOk;
}

// Only sets a flag. The next StepFrame turns it into a posted kMsgSuspend, and HandleWindowMessage
// does the suspending when that is dispatched.
HRESULT CGapiApplication::RequestSuspend() {
  suspendRequested_ = true;
  return result::kOk;
}

HRESULT CGapiApplication::SkipFrames(uint32_t count) {
  if (count == 0) {
    return result::kFail;
  }
  // Replaces a count still running down instead of adding to it. With 3, the next three running
  // passes draw nothing, though active ones still flip, and the fourth calls RenderFrame.
  framesToSkip_ = count;
  return result::kOk;
}

HRESULT CGapiApplication::ChangeFrameRate(uint32_t framesPerSecond) {
  uint32_t capabilities = 0;
  if (frameRateLocked_ && display_ != nullptr) {
    display_->GetCapabilities(capabilities);
  }
  // When OpenDisplay has locked the rate and the display still reports a fixed one, any requested
  // rate becomes 0, unpaced. Otherwise capabilities stays unused and the request is taken as
  // given.
  config_.framesPerSecond = (frameRateLocked_ && (capabilities & kDisplayCapsFixedRate) != 0) ? 0 : framesPerSecond;
  if (timer_ != nullptr) {
    timer_->Start(config_.framesPerSecond);
  }
  return result::kOk;
}

// Takes effect at the start of a later StepFrame, between frames, because the surfaces must be
// made again with it. Of several requests before then, the last one counts.
HRESULT CGapiApplication::RequestDisplayMode(uint32_t mode) {
  config_.displayMode = mode;
  displayModePending_ = true;
  return result::kOk;
}

// Only stores the text, replacing any earlier one; CloseMainWindow shows it. Two kit codes have a
// fixed message that takes the place of the caller's text.
HRESULT CGapiApplication::RecordError(const wchar_t* text, HRESULT code) {
  if (text == nullptr) {
    CopyText(errorText_, L"Invalid error code description.");
    return result::kFail;
  }
  if (code == result::kKitNo16BitDisplay) {
    CopyText(errorText_, L"This application requires a 16-bit Pocket PC or Smartphone.");
    return result::kOk;
  }
  if (code == result::kKitMissingDisplayDriver) {
    CopyText(errorText_,
             L"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this device.");
    return result::kOk;
  }
  CopyText(errorText_, text);
  if (code != 0) {
    // The longest line is 23 characters, with eight hex digits as in 0x80004005, so 32 leaves room
    // for the terminator.
    wchar_t line[32];
    std::swprintf(line, sizeof line / sizeof line[0], L"\nError code=0x%x.", static_cast<unsigned>(code));
    AppendText(errorText_, line);
  }
  return result::kOk;
}

HRESULT CGapiApplication::OnStartup() { return result::kOk; }
HRESULT CGapiApplication::OnShutdown() { return result::kOk; }
HRESULT CGapiApplication::OnSuspend() { return result::kOk; }
HRESULT CGapiApplication::OnResume() { return result::kOk; }
HRESULT CGapiApplication::HandleKeyDown(uint32_t, KeyList&) { return result::kOk; }
HRESULT CGapiApplication::HandleKeyUp(uint32_t, KeyList&) { return result::kOk; }
HRESULT CGapiApplication::HandleStylusDown(int32_t, int32_t) { return result::kOk; }
HRESULT CGapiApplication::HandleStylusUp(int32_t, int32_t) { return result::kOk; }
HRESULT CGapiApplication::HandleStylusDoubleClick(int32_t, int32_t) { return result::kOk; }
HRESULT CGapiApplication::HandleStylusMove(int32_t, int32_t) { return result::kOk; }
HRESULT CGapiApplication::HandleCharacter(wchar_t) { return result::kOk; }
bool CGapiApplication::IsSettled(WakeTime&) { return false; }
void CGapiApplication::WhileSettled(WakeTime&) {}

void CGapiApplication::ForgetSettledPicture() {
  settledPictureKept_ = false;
  pictureRepeated_ = false;
}

// Called after Flip, and relies on the back buffer still holding the frame just shown. The first
// settled frame is stored, and an identical second one sets pictureRepeated_, which lets StepFrame
// wait instead of drawing. The wake time in probe is asked for only because IsSettled needs one,
// and is dropped.
void CGapiApplication::NoteDrawnPicture() {
  host::Host& device = Device();
  const CGapiSurface* drawn = display_->GetBackBuffer();
  WakeTime probe(device.TickCount());
  if (drawn == nullptr || drawn->Pixels() == nullptr || !IsSettled(probe)) {
    ForgetSettledPicture();
    return;
  }
  const uint16_t* pixels = drawn->Pixels();
  // Pitch counts 16-bit pixels here, so padding at the row ends is compared too. A pitch of 240
  // and a height of 320 give 76,800 values.
  const size_t count = static_cast<size_t>(drawn->Pitch()) * static_cast<size_t>(drawn->Height());
  // The size test must come before std::equal, which would otherwise read past the end of a
  // smaller stored picture.
  pictureRepeated_ = settledPictureKept_ && settledPicture_.size() == count &&
                     std::equal(pixels, pixels + count, settledPicture_.begin());
  if (!pictureRepeated_) {
    settledPicture_.assign(pixels, pixels + count);  // the same size every time: no new memory
    settledPictureKept_ = true;
  }
  // StepFrame compares these with the current size, so a resized screen is drawn again even if no
  // message told of it.
  settledWidth_ = device.ScreenWidth();
  settledHeight_ = device.ScreenHeight();
}

void CGapiApplication::WaitSettled(WakeTime& wake) {
  settledWait_ = true;
  WhileSettled(wake);
  // A due time 40 ms away waits 40 ms; one 5000 ms away, or none at all, waits 1000 ms.
  const uint32_t wait = wake.Set() ? std::min(wake.Milliseconds(), kSettledWaitMilliseconds) : kSettledWaitMilliseconds;
  Device().WaitForMessage(wait);
  settledWait_ = false;
}

void CGapiApplication::SaveScreenshot() {
  // Between frames the back buffer still holds the frame last shown.
  const CGapiSurface* shown = display_ != nullptr ? display_->GetBackBuffer() : nullptr;
  if (shown == nullptr || shown->Pixels() == nullptr) {
    return;
  }
  host::Host& device = Device();
  std::vector<uint8_t> png;
  if (kit::EncodePng565(shown->Pixels(), shown->Pitch(), shown->Width(), shown->Height(), png) < 0) {
    device.Notice(L"could not make the screenshot");
    return;
  }
  std::string path;
  const int failure =
      device.SaveScreenshot(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), path);
  // Three outcomes: 0 is success, a failure with an empty path means there was no folder, and any
  // other failure is an error number that strerror can put into words.
  if (failure == 0) {
    device.Notice(L"screenshot saved as " + host::Utf8ToWide(path));
  } else if (path.empty()) {
    device.Notice(L"no folder to keep a screenshot in");
  } else {
    device.Notice(L"could not write the screenshot " + host::Utf8ToWide(path) + L" (" +
                  host::Utf8ToWide(std::strerror(failure)) + L")");
  }
}

intptr_t CGapiApplication::WindowProcedure(host::WindowHandle window, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam) {
  // The creation data begins with the pointer given to CreateMainWindow, which is this object. It
  // went in as a CGapiApplication pointer, so it must be cast back to exactly that type.
  if (message == host::kMsgCreate && lParam != 0) {
    g_windowOwner = static_cast<CGapiApplication*>(*reinterpret_cast<void* const*>(lParam));
  }
  if (g_windowOwner != nullptr) {
    return g_windowOwner->HandleWindowMessage(window, message, wParam, lParam);
  }
  host::Host* device = host::CurrentHostOrNull();
  return device != nullptr ? device->DefaultWindowProc(window, message, wParam, lParam) : 0;
}

intptr_t CGapiApplication::HandleWindowMessage(host::WindowHandle window, uint32_t message, uintptr_t wParam,
                                               intptr_t lParam) {
  host::Host& device = Device();
  switch (message) {
    case host::kMsgCreate:
      return 0;
    case host::kMsgDestroy:
      // The posted quit message is what ends the loop in Execute when the window is destroyed from
      // elsewhere.
      device.PostQuitMessage(0);
      return 0;
    case host::kMsgActivate: {
      // The low word holds the activation state; the high word carries other information and must
      // be masked off.
      const uintptr_t state = wParam & 0xFFFFu;
      if (state == host::kActivateActive || state == host::kActivateClickActive) {
        // active_ starts out true, so the activation at first showing does nothing here; Execute
        // opens the input and display itself. Only a return from kMsgSuspend passes this test.
        if (!active_) {
          SetFullScreen(window, true);
          input_->Open();
          display_->Resume();
          active_ = true;
          OnResume();
          // The rate in force when the window went away (the game's own, set through the timer
          // alone), not the configured one: the rules count frames, so play must not speed up.
          timer_->Start(timer_->FramesPerSecond());
        }
      } else if (config_.keepForeground == 0) {
        RequestSuspend();
      } else if (!quitRequested_ && active_) {
        device.SetForegroundWindow(window);
      }
      return 0;
    }
    case host::kMsgKeyDown: {
      // Auto-repeat of a held key is dropped, so HandleKeyDown runs once per press.
      if ((lParam & host::kKeyWasDownBit) != 0) {
        return 0;
      }
      KeyList keys;
      input_->GetKeyList(keys);
      const auto key = static_cast<uint32_t>(wParam);
      if (key == host::vk::kScreenshot) {
        SaveScreenshot();
        return 0;
      }
      // Only the press is held back; the release of this key, as of the screenshot key, still
      // reaches HandleKeyUp.
      if (key != host::vk::kF21) {
        HandleKeyDown(key, keys);
      }
      return 0;
    }
    case host::kMsgKeyUp: {
      KeyList keys;
      input_->GetKeyList(keys);
      HandleKeyUp(static_cast<uint32_t>(wParam), keys);
      return 0;
    }
    case host::kMsgChar:
      HandleCharacter(static_cast<wchar_t>(wParam));
      return 0;
    case host::kMsgSysCommand:
      if (host::IsCloseCommand(message, wParam)) {
        // The window is not destroyed here: the loop ends and Execute closes everything in its own
        // order.
        quitRequested_ = true;
        return 0;
      }
      return device.DefaultWindowProc(window, message, wParam, lParam);
    case host::kMsgStylusMove:
    case host::kMsgStylusDown:
    case host::kMsgStylusUp:
    case host::kMsgStylusDoubleClick: {
      if (message == host::kMsgStylusMove && !active_) {
        return device.DefaultWindowProc(window, message, wParam, lParam);
      }
      KitPoint point{host::PointX(lParam), host::PointY(lParam)};
      // The position arrives in window coordinates; handlers get it after the display has
      // converted it.
      display_->ConvertStylusPoint(point);
      if (message == host::kMsgStylusMove) {
        HandleStylusMove(point.x, point.y);
      } else if (message == host::kMsgStylusDown) {
        HandleStylusDown(point.x, point.y);
      } else if (message == host::kMsgStylusUp) {
        HandleStylusUp(point.x, point.y);
      } else {
        HandleStylusDoubleClick(point.x, point.y);
      }
      return 0;
    }
    case kMsgSuspend:
      // Undoes the activation branch. OnSuspend runs while input and display are still open, and a
      // second suspend message finds active_ false and does nothing. Clearing active_ before
      // minimising also keeps the deactivation it causes from pulling the window back under
      // keepForeground.
      if (active_) {
        OnSuspend();
        active_ = false;
        SetFullScreen(window, false);
        device.MinimiseWindow(window);
        input_->Close();
        display_->Suspend();
      }
      return 0;
    default:
      return device.DefaultWindowProc(window, message, wParam, lParam);
  }
}

// One pass: pending requests first, then either a settled wait or a frame with its flip and timer
// wait, and last the check for lost surfaces. A failure returned from here ends the loop in
// Execute.
HRESULT CGapiApplication::StepFrame() {
  host::Host& device = Device();
  if (displayModePending_) {
    const HRESULT changed = display_->SetDisplayMode(config_.displayMode);
    if (result::Failed(changed)) {
      RecordError(L"Could not change display mode.", changed);
      return changed;
    }
    if (const HRESULT r = CreateMemorySurfaces(display_.get(), config_.instance); result::Failed(r)) {
      return r;
    }
    if (const HRESULT r = CreateDisplaySurfaces(display_.get(), config_.instance); result::Failed(r)) {
      return r;
    }
    timer_->Start(config_.framesPerSecond);
    // Cleared only once the mode is set and both kinds of surface are made again.
    displayModePending_ = false;
  }
  if (suspendRequested_) {
    // Posted, not handled at once, so this pass finishes as an active one before OnSuspend runs.
    device.PostMessage(window_, kMsgSuspend, 0, 0);
    suspendRequested_ = false;
  }
  // With runWhenInactive the game goes on drawing and keeping time in the background, but Flip
  // below still needs active_.
  const bool running = active_ || config_.runWhenInactive != 0;
  // A picture drawn twice alike, with nothing moving or pending since, would only be drawn again:
  // the loop waits instead, until a message, the next due time, or a change of the screen's size.
  if (active_ && pictureRepeated_ && framesToSkip_ == 0 &&
      (frameFlags_ & (FrameResumed | FrameSurfacesRestored)) == 0 && device.ScreenWidth() == settledWidth_ &&
      device.ScreenHeight() == settledHeight_) {
    WakeTime wake(device.TickCount());
    // Asked again because time has passed since the picture was noted. If something is due now,
    // the stored picture is forgotten and two equal frames are needed before the next wait.
    if (IsSettled(wake)) {
      WaitSettled(wake);
      return RestoreLostSurfaces();
    }
    ForgetSettledPicture();
  }
  bool drawn = false;
  if (running) {
    if (framesToSkip_ != 0) {
      --framesToSkip_;
    } else if (const HRESULT r = RenderFrame(display_->GetBackBuffer(), frameFlags_); result::Failed(r)) {
      return r;
    } else {
      drawn = true;
    }
  }
  if (active_) {
    display_->Flip();
    if (drawn) {
      NoteDrawnPicture();
    } else {
      ForgetSettledPicture();
    }
  }
  // Cleared only after RenderFrame has seen it; a late result from this wait is then reported to
  // the next frame.
  frameFlags_ &= ~static_cast<uint32_t>(FrameLate);
  if (running && timer_->WaitForNextFrame() == result::kKitFrameLate) {
    frameFlags_ |= FrameLate;
  }
  frameFlags_ &= ~static_cast<uint32_t>(FrameResumed);
  if (!running) {
    device.WaitForMessage(kIdleWaitMilliseconds);
    wasIdle_ = true;
  } else if (wasIdle_) {
    // The first running pass after an idle one raises the flag at its end, so RenderFrame receives
    // it on the following pass. It also holds off a settled wait until then.
    frameFlags_ |= FrameResumed;
    wasIdle_ = false;
  }
  // No yield of the time slice: every frame has just waited for its timer or the monitor.
  return RestoreLostSurfaces();
}

HRESULT CGapiApplication::RestoreLostSurfaces() {
  // Each restoration is reported for one pass only. While set, the flag also keeps StepFrame from
  // a settled wait, so the new surfaces get drawn.
  frameFlags_ &= ~static_cast<uint32_t>(FrameSurfacesRestored);
  if (active_ && display_->CheckSurfacesLost() == result::kKitSurfacesLost) {
    display_->RestoreSurfaces();
    if (const HRESULT r = CreateDisplaySurfaces(display_.get(), config_.instance); result::Failed(r)) {
      return r;
    }
    frameFlags_ |= FrameSurfacesRestored;
  }
  return result::kOk;
}

HRESULT CGapiApplication::CreateMainWindow() {
  host::Host& device = Device();
  if (!device.RegisterWindowClass(windowClassName_, &CGapiApplication::WindowProcedure, config_.doubleClicks != 0)) {
    RecordError(L"Could not register main window class.", 0);
    return result::kFail;
  }
  // Passing this object is what lets WindowProcedure find its owner when the create message comes.
  window_ = device.CreateMainWindow(windowClassName_, config_.title, this);
  if (window_ == 0) {
    RecordError(L"Could not create main window.", 0);
    return result::kFail;
  }
  SetWindowIcon();
  device.SetFocus(window_);
  device.ShowWindow(window_);
  SetFullScreen(window_, true);
  return result::kOk;
}

// The handheld took the icon from the program's resources; on the desktop the one icon picture
// lies beside the executable. A missing icon is not worth an error: the window just has none.
void CGapiApplication::SetWindowIcon() {
  if (config_.iconResource == 0) {
    return;
  }
  host::Host& device = Device();
  std::wstring path = device.ExecutablePath();
  const size_t lastSlash = path.rfind(L'\\');
  // Keeps the folder with its backslash: C:\Games\game.exe gives C:\Games\tessarock.png. A path
  // without a backslash leaves the bare file name.
  path = (lastSlash == std::wstring::npos ? std::wstring() : path.substr(0, lastSlash + 1)) + L"tessarock.png";
  CGapiRGBASurface icon(library_.get());
  if (result::Succeeded(icon.CreateFromImageFile(path.c_str()))) {
    device.SetWindowIcon(window_, icon.Pixels(), icon.Width(), icon.Height());
  }
}

HRESULT CGapiApplication::OpenDisplay() {
  if (config_.displayMode != 0) {
    const HRESULT changed = display_->SetDisplayMode(config_.displayMode);
    if (result::Failed(changed)) {
      RecordError(L"Could not change display mode.", changed);
      return changed;
    }
  }
  const HRESULT opened =
      display_->OpenDisplay(config_.displayFlags, window_, config_.width, config_.height, config_.displayParameter1,
                            config_.displayParameter2, config_.displayParameter3, config_.bitsPerPixel);
  if (result::Failed(opened)) {
    RecordError(L"Could not open display.", opened);
    return opened;
  }
  // The lock is set only if the configuration asks for the check and the display reports a fixed
  // rate. The rate becomes 0 before Execute starts the timer, and ChangeFrameRate respects the
  // lock later.
  if ((config_.displayFlags & kDisplayFlagCheckFrameRate) != 0) {
    uint32_t capabilities = 0;
    display_->GetCapabilities(capabilities);
    if ((capabilities & kDisplayCapsFixedRate) != 0) {
      frameRateLocked_ = true;
      config_.framesPerSecond = 0;
    }
  }
  return result::kOk;
}

void CGapiApplication::SetFullScreen(host::WindowHandle window, bool on) {
  // The handheld hides its task bar here; the host does what its system has instead.
  if (window != 0 && library_ != nullptr && library_->IsInitialised()) {
    Device().SetFullScreen(window, on);
  }
}

// Leaves full screen before showing any recorded error, and shows the box while the window that
// owns it still exists. Zeroing window_ keeps a second call from destroying it twice.
void CGapiApplication::CloseMainWindow() {
  host::Host& device = Device();
  SetFullScreen(window_, false);
  if (errorText_[0] != L'\0') {
    device.ShowMessageBox(window_, errorText_, L"Error");
  }
  if (window_ != 0) {
    device.DestroyMainWindow(window_);
    window_ = 0;
  }
}
