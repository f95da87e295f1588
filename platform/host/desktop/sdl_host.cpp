// SdlHost: the device's window, keys, stylus, display and audio on SDL2.
#include "platform/host/desktop/sdl_host.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/host/desktop/desktop_choices.h"
#include "platform/host/desktop/device_system.h"
#include "platform/host/desktop/user_folders.h"
#include "platform/host/file_write.h"
#include "platform/host/utf8.h"

namespace host {
namespace {

// The one window of the program, and the stand-in for another copy's window; both even, so the
// "bring to front" bit 0 can be told apart.
constexpr WindowHandle kMainWindow = 2;
constexpr WindowHandle kRunningCopyWindow = 4;
// How long a copy waits for one that holds the data folder to end before giving way to it.
constexpr int kSaveFolderWaitMilliseconds = 3000;

constexpr intptr_t kKeyDownParam = 1;
constexpr intptr_t kKeyUpParam = kKeyWasDownBit | 1 | (intptr_t{1} << 31);

// The hardware keys the keyboard stands for; every other key has no counterpart on the device.
uint32_t DeviceKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return vk::kUp;
    case SDLK_DOWN:
      return vk::kDown;
    case SDLK_LEFT:
      return vk::kLeft;
    case SDLK_RIGHT:
      return vk::kRight;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return vk::kReturn;
    case SDLK_z:
    case SDLK_SPACE:
      return vk::kZ;
    case SDLK_x:
      return vk::kX;
    case SDLK_c:
      return vk::kC;
    case SDLK_F1:
      return vk::kSoftLeft;
    case SDLK_F2:
      return vk::kSoftRight;
    case SDLK_F12:
      return vk::kScreenshot;
    default:
      return 0;
  }
}

// False for SDL's drivers that draw into memory only.
bool DriverShowsWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

bool DriverAskedFor() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && asked[0] != '\0';
}

}  // namespace

SdlHost::SdlHost(const DeviceOptions& options) : SdlHost(options, DesktopChoicesFolder()) {}

SdlHost::SdlHost(const DeviceOptions& options, const std::string& choicesFolder)
    : options_(options), presenter_(LoadDesktopChoices(choicesFolder), choicesFolder) {
  SDL_SetMainReady();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // closeSignals_ has them
  audio_ = std::make_unique<SdlAudioStream>();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");          // nearest neighbour
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");      // a tap on the unfocused window counts
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // the framework decides that
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tessarock: no display (%s)\n", SDL_GetError());
  } else if (!DriverShowsWindows() && !DriverAskedFor()) {
    // With no display SDL quietly falls back to drawing nowhere; a player would wait for a window
    // that never comes. Only a run that asks for such a driver (the tests) gets one.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::fputs("tessarock: no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)\n", stderr);
  } else {
    video_ = true;
    toFrontEvent_ = SDL_RegisterEvents(1);
    gamepads_.Start();
  }
  // The scale asked for, else the one remembered, never larger than the desktop takes.
  SDL_Rect usable{0, 0, 0, 0};
  const bool desktopKnown = video_ && SDL_GetDisplayUsableBounds(0, &usable) == 0;
  usableWidth_ = usable.w;
  usableHeight_ = usable.h;
  const int32_t fitting = desktopKnown ? FittingScale(options_.width, options_.height, usable.w, usable.h) : 1;
  scaleFitted_ = desktopKnown && options_.scale <= 0;
  if (options_.scale > 0) {
    scale_ = options_.scale;
    presenter_.RememberScale(scale_);
  } else if (presenter_.RememberedScale() > 0) {
    scale_ = desktopKnown ? std::min(presenter_.RememberedScale(), fitting) : presenter_.RememberedScale();
  } else {
    scale_ = fitting;
  }
  if (options_.smooth >= 0) {
    presenter_.SetSmooth(options_.smooth != 0);
  }
}

SdlHost::~SdlHost() {
  device_system::KeepLoadedLibrariesMapped();
  instance_.Stop();
  presenter_.Detach();
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (video_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  audio_.reset();
  SDL_Quit();
}

bool SdlHost::PlatformType(std::wstring& type) const {
  type = options_.platformType;
  return true;
}

std::wstring SdlHost::ExecutablePath() const { return device_system::ExecutablePath(); }

std::string SdlHost::NativePath(const std::wstring& designPath) const { return device_system::NativePath(designPath); }

std::wstring SdlHost::PlayerDataFolder() const {
  std::wstring folder = Utf8ToWide(UserDataFolder());
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  return folder;
}

int SdlHost::WriteWhereScreenshotsGo(const std::string& stem, const std::string& extension, std::string_view bytes,
                                     std::string& path) {
  path.clear();
  const std::string folder = UserPicturesFolder();
  if (folder.empty() || !ProbeFolderWritable(folder, true)) {
    return ENOENT;
  }
  const std::string base = folder + "/" + stem;
  return WriteFreshFile(
      [&base, &extension](int attempt) {
        return attempt == 0 ? base + extension : base + " (" + std::to_string(attempt + 1) + ")" + extension;
      },
      bytes, path);
}

int SdlHost::SaveScreenshot(std::string_view png, std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  // Two pictures in one second get a number rather than overwrite each other.
  return WriteWhereScreenshotsGo(std::string("Tessarock ") + stamp, ".png", png, path);
}

void SdlHost::Share(const std::string& text, const std::string& fileName, std::string_view bytes,
                    const std::string& playerName) {
  if (device_system::Share(text, fileName, bytes, playerName)) {
    return;
  }
  const size_t dot = fileName.rfind('.');
  const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : fileName.substr(dot);
  std::string path;
  const int error = WriteWhereScreenshotsGo(stem, extension, bytes, path);
  if (error == ENOENT && path.empty()) {
    Notice(Utf8ToWide(text + " (the replay has no folder to go to)"));
  } else if (error != 0) {
    Notice(Utf8ToWide(text + " (the replay could not be written as " + path + ": " + std::strerror(error) + ")"));
  } else {
    Notice(Utf8ToWide(text + "; its replay: " + path));
  }
}

uint32_t SdlHost::TickCount() { return static_cast<uint32_t>(SDL_GetTicks64()); }

void SdlHost::Sleep(uint32_t milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    SDL_Delay(milliseconds);
  }
}

bool SdlHost::RegisterWindowClass(const std::wstring& className, WindowProc proc, bool doubleClicks) {
  if (!hostWindow_.Register(className, proc)) {
    return false;
  }
  doubleClicks_ = doubleClicks;
  return true;
}

WindowHandle SdlHost::CreateMainWindow(const std::wstring& className, const std::wstring& title,
                                       void* createParameter) {
  if (!video_ || !hostWindow_.Registered(className) || window_ != nullptr) {
    if (!video_) {
      std::fputs("tessarock: no display to open a window on\n", stderr);
    }
    return 0;
  }
  // Never a second window unprotected: only the copy that holds the socket opens one.
  if (!theOne_ && (claimRefused_ || ClaimInstance(className, title) != SingleInstance::Claimed::kTheOne)) {
    return 0;
  }
  // Made once, with what its presentation needs: SDL would make it again for a renderer it lacks.
  const uint32_t flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | presenter_.ChooseWindowFlags();
  window_ = SDL_CreateWindow(WideToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width * scale_, options_.height * scale_, flags);
  if (window_ == nullptr && flags != (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE)) {
    window_ = SDL_CreateWindow(WideToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width * scale_, options_.height * scale_,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | presenter_.FallBackToSurface());
  }
  if (window_ == nullptr) {
    std::fprintf(stderr, "tessarock: could not open a window (%s)\n", SDL_GetError());
    return 0;
  }
  // Never smaller than the screen at scale 1, so the whole display can always be seen.
  SDL_SetWindowMinimumSize(window_, options_.width, options_.height);
  FitFrameInDesktop();
  presenter_.Attach(window_);
  SDL_StartTextInput();  // the name entry takes typed letters
  hostWindow_.Created(kMainWindow, title, createParameter);
  return hostWindow_.Handle();
}

void SdlHost::FitFrameInDesktop() {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // Not every video driver knows the frame; the margin the first scale left then stands.
  if (!scaleFitted_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    return;
  }
  const int32_t fitting =
      FittingScale(options_.width, options_.height, usableWidth_, usableHeight_, left + right, top + bottom);
  if (fitting >= scale_) {
    return;
  }
  scale_ = fitting;
  SDL_SetWindowSize(window_, options_.width * scale_, options_.height * scale_);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlHost::DestroyMainWindow(WindowHandle window) {
  if (window == 0 || window != hostWindow_.Handle()) {
    return;
  }
  hostWindow_.Destroyed();
  instance_.Stop();
  theOne_ = false;
  presenter_.Detach();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlHost::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  hostWindow_.PostToWindow(message, wParam, lParam);
}

void SdlHost::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  hostWindow_.Post(window, message, wParam, lParam);
}

void SdlHost::PostQuitMessage(int32_t exitCode) { hostWindow_.PostQuit(exitCode); }

void SdlHost::Pump() {
  // SIGTERM and its kind close the window as its close button does.
  if (CloseSignals::Take()) {
    Post(kMsgSysCommand, kSysCommandClose, 0);
  }
  if (!video_) {
    return;
  }
  // One look at the window system; SDL_PollEvent would look again for every event it hands out.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    Translate(event);
  }
}

bool SdlHost::PeekMessage(Message& message) {
  // Messages already taken from the system go first; the system is asked again once they are out.
  if (hostWindow_.Take(message)) {
    return true;
  }
  Pump();
  return hostWindow_.Take(message);
}

void SdlHost::WaitForMessage(uint32_t timeoutMilliseconds) {
  Pump();
  if (!hostWindow_.Empty()) {
    return;
  }
  if (!video_) {
    SDL_Delay(timeoutMilliseconds);
    return;
  }
  if (device_system::WaitForWindowEvent(timeoutMilliseconds)) {
    Pump();
  }
}

void SdlHost::Translate(const SDL_Event& event) {
  if (event.type == toFrontEvent_ && toFrontEvent_ != 0) {
    BringToFront();
    return;
  }
  if (presenter_.HandleEvent(event)) {
    return;
  }
  if (gamepads_.Handle(event, [this](uint32_t key, bool down) {
        Post(down ? kMsgKeyDown : kMsgKeyUp, key, down ? kKeyDownParam : kKeyUpParam);
      })) {
    return;
  }
  switch (event.type) {
    case SDL_QUIT:  // the window's close button, or the session asking the program to end
      Post(kMsgSysCommand, kSysCommandClose, 0);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          Post(kMsgActivate, kActivateActive, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:  // a minimised window may keep the focus when nothing takes it
          Post(kMsgActivate, kActivateInactive, 0);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE) {
        Post(kMsgChar, L'\b', 1);
        break;
      }
      const uint32_t key = DeviceKey(event.key.keysym.sym);
      if (key == 0) {
        break;
      }
      if (event.type == SDL_KEYDOWN) {
        Post(kMsgKeyDown, key, event.key.repeat != 0 ? (kKeyWasDownBit | kKeyDownParam) : kKeyDownParam);
      } else {
        Post(kMsgKeyUp, key, kKeyUpParam);
        // Return is the start key and also ends typed text; said on its release, after the key's
        // own message, so both reach the same frame.
        if (key == vk::kReturn) {
          Post(kMsgChar, L'\r', 1);
        }
      }
      break;
    }
    case SDL_TEXTINPUT: {
      const std::wstring text = Utf8ToWide(event.text.text);
      for (const wchar_t c : text) {
        Post(kMsgChar, static_cast<uintptr_t>(c), 1);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        stylusDown_ = true;
        SDL_CaptureMouse(SDL_TRUE);  // the lift arrives even off the window
        const bool doubleClick = doubleClicks_ && event.button.clicks >= 2 && event.button.clicks % 2 == 0;
        Post(doubleClick ? kMsgStylusDoubleClick : kMsgStylusDown, 1, PackPoint(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && stylusDown_) {
        stylusDown_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        Post(kMsgStylusUp, 0, PackPoint(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // A stylus only moves while it touches the screen; a hovering mouse is not one.
      if (stylusDown_) {
        Post(kMsgStylusMove, 1, PackPoint(event.motion.x, event.motion.y));
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      surfacesLost_ = true;
      break;
    default:
      break;
  }
}

intptr_t SdlHost::DispatchMessage(const Message& message) {
  if (hostWindow_.IsFor(message)) {
    return hostWindow_.Deliver(message);
  }
  return DefaultWindowProc(message.window, message.message, message.wParam, message.lParam);
}

intptr_t SdlHost::DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
  if (hostWindow_.ClosesWindow(window, message, wParam)) {
    DestroyMainWindow(window);
  }
  return 0;
}

void SdlHost::BringToFront() {
  if (window_ == nullptr) {
    return;
  }
  SDL_ShowWindow(window_);
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) {
    SDL_RestoreWindow(window_);
  }
  SDL_RaiseWindow(window_);
}

void SdlHost::SetFocus(WindowHandle window) {
  if (window == hostWindow_.Handle() && window_ != nullptr) {
    SDL_RaiseWindow(window_);
  }
}

void SdlHost::ShowWindow(WindowHandle window) {
  if (window == hostWindow_.Handle()) {
    BringToFront();
  }
}

void SdlHost::MinimiseWindow(WindowHandle window) {
  // The framework minimises on every deactivation, as the handheld's full-screen program had to;
  // a desktop window stays where it is (the game pauses all the same). Full screen gives the
  // screen back by minimising, as SDL does by default.
  if (window == hostWindow_.Handle() && window_ != nullptr &&
      (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0) {
    SDL_MinimizeWindow(window_);
  }
}

void SdlHost::SetFullScreen(WindowHandle window, bool on) {
  // A desktop has no task bar to hide: full screen means the window is shown and in front, and
  // leaving it changes nothing.
  if (on && window == hostWindow_.Handle()) {
    BringToFront();
  }
}

void SdlHost::SetForegroundWindow(WindowHandle window) {
  const WindowHandle handle = window & ~WindowHandle{1};
  if (handle == kRunningCopyWindow && !runningCopySocket_.empty()) {
    SingleInstance::AskToFront(runningCopySocket_);
  } else if (handle != 0 && handle == hostWindow_.Handle()) {
    BringToFront();
  }
}

WindowHandle SdlHost::FindWindow(const std::wstring& className, const std::wstring& title) {
  if (theOne_) {
    return 0;
  }
  // Asking first and listening later let several copies starting together all find nobody: the
  // claim binds first and asks only when the socket is taken.
  return ClaimInstance(className, title) == SingleInstance::Claimed::kAnother ? kRunningCopyWindow : 0;
}

void SdlHost::ClaimSaveFolder(const std::wstring& lockFile) {
  saveFolderClaimed_ = true;
  saveFolderReason_.clear();
  saveFolderTaken_ = saveFolder_.Take(NativePath(lockFile), &saveFolderReason_);
}

SingleInstance::Claimed SdlHost::ClaimInstance(const std::wstring& className, const std::wstring& title) {
  const auto refuse = [this](const std::string& reason) {
    instance_.Stop();
    saveFolder_.Release();
    claimRefused_ = true;
    std::fprintf(stderr, "tessarock: not starting: %s\n", reason.c_str());
    return SingleInstance::Claimed::kRefused;
  };
  std::string placeReason;
  const std::string socket = SingleInstance::SocketPathFor(className, &placeReason);
  const uint32_t toFront = toFrontEvent_;
  std::string reason;
  const SingleInstance::Claimed claimed =
      !placeReason.empty() ? SingleInstance::Claimed::kRefused
                           : instance_.Claim(
                                 socket, title,
                                 [toFront] {
                                   if (toFront == 0) {
                                     return;
                                   }
                                   SDL_Event event;
                                   SDL_zero(event);
                                   event.type = toFront;
                                   SDL_PushEvent(&event);  // safe from any thread; wakes the message wait
                                 },
                                 &reason);
  if (!placeReason.empty()) {
    reason = placeReason;
  }
  if (claimed == SingleInstance::Claimed::kAnother) {
    // This copy only brings that one to the front; one that waits for the folder need not wait for it.
    saveFolder_.Release();
    runningCopySocket_ = socket;
    return claimed;
  }
  // The data folder's lock is what keeps two copies off one file: without its socket a copy is
  // only harder to bring to the front, so a socket place another user took stops nothing.
  if (saveFolderClaimed_ && saveFolderTaken_ == DataFolderLock::Taken::kFailed) {
    return refuse("cannot make sure no other copy uses its files: " + saveFolderReason_);
  }
  // A copy that is ending lets go in a moment; one that runs where its socket cannot be reached
  // (another runtime folder) keeps it, and this copy gives way.
  if (saveFolderClaimed_ && saveFolderTaken_ == DataFolderLock::Taken::kBusy &&
      !saveFolder_.WaitHeld(std::chrono::milliseconds(kSaveFolderWaitMilliseconds))) {
    return refuse(saveFolderReason_ + ", and its window cannot be reached from here");
  }
  // Without a claimed folder this copy writes nothing (HoldsSaveFolder), so it harms no one either.
  if (claimed == SingleInstance::Claimed::kRefused) {
    std::fprintf(stderr, "tessarock: a copy started later cannot bring this one to the front: %s\n", reason.c_str());
  }
  theOne_ = true;
  return SingleInstance::Claimed::kTheOne;
}

void SdlHost::SetWindowIcon(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height) {
  if (window_ == nullptr || window != hostWindow_.Handle() || pixels == nullptr || width <= 0 || height <= 0) {
    return;
  }
  // The kit's 0xAABBGGRR words are SDL's ABGR8888 packed format; SDL copies the pixels.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ABGR8888);
  if (icon == nullptr) {
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlHost::ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption) {
  const std::string message = WideToUtf8(text);
  const std::string title = WideToUtf8(caption);
  if (video_ && DriverShowsWindows()) {
    SDL_Window* parent = (owner != 0 && owner == hostWindow_.Handle()) ? window_ : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), parent) == 0) {
      return;
    }
  }
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
}

HRESULT SdlHost::OpenScreen(int32_t width, int32_t height) {
  if (window_ == nullptr || width <= 0 || height <= 0) {
    return result::kFail;
  }
  return presenter_.Open(width, height) ? result::kOk : result::kFail;
}

void SdlHost::CloseScreen() { presenter_.Close(); }

void SdlHost::Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) {
  presenter_.Present(pixels, pitchInPixels, width, height);
}

void SdlHost::WindowToDisplay(int32_t& x, int32_t& y) const { presenter_.WindowToDisplay(x, y); }

bool SdlHost::TakeSurfacesLost() {
  const bool lost = surfacesLost_;
  surfacesLost_ = false;
  return lost;
}

GameKeyCodes SdlHost::GameKeys() const {
  return GameKeyCodes{vk::kUp, vk::kDown, vk::kLeft, vk::kRight, vk::kReturn, vk::kZ, vk::kX, vk::kC};
}

bool SdlHost::OpenKeys() {
  keysHeld_ = true;  // the keyboard is the window's while it has the focus; nothing to take
  return true;
}

}  // namespace host
