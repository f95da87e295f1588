// CGapiInput: the hardware game keys, held through the host.
#include "platform/kit/gapi_input.h"

#include "platform/kit/gapi_lib.h"

CGapiInput::CGapiInput(CGapiLib* library) : library_(library) {}

CGapiInput::~CGapiInput() { Close(); }

HRESULT CGapiInput::Open() {
  if (library_ == nullptr || !library_->IsInitialised()) {
    return result::kFail;
  }
  if (!library_->Host().OpenKeys()) {
    return result::kFail;
  }
  open_ = true;
  return result::kOk;
}

HRESULT CGapiInput::Close() {
  if (open_) {
    library_->Host().CloseKeys();
    open_ = false;
  }
  return result::kOk;
}

HRESULT CGapiInput::GetKeyList(KeyList& keys) const {
  if (library_ == nullptr || !library_->IsInitialised()) {
    keys = KeyList{};
    return result::kFail;
  }
  // The device keeps its own orientation, so the direction codes need no turning.
  const host::GameKeyCodes codes = library_->Host().GameKeys();
  keys.up = codes[0];
  keys.down = codes[1];
  keys.left = codes[2];
  keys.right = codes[3];
  keys.start = codes[4];
  keys.action1 = codes[5];
  keys.action2 = codes[6];
  keys.action3 = codes[7];
  return result::kOk;
}
