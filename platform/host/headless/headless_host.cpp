// HeadlessHost: virtual clock, scripted messages, frames and audio kept in memory.
#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/host/file_write.h"
#include "platform/host/utf8.h"

namespace host {
namespace {

// Every headless host of the process, so a second "copy" of the program can find the first.
std::vector<HeadlessHost*>& Hosts() {
  // Built on first use, so a host made during static initialisation finds it ready. It holds plain
  // pointers and owns no host: the constructor adds each one and the destructor removes it.
  static std::vector<HeadlessHost*> hosts;
  return hosts;
}

// The first handle is 0x102 and each later one is 2 higher. The counter is shared by all hosts, so
// SetForegroundWindow can tell their windows apart.
WindowHandle NextWindowHandle() {
  static WindowHandle next = 0x100;
  next += 2;  // even, so the "bring to front" bit 0 can be told apart
  return next;
}

}  // namespace

// --- HeadlessAudioStream ------------------------------------------------------------------------

void HeadlessAudioStream::Queue(const void* bytes, uint32_t count) {
  const auto* samples = static_cast<const int16_t*>(bytes);
  const size_t n = count / sizeof(int16_t);
  // Drops half of what is held, or as much as the new block needs if that is more, but no more
  // than there is. With 100 samples held, a limit of 100 and 10 arriving, 50 go and 60 remain.
  // Dropping by halves keeps the costly erase rare. A block longer than the limit is still kept
  // whole.
  if (captured_.size() + n > captureLimit_) {
    const size_t drop = std::min(captured_.size(), std::max(captured_.size() / 2, n));
    captured_.erase(captured_.begin(), captured_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  captured_.insert(captured_.end(), samples, samples + n);
  totalQueued_ += count;
  queued_ += count;
  maxQueued_ = std::max(maxQueued_, queued_);
}

uint32_t HeadlessAudioStream::QueuedBytes() { return queued_; }

// Works in 64 bits so a long step cannot overflow, and carries the remainder to the next call. At
// 88,200 bytes a second, one millisecond plays 88 bytes and carries 200, so five such steps drain
// exactly 441.
void HeadlessAudioStream::Advance(uint32_t milliseconds) {
  const uint64_t total = uint64_t{milliseconds} * kSampleRate * kBytesPerFrame + drainRemainder_;
  const uint64_t bytes = total / 1000;
  drainRemainder_ = total % 1000;
  // Draining the queue exactly to zero is no underrun; asking for more than it holds is. One call
  // counts at most one, however long the silence, and silence before the first bytes counts none.
  if (bytes > queued_) {
    if (totalQueued_ > 0) {
      ++underruns_;
    }
    queued_ = 0;
  } else {
    queued_ -= static_cast<uint32_t>(bytes);
  }
}

// --- HeadlessHost -------------------------------------------------------------------------------

HeadlessHost::HeadlessHost(HeadlessConfig config)
    : config_(std::move(config)),
      width_(config_.width),
      height_(config_.height),
      platformType_(config_.platformType),
      platformQueryFails_(config_.platformQueryFails),
      executableFolder_(config_.executableFolder),
      now_(config_.startTick),
      start_(config_.startTick) {
  Hosts().push_back(this);
}

HeadlessHost::~HeadlessHost() {
  auto& hosts = Hosts();
  // FindWindow and SetForegroundWindow walk this list, so a destroyed host must not stay in it.
  hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

// Clock and audio move together here. Timed messages that fall due are not released until the
// program next peeks or waits. The run limit must be exceeded, not just reached, and ranOutOfTime_
// keeps the quit message from being posted twice.
void HeadlessHost::AdvanceTime(uint32_t milliseconds) {
  now_ += milliseconds;
  audio_.Advance(milliseconds);
  if (config_.maxRunMilliseconds != 0 && !ranOutOfTime_ && now_ - start_ > config_.maxRunMilliseconds) {
    ranOutOfTime_ = true;
    PostQuitMessage(1);
  }
}

void HeadlessHost::SetScreenSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

void HeadlessHost::SetPlatformType(const std::wstring& type, bool queryFails) {
  platformType_ = type;
  platformQueryFails_ = queryFails;
}

void HeadlessHost::SetExecutableFolder(const std::string& folder) { executableFolder_ = folder; }

void HeadlessHost::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  window_.PostToWindow(message, wParam, lParam);
}

void HeadlessHost::KeyDown(uint32_t key, bool autoRepeat) {
  // The 1 is the repeat count in the low bits of lParam; the was-down bit is what marks an
  // auto-repeat.
  Post(kMsgKeyDown, key, autoRepeat ? kKeyWasDownBit | 1 : 1);
}

void HeadlessHost::KeyUp(uint32_t key) { Post(kMsgKeyUp, key, kKeyWasDownBit | 1); }

void HeadlessHost::StylusDown(int32_t x, int32_t y) { Post(kMsgStylusDown, 1, PackPoint(x, y)); }

void HeadlessHost::StylusMove(int32_t x, int32_t y) { Post(kMsgStylusMove, 1, PackPoint(x, y)); }

void HeadlessHost::StylusUp(int32_t x, int32_t y) { Post(kMsgStylusUp, 0, PackPoint(x, y)); }

void HeadlessHost::Tap(int32_t x, int32_t y) {
  StylusDown(x, y);
  StylusUp(x, y);
}

void HeadlessHost::Activate(bool active) { Post(kMsgActivate, active ? kActivateActive : kActivateInactive, 0); }

// Posted as a system command, so the program's window procedure sees the request before the
// default handling can destroy the window.
void HeadlessHost::Close() { Post(kMsgSysCommand, kSysCommandClose, 0); }

void HeadlessHost::PostAt(uint32_t tick, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  timed_.push_back(Timed{tick, Message{0, message, wParam, lParam}});
  // The signed difference keeps the order right when the tick counter wraps: tick 5 sorts after
  // 0xFFFFFFF0, being 21 later. The sort is stable, so messages for the same tick arrive in the
  // order they were scripted.
  std::stable_sort(timed_.begin(), timed_.end(),
                   [](const Timed& a, const Timed& b) { return static_cast<int32_t>(a.tick - b.tick) < 0; });
}

void HeadlessHost::ReleaseDueMessages() {
  // The list is sorted by tick, so the first message not yet due ends the loop.
  while (!timed_.empty() && static_cast<int32_t>(now_ - timed_.front().tick) >= 0) {
    const Message& m = timed_.front().message;
    window_.PostToWindow(m.message, m.wParam, m.lParam);
    // Erasing invalidates the reference m, so the message has to be posted first.
    timed_.erase(timed_.begin());
  }
}

// Points outside the last frame read as 0, as does every point before the first frame, when both
// sizes are 0.
uint16_t HeadlessHost::PixelAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= lastFrameWidth_ || y >= lastFrameHeight_) {
    return 0;
  }
  return lastFrame_[static_cast<size_t>(y) * static_cast<size_t>(lastFrameWidth_) + static_cast<size_t>(x)];
}

bool HeadlessHost::PlatformType(std::wstring& type) const {
  if (platformQueryFails_) {
    return false;
  }
  type = platformType_;
  return true;
}

// Gives the path in backslash form with exactly one separator added if needed: "/opt/game" becomes
// "\opt\game\tessarock".
std::wstring HeadlessHost::ExecutablePath() const {
  std::wstring path = Utf8ToWide(executableFolder_);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (path.empty() || path.back() != L'\\') {
    path += L'\\';
  }
  return path + L"tessarock";
}

// The result is also the key for injected read and write errors, so those must be registered under
// the same forward-slash spelling.
std::string HeadlessHost::NativePath(const std::wstring& designPath) const {
  std::string path = WideToUtf8(designPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void HeadlessHost::InjectReadError(const std::string& nativePath, int error) {
  if (error == 0) {
    readErrors_.erase(nativePath);
  } else {
    readErrors_[nativePath] = error;
  }
}

FileRead HeadlessHost::ReadFile(const std::wstring& designPath, size_t maxBytes, std::vector<uint8_t>& bytes,
                                FileOwner owner) {
  const std::string native = NativePath(designPath);
  // The real read comes first, so a file that could not be read anyway reports its own failure. An
  // injected error replaces only a usable result, and the bytes are cleared so none of the content
  // gets out with it.
  const FileRead read = ReadRegularFile(native, maxBytes, bytes, owner);
  const auto injected = readErrors_.find(native);
  if (injected == readErrors_.end() || !read.Usable()) {
    return read;
  }
  bytes.clear();
  return FileRead{FileRead::kReadError, injected->second};
}

void HeadlessHost::InjectWriteError(const std::string& nativePath, int error, size_t bytesTaken) {
  if (error == 0) {
    writeErrors_.erase(nativePath);
  } else {
    writeErrors_[nativePath] = DiskRoom{bytesTaken, error};
  }
}

int HeadlessHost::SaveFile(const std::wstring& designPath, std::string_view content) {
  const std::string native = NativePath(designPath);
  const auto injected = writeErrors_.find(native);
  return ReplaceFileWhole(native, content, injected == writeErrors_.end() ? DiskRoom{} : injected->second);
}

std::wstring HeadlessHost::PlayerDataFolder() const {
  std::wstring folder = Utf8ToWide(config_.playerDataFolder);
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  return folder;
}

bool HeadlessHost::FolderWritable(const std::wstring& folder, bool create) {
  if (!config_.folderWritable) {
    return Host::FolderWritable(folder, create);
  }
  const std::string native = NativePath(folder);
  // A refusal returns before the disk is touched, so no folder is made even when create is set.
  if (!config_.folderWritable(native)) {
    return false;
  }
  // A folder the test calls writable is one the game can then really save into.
  return ProbeFolderWritable(native, create);
}

int HeadlessHost::SaveScreenshot(std::string_view png, std::string& path) {
  path.clear();
  if (config_.screenshotFolder.empty()) {
    return ENOENT;
  }
  // Ignores the attempt number and raises its own counter on each try, so names start at
  // screenshot-1.png and a later shot goes on from the last name tried instead of retrying taken
  // ones.
  return WriteFreshFile(
      [this](int) { return config_.screenshotFolder + "/screenshot-" + std::to_string(++screenshots_) + ".png"; }, png,
      path);
}

bool HeadlessHost::RegisterWindowClass(const std::wstring& className, WindowProc proc, bool) {
  return window_.Register(className, proc);
}

WindowHandle HeadlessHost::CreateMainWindow(const std::wstring& className, const std::wstring& title,
                                            void* createParameter) {
  // A host has one main window at a time, and its class must be registered first.
  if (!window_.Registered(className) || window_.Handle() != 0) {
    return 0;
  }
  minimised_ = false;
  window_.Created(NextWindowHandle(), title, createParameter);
  return window_.Handle();
}

void HeadlessHost::DestroyMainWindow(WindowHandle window) {
  // Without a window the handle is 0, so a plain comparison would accept 0 as a match.
  if (window == 0 || window != window_.Handle()) {
    return;
  }
  window_.Destroyed();
}

void HeadlessHost::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  window_.Post(window, message, wParam, lParam);
}

void HeadlessHost::PostQuitMessage(int32_t exitCode) { window_.PostQuit(exitCode); }

bool HeadlessHost::PeekMessage(Message& message) {
  ReleaseDueMessages();
  return window_.Take(message);
}

void HeadlessHost::WaitForMessage(uint32_t timeoutMilliseconds) {
  ReleaseDueMessages();
  if (!window_.Empty()) {
    return;
  }
  if (idleHook_ && !inHook_) {
    const uint32_t before = now_;
    // The flag is shared with the frame hook, so a hook that itself waits or presents does not
    // start another hook inside it.
    inHook_ = true;
    idleHook_(*this);
    inHook_ = false;
    ReleaseDueMessages();
    // A hook that moved the clock has spent the wait itself.
    if (!window_.Empty() || now_ != before) {
      return;
    }
  }
  // Nothing can arrive but a timed message: sleep until it is due or the time-out passes.
  uint32_t wait = timeoutMilliseconds;
  if (!timed_.empty()) {
    // At tick 1000 with a message due at 1030 and a time-out of 50, the wait is 30. Clamping at 0
    // keeps a negative difference from turning into a huge unsigned wait.
    const auto due = static_cast<int32_t>(timed_.front().tick - now_);
    wait = std::min(wait, static_cast<uint32_t>(std::max(due, 0)));
  }
  AdvanceTime(wait);
  ReleaseDueMessages();
}

intptr_t HeadlessHost::DispatchMessage(const Message& message) {
  if (window_.IsFor(message)) {
    return window_.Deliver(message);
  }
  return DefaultWindowProc(message.window, message.message, message.wParam, message.lParam);
}

intptr_t HeadlessHost::DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
  if (window_.ClosesWindow(window, message, wParam)) {
    DestroyMainWindow(window);
  }
  return 0;
}

void HeadlessHost::ShowWindow(WindowHandle window) {
  if (window == window_.Handle()) {
    minimised_ = false;
  }
}

void HeadlessHost::MinimiseWindow(WindowHandle window) {
  if (window == window_.Handle()) {
    minimised_ = true;
  }
}

void HeadlessHost::SetFullScreen(WindowHandle window, bool on) {
  if (window == window_.Handle()) {
    fullScreen_ = on;
  }
}

void HeadlessHost::SetForegroundWindow(WindowHandle window) {
  // Clears the "bring to front" bit, so 0x103 finds window 0x102. All hosts are searched, because
  // the window usually belongs to another copy.
  const WindowHandle handle = window & ~WindowHandle{1};
  for (HeadlessHost* h : Hosts()) {
    if (h->window_.Handle() != 0 && h->window_.Handle() == handle) {
      ++h->foregroundRequests_;
      h->minimised_ = false;
    }
  }
}

WindowHandle HeadlessHost::FindWindow(const std::wstring& className, const std::wstring& title) {
  for (HeadlessHost* h : Hosts()) {
    // Skips this host, so a program looking for an earlier copy does not find itself.
    if (h != this && h->window_.Handle() != 0 && h->window_.ClassName() == className && h->window_.Title() == title) {
      return h->window_.Handle();
    }
  }
  return 0;
}

void HeadlessHost::ShowMessageBox(WindowHandle, const std::wstring& text, const std::wstring& caption) {
  messageBoxes_.push_back(caption + L": " + text);
}

HRESULT HeadlessHost::OpenScreen(int32_t, int32_t) {
  if (config_.openScreenResult != 0) {
    return config_.openScreenResult;
  }
  screenOpen_ = true;
  return 0;
}

void HeadlessHost::Present(const uint16_t* pixels, int32_t pitchInPixels, int32_t width, int32_t height) {
  lastFrameWidth_ = width;
  lastFrameHeight_ = height;
  lastFrame_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Copies row by row because the source pitch may differ from the width. The stored frame has no
  // gaps between rows, which PixelAt relies on.
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(&lastFrame_[static_cast<size_t>(y) * static_cast<size_t>(width)],
                pixels + static_cast<std::ptrdiff_t>(y) * pitchInPixels, static_cast<size_t>(width) * sizeof(uint16_t));
  }
  ++framesPresented_;
  if (!shown_.Update(pixels, pitchInPixels, width, height).Empty()) {
    ++framesShown_;
  }
  // Runs after the frame is stored and counted, so the hook sees the frame just presented.
  if (frameHook_ && !inHook_) {
    inHook_ = true;
    frameHook_(*this);
    inHook_ = false;
  }
}

bool HeadlessHost::TakeSurfacesLost() {
  // Reading clears the flag, so one loss is reported once.
  const bool lost = surfacesLost_;
  surfacesLost_ = false;
  return lost;
}

GameKeyCodes HeadlessHost::GameKeys() const {
  return GameKeyCodes{vk::kUp, vk::kDown, vk::kLeft, vk::kRight, vk::kReturn, vk::kZ, vk::kX, vk::kC};
}

bool HeadlessHost::OpenKeys() {
  if (!config_.keysOpen) {
    return false;
  }
  keysHeld_ = true;
  return true;
}

}  // namespace host
