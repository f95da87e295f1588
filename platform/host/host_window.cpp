// HostWindow: registration, creation and destruction, posting and taking messages, and their dispatch.
#include "platform/host/host_window.h"

namespace host {

// Keeps one window's procedure, handle and message queue. A class must be registered before the
// window is created, since creation calls the stored procedure without checking it. Posted
// messages join the back of the queue and are taken from its front, while the create and destroy
// messages skip the queue and call the procedure directly.
bool HostWindow::Register(const std::wstring& className, WindowProc proc) {
  if (className.empty() || proc == nullptr) {
    return false;
  }
  className_ = className;
  proc_ = proc;
  return true;
}

void HostWindow::Created(WindowHandle handle, const std::wstring& title, void* createParameter) {
  handle_ = handle;
  title_ = title;
  // Messages posted before the window existed carry handle 0 and would fail IsFor. The quit
  // message keeps 0 because it belongs to no window.
  for (Message& m : queue_) {
    if (m.window == 0 && m.message != kMsgQuit) {
      m.window = handle_;
    }
  }
  void* parameter = createParameter;
  proc_(handle_, kMsgCreate, 0, reinterpret_cast<intptr_t>(&parameter));
}

void HostWindow::Destroyed() {
  if (handle_ == 0) {
    return;
  }
  if (proc_ != nullptr) {
    proc_(handle_, kMsgDestroy, 0, 0);
  }
  // Cleared only after the procedure returns, so what it posts to the window during kMsgDestroy
  // still carries the old handle.
  handle_ = 0;
  title_.clear();
}

void HostWindow::PostToWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  queue_.push_back(Message{handle_, message, wParam, lParam});
}

void HostWindow::Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  queue_.push_back(Message{window, message, wParam, lParam});
}

void HostWindow::PostQuit(int32_t exitCode) {
  if (quitPosted_) {
    return;
  }
  quitPosted_ = true;
  queue_.push_back(Message{0, kMsgQuit, static_cast<uintptr_t>(exitCode), 0});
}

bool HostWindow::Take(Message& message) {
  if (queue_.empty()) {
    return false;
  }
  message = queue_.front();
  queue_.pop_front();
  if (message.message == kMsgQuit) {
    quitPosted_ = false;
  }
  return true;
}

intptr_t HostWindow::Deliver(const Message& message) const {
  return proc_(message.window, message.message, message.wParam, message.lParam);
}

bool HostWindow::ClosesWindow(WindowHandle window, uint32_t message, uintptr_t wParam) const {
  return IsCloseCommand(message, wParam) && window == handle_ && handle_ != 0;
}

}  // namespace host
