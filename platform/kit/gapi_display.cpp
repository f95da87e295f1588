// CGapiDisplay: the host's screen, a back buffer of its size, and the flip that shows it.
#include "platform/kit/gapi_display.h"

#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"

namespace {

// The only orientation the desktop and headless devices have: the device's own.
constexpr uint32_t kModeNative = 1;

bool Usable(const CGapiLib* library) { return library != nullptr && library->IsInitialised(); }

}  // namespace

CGapiDisplay::CGapiDisplay(CGapiLib* library) : library_(library) {}

CGapiDisplay::~CGapiDisplay() { CloseDisplay(); }

HRESULT CGapiDisplay::OpenDisplay(uint32_t, host::WindowHandle, int32_t width, int32_t height, int32_t, int32_t,
                                  int32_t, int32_t bitsPerPixel) {
  if (!Usable(library_)) {
    return result::kFail;
  }
  if (bitsPerPixel != 0 && bitsPerPixel != 16) {
    return result::kKitNo16BitDisplay;
  }
  if (width <= 0 || height <= 0) {
    return result::kInvalidArgument;
  }
  if (open_) {
    CloseDisplay();
  }
  const HRESULT taken = library_->Host().OpenScreen(width, height);
  if (result::Failed(taken)) {
    return taken;
  }
  auto backBuffer = std::make_unique<CGapiSurface>(library_);
  const HRESULT created = backBuffer->CreateSurface(kCreateClearToBlack, width, height);
  if (result::Failed(created)) {
    library_->Host().CloseScreen();
    return created;
  }
  backBuffer_ = std::move(backBuffer);
  open_ = true;
  suspended_ = false;
  lost_ = false;
  return result::kOk;
}

HRESULT CGapiDisplay::SetDisplayMode(uint32_t mode) {
  if (mode == 0) {
    return result::kOk;  // leaves the orientation as it is
  }
  if (mode != kModeNative) {
    return result::kInvalidArgument;
  }
  mode_ = mode;
  return result::kOk;
}

HRESULT CGapiDisplay::GetCapabilities(uint32_t& capabilities) const {
  capabilities = Usable(library_) ? library_->Host().DisplayCapabilities() : 0;
  return result::kOk;
}

CGapiSurface* CGapiDisplay::GetBackBuffer() { return open_ ? backBuffer_.get() : nullptr; }

HRESULT CGapiDisplay::Flip() {
  if (!open_ || backBuffer_ == nullptr || backBuffer_->Pixels() == nullptr) {
    return result::kFail;
  }
  // A suspended display belongs to the system; the frame is simply not shown.
  if (suspended_) {
    return result::kOk;
  }
  library_->Host().Present(backBuffer_->Pixels(), backBuffer_->Pitch(), backBuffer_->Width(), backBuffer_->Height());
  return result::kOk;
}

HRESULT CGapiDisplay::CheckSurfacesLost() {
  if (open_ && library_->Host().TakeSurfacesLost()) {
    lost_ = true;
  }
  return lost_ ? result::kKitSurfacesLost : result::kOk;
}

HRESULT CGapiDisplay::RestoreSurfaces() {
  if (!open_) {
    return result::kFail;
  }
  if (lost_) {
    // What the system took is gone: the back buffer comes back black, as fresh video memory would.
    backBuffer_->Fill(nullptr, 0);
    lost_ = false;
  }
  return result::kOk;
}

HRESULT CGapiDisplay::Suspend() {
  if (!open_) {
    return result::kFail;
  }
  suspended_ = true;
  return result::kOk;
}

HRESULT CGapiDisplay::Resume() {
  if (!open_) {
    return result::kFail;
  }
  suspended_ = false;
  return result::kOk;
}

HRESULT CGapiDisplay::ConvertStylusPoint(KitPoint& point) const {
  if (!Usable(library_)) {
    return result::kFail;
  }
  library_->Host().WindowToDisplay(point.x, point.y);
  return result::kOk;
}

HRESULT CGapiDisplay::CloseDisplay() {
  if (!open_) {
    return result::kOk;
  }
  backBuffer_.reset();
  library_->Host().CloseScreen();
  open_ = false;
  suspended_ = false;
  lost_ = false;
  return result::kOk;
}
