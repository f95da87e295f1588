// HostWindow: the main window's state and its message queue, the same for every host.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host/host.h"

namespace host {

// What a host's window does whatever shows it: one registered class and procedure, at most one
// main window, a queue of messages for it, the quit message, and the system's close. Both hosts
// keep their window through this, so the tests run the message logic the players run.
class HostWindow {
 public:
  // The window's class: a name and its procedure. False (and nothing kept) for an empty name or
  // no procedure.
  bool Register(const std::wstring& className, WindowProc proc);
  bool Registered(const std::wstring& className) const { return proc_ != nullptr && className == className_; }
  const std::wstring& ClassName() const { return className_; }

  // The window now exists under handle: messages posted to "the window" before it existed are
  // addressed to it, then its procedure gets kMsgCreate with createParameter.
  void Created(WindowHandle handle, const std::wstring& title, void* createParameter);
  // Its procedure gets kMsgDestroy, then there is no window.
  void Destroyed();
  WindowHandle Handle() const { return handle_; }
  const std::wstring& Title() const { return title_; }

  // A message for this window (or, before it exists, for the one to come).
  void PostToWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // One quit message at a time: asking again before it has been taken posts nothing more.
  void PostQuit(int32_t exitCode);
  bool Take(Message& message);
  bool Empty() const { return queue_.empty(); }

  // A message addressed to this window goes to its procedure; any other to the host's default
  // handling, which closes the window on the system's close command.
  bool IsFor(const Message& message) const { return message.window != 0 && message.window == handle_; }
  intptr_t Deliver(const Message& message) const;
  // True when the default handling of this message closes the window (then Destroyed follows).
  bool ClosesWindow(WindowHandle window, uint32_t message, uintptr_t wParam) const;

 private:
  std::wstring className_;
  WindowProc proc_ = nullptr;
  WindowHandle handle_ = 0;
  std::wstring title_;
  std::deque<Message> queue_;
  bool quitPosted_ = false;
};

}  // namespace host
