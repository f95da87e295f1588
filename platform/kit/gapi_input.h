// CGapiInput: the device's hardware game keys, and KeyList, the record of their key codes.
#pragma once

#include <cstdint>

#include "platform/host/result.h"

class CGapiLib;

// The device's game keys, in this order; directions already match the display's orientation.
struct KeyList {
  uint32_t up = 0;
  uint32_t down = 0;
  uint32_t left = 0;
  uint32_t right = 0;
  uint32_t start = 0;
  uint32_t action1 = 0;
  uint32_t action2 = 0;
  uint32_t action3 = 0;
};

class CGapiInput {
 public:
  explicit CGapiInput(CGapiLib* library);
  virtual ~CGapiInput();
  CGapiInput(const CGapiInput&) = delete;
  CGapiInput& operator=(const CGapiInput&) = delete;

  // Takes hold of the hardware buttons; negative when the system refuses.
  HRESULT Open();
  // Gives them back to the system.
  HRESULT Close();
  HRESULT GetKeyList(KeyList& keys) const;

 private:
  CGapiLib* library_;
  bool open_ = false;
};
