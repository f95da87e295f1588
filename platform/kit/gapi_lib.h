// CGapiLib: the kit's library object; every surface, the display, the input and the timer are
// constructed against it.
#pragma once

#include "platform/host/host.h"

class CGapiLib {
 public:
  // Binds the kit to the process-wide host, which must be installed first.
  CGapiLib();
  virtual ~CGapiLib() = default;
  CGapiLib(const CGapiLib&) = delete;
  CGapiLib& operator=(const CGapiLib&) = delete;

  // False when the kit could not set itself up (no host).
  bool IsInitialised() const { return host_ != nullptr; }
  host::Host& Host() const { return *host_; }

 private:
  host::Host* host_;
};
