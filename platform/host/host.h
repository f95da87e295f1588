// The host: every system service and piece of hardware the game expects of its device, as one interface.
//
// The game was written for a handheld; on Linux the handheld is played by SdlHost (desktop/), and in
// tests, benchmarks and tools by HeadlessHost (headless/). Nothing above the host includes either
// room (the layer check holds to it), so nothing there knows which one it runs on.
// Messages follow the handheld's window-message model, because the framework's window procedure
// is written against it.
#pragma once

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/file_read.h"
#include "platform/host/result.h"

namespace host {

using WindowHandle = uint32_t;  // 0 is no window
using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Window messages the framework handles, with the device's numbers.
enum MessageId : uint32_t {
  kMsgCreate = 0x0001,             // sent by CreateMainWindow; lParam points to the creation parameter
  kMsgDestroy = 0x0002,            // sent by DestroyMainWindow
  kMsgActivate = 0x0006,           // wParam: kActivateInactive, kActivateActive or kActivateClickActive
  kMsgQuit = 0x0012,               // posted by PostQuitMessage; ends the message loop
  kMsgKeyDown = 0x0100,            // wParam: virtual key code; lParam bit 30: the key was already down
  kMsgKeyUp = 0x0101,              // wParam: virtual key code
  kMsgChar = 0x0102,               // wParam: a character typed on a keyboard (0x08 Backspace, 0x0D Return)
  kMsgSysCommand = 0x0112,         // wParam: kSysCommandClose when the user closes the window
  kMsgStylusMove = 0x0200,         // lParam: x in the low 16 bits, y in the high 16 bits, window pixels
  kMsgStylusDown = 0x0201,         // lParam as for kMsgStylusMove
  kMsgStylusUp = 0x0202,           // lParam as for kMsgStylusMove
  kMsgStylusDoubleClick = 0x0203,  // lParam as for kMsgStylusMove; only for double-click window classes
  kMsgUser = 0x0400,
};

constexpr uintptr_t kActivateInactive = 0;
constexpr uintptr_t kActivateActive = 1;
constexpr uintptr_t kActivateClickActive = 2;
constexpr uintptr_t kSysCommandClose = 0xF060;
// The system's close command: its low four bits are the system's own, so they are masked off.
constexpr bool IsCloseCommand(uint32_t message, uintptr_t wParam) {
  return message == kMsgSysCommand && (wParam & 0xFFF0u) == kSysCommandClose;
}
constexpr intptr_t kKeyWasDownBit = intptr_t{1} << 30;

// Packs a window point the way stylus messages carry it.
constexpr intptr_t PackPoint(int32_t x, int32_t y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int32_t PointX(intptr_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu); }
constexpr int32_t PointY(intptr_t lParam) {
  return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu);
}

struct Message {
  WindowHandle window = 0;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Virtual key codes of the device's keys, as the handheld numbers them.
namespace vk {
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kReturn = 0x0D;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kC = 0x43;
constexpr uint32_t kX = 0x58;
constexpr uint32_t kZ = 0x5A;
constexpr uint32_t kSoftLeft = 0x70;    // F1
constexpr uint32_t kSoftRight = 0x71;   // F2
constexpr uint32_t kF21 = 0x84;         // sent by some handsets for the power key; never a game key
constexpr uint32_t kScreenshot = 0x7B;  // F12 on the desktop: a picture of the display
}  // namespace vk

// The device's game keys: up, down, left, right, start, action 1, 2 and 3.
using GameKeyCodes = std::array<uint32_t, 8>;

// The device's audio output: 22050 Hz, signed 16-bit, stereo interleaved.
// Usable from process start, before any window exists. The host's audio thread only drains it.
class AudioStream {
 public:
  static constexpr uint32_t kSampleRate = 22050;
  static constexpr uint32_t kBytesPerFrame = 4;

  virtual ~AudioStream() = default;
  // Appends bytes to the queue (called by the sound layer on the frame thread).
  virtual void Queue(const void* bytes, uint32_t count) = 0;
  // Bytes queued and not yet played.
  virtual uint32_t QueuedBytes() = 0;
  // False when no audio device could be opened: the stream then drains in silence at real-time pace.
  virtual bool Audible() const = 0;
  // Milliseconds until that many more of the queued bytes have been taken to play. The default is a
  // stream that plays continuously; a device that takes its bytes in blocks answers by its blocks.
  virtual uint32_t MillisecondsUntilTaken(uint32_t bytes) {
    const uint64_t perSecond = uint64_t{kSampleRate} * kBytesPerFrame;
    return static_cast<uint32_t>((uint64_t{bytes} * 1000 + perSecond - 1) / perSecond);
  }
  // True where the stream plays on the game's own thread, between its steps (a browser page): it
  // can then top itself up as it plays, through the refill, and the game need not wake for it. On
  // the desktop the stream plays on an audio thread, which must not run the game's mixer.
  virtual bool RefillsItself() const { return false; }
  // What tops the stream up after it has played, or none; only where RefillsItself.
  virtual void SetRefill(void (*)()) {}
};

// A start other than the intro.
struct GameStart {
  std::string replayFile;  // a replay to watch, in the system's form
  bool today = false;      // today's game
};

class Host {
 public:
  virtual ~Host() = default;

  // --- The device ---------------------------------------------------------------------------
  // System metrics: the screen size in display pixels; may change while running (the device turned).
  virtual int32_t ScreenWidth() const = 0;
  virtual int32_t ScreenHeight() const = 0;
  // The platform type string ("PocketPC" or "SmartPhone"); false when the query fails.
  virtual bool PlatformType(std::wstring& type) const = 0;
  // Full file name of the executable in the design's form: folders joined with backslashes.
  virtual std::wstring ExecutablePath() const = 0;
  // The system's form of a design path (backslashes become the system separator), UTF-8.
  virtual std::string NativePath(const std::wstring& designPath) const = 0;
  // Reads a file the game loads (data, images, sounds, packs), at most maxBytes of it, without
  // blocking on what is not a regular file. Called by the loaders of each kind, with its own cap.
  virtual FileRead ReadFile(const std::wstring& designPath, size_t maxBytes, std::vector<uint8_t>& bytes,
                            FileOwner owner = FileOwner::kAnyone);
  // Replaces a file the game saves, whole or not at all (ReplaceFileWhole); 0, or why it failed
  // (an errno). The old file is left as it was when the new one cannot be written.
  virtual int SaveFile(const std::wstring& designPath, std::string_view content);
  // One writer per data file. The save location names the lock file beside its data file once a
  // run, before the file is first read (the entry point has it chosen before the window is made);
  // the host takes that lock and holds it for the run, and a save is tried only while
  // HoldsSaveFolder. The desktop's single-instance claim then stands on it: a copy that finds
  // another holding it brings that one to the front, or says why and opens no window. A device
  // with no other copies to share the folder with holds it always.
  virtual void ClaimSaveFolder(const std::wstring& /*lockFile*/) {}
  virtual bool HoldsSaveFolder() const { return true; }
  // Tells the player something the game cannot show on its own screens (a save that failed, a data
  // file left alone); the desktop writes it on standard error.
  virtual void Notice(const std::wstring& text);

  // --- Time -----------------------------------------------------------------------------------
  // Milliseconds since the device started; wraps at 2^32. The only clock in the program.
  virtual uint32_t TickCount() = 0;
  // Sleeps; 0 yields the rest of the time slice.
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Seconds since 1970-01-01 00:00 UTC by the system's calendar clock. Only today's game asks, for
  // the day it belongs to; game timings never do.
  virtual int64_t UtcSeconds() const;

  // --- The window and its messages -------------------------------------------------------------
  // Called once by the framework before it creates its window.
  virtual bool RegisterWindowClass(const std::wstring& className, WindowProc proc, bool doubleClicks) = 0;
  // Creates the main window of a registered class, sending kMsgCreate (lParam = &createParameter)
  // to its procedure before returning. 0 on failure.
  virtual WindowHandle CreateMainWindow(const std::wstring& className, const std::wstring& title,
                                        void* createParameter) = 0;
  // Sends kMsgDestroy to the window's procedure, then destroys the window.
  virtual void DestroyMainWindow(WindowHandle window) = 0;
  virtual void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  virtual void PostQuitMessage(int32_t exitCode) = 0;
  // Takes the next waiting message without waiting; false when none waits.
  virtual bool PeekMessage(Message& message) = 0;
  // Waits until a message arrives or the time-out passes.
  virtual void WaitForMessage(uint32_t timeoutMilliseconds) = 0;
  // Calls the window procedure of the message's window; the default handling when it has none.
  virtual intptr_t DispatchMessage(const Message& message) = 0;
  // What the system does with a message the procedure does not handle.
  virtual intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

  virtual void SetFocus(WindowHandle window) = 0;
  virtual void ShowWindow(WindowHandle window) = 0;
  virtual void MinimiseWindow(WindowHandle window) = 0;
  // Full screen on: the window covers the screen and the system's bars are hidden; off: they return.
  virtual void SetFullScreen(WindowHandle window, bool on) = 0;
  // Brings a window to the front; also a running copy's window found by FindWindow.
  virtual void SetForegroundWindow(WindowHandle window) = 0;
  // Single instance: a running copy's main window of that class and title, or 0.
  virtual WindowHandle FindWindow(const std::wstring& className, const std::wstring& title) = 0;
  // The window's icon, 0xAABBGGRR pixels row by row; the desktop shows it in its task list.
  virtual void SetWindowIcon(WindowHandle, const uint32_t* /*pixels*/, int32_t /*width*/, int32_t /*height*/) {}
  // An error message box with an OK button, in front of everything.
  virtual void ShowMessageBox(WindowHandle owner, const std::wstring& text, const std::wstring& caption) = 0;

  // --- The display ----------------------------------------------------------------------------
  // Takes the screen for a 16-bit display of that size: 0, or result::kKitNo16BitDisplay or
  // result::kKitMissingDisplayDriver.
  virtual HRESULT OpenScreen(int32_t width, int32_t height) = 0;
  virtual void CloseScreen() = 0;
  // Shows a 16-bit RGB 5-6-5 frame of the screen's size; paced by the monitor where there is one.
  virtual void Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) = 0;
  // Turns a point in window coordinates into display coordinates.
  virtual void WindowToDisplay(int32_t& x, int32_t& y) const = 0;
  // True once after the system took the display surfaces away (for instance a lost GPU device).
  virtual bool TakeSurfacesLost() = 0;
  // The display's capability bits; 0x10: it flips only at its own fixed rate.
  virtual uint32_t DisplayCapabilities() const { return 0; }

  // --- Keys -----------------------------------------------------------------------------------
  virtual GameKeyCodes GameKeys() const = 0;
  // Takes and releases the hardware buttons from the system.
  virtual bool OpenKeys() = 0;
  virtual void CloseKeys() = 0;

  // --- Audio ----------------------------------------------------------------------------------
  virtual AudioStream& Audio() = 0;

  // --- The player's files -----------------------------------------------------------------------
  // Where the player's own files go when the game folder cannot take them, in the design's form;
  // empty when the device has no such place. The desktop: $XDG_DATA_HOME/tessarock (by default
  // ~/.local/share/tessarock). Asked by the save location (platform/save_location.h), once a run.
  virtual std::wstring PlayerDataFolder() const { return {}; }
  // True when a new file can be made in the folder (design form) and taken away again; with
  // create, a missing folder and its parents are made first. A real try, not the permission bits,
  // which do not stop the administrator. Asked by the save location, once a run.
  virtual bool FolderWritable(const std::wstring& folder, bool create);
  // Keeps a picture of the display (PNG bytes) as a new file where the desktop keeps the user's
  // pictures (UserPicturesFolder; made when missing), named with the date and time. It never
  // replaces or follows anything already there: a taken name (a dangling link too) moves on to the
  // next (WriteFreshFile). 0 with the file's name in the system's form, or the errno; an empty
  // name: the device keeps no pictures. Asked by the framework on kScreenshot.
  virtual int SaveScreenshot(std::string_view /*png*/, std::string& path) {
    path.clear();
    return ENOENT;
  }
  // Offers the player a finished game to share: a line of text and a replay file of that name.
  // The desktop writes the file where screenshots go and names it on standard error; the browser
  // shows the text to copy and the file to download, and offers the game to the world table under
  // playerName (UTF-8: the name typed last in the game's name entry, empty when none was this run).
  // Called by the menus after today's game.
  virtual void Share(const std::string& text, const std::string& fileName, std::string_view bytes,
                     const std::string& playerName);

  // --- The game's start -------------------------------------------------------------------------
  // What the player asked for instead of the intro (the command line, or the page's address):
  // asked once, when the game has loaded its resources.
  virtual GameStart StartRequest() const { return {}; }
};

// The real try behind FolderWritable, on a folder in the system's form.
bool ProbeFolderWritable(const std::string& nativeFolder, bool create);

// The process-wide host. Installed by the entry point (or a test) before anything asks for it.
Host& CurrentHost();
Host* CurrentHostOrNull();
// Installs a host and returns the one it replaces; nullptr uninstalls.
Host* InstallHost(Host* host);

// Installs a host for a scope and restores the previous one.
class ScopedHost {
 public:
  explicit ScopedHost(Host& host) : previous_(InstallHost(&host)) {}
  ~ScopedHost() { InstallHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

}  // namespace host
