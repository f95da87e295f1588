// ScreenOwner: what the screen manager asks of the program that runs it, which is only to end.
#pragma once

#include "platform/host/result.h"

class ScreenOwner {
 public:
  // Called once the fade to black after GoTo(null) is over; the program ends after this frame.
  virtual HRESULT RequestQuit() = 0;

 protected:
  ~ScreenOwner() = default;
};
