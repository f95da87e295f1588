// CGapiDisplay: the full-screen 16-bit display with its back buffer, flip, lost-surface checks,
// suspension and stylus point conversion.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/host.h"
#include "platform/host/result.h"

class CGapiLib;
class CGapiSurface;

struct KitPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Capability bit the frame-rate lock looks at: the display can only flip at its own fixed rate.
constexpr uint32_t kDisplayCapsFixedRate = 0x10;

class CGapiDisplay {
 public:
  explicit CGapiDisplay(CGapiLib* library);
  virtual ~CGapiDisplay();
  CGapiDisplay(const CGapiDisplay&) = delete;
  CGapiDisplay& operator=(const CGapiDisplay&) = delete;

  // Negative on failure: result::kKitNo16BitDisplay, result::kKitMissingDisplayDriver, ...
  HRESULT OpenDisplay(uint32_t flags, host::WindowHandle window, int32_t width, int32_t height, int32_t parameter1,
                      int32_t parameter2, int32_t parameter3, int32_t bitsPerPixel);
  HRESULT SetDisplayMode(uint32_t mode);
  HRESULT GetCapabilities(uint32_t& capabilities) const;
  // The surface the frame is drawn on; null while the display is closed.
  CGapiSurface* GetBackBuffer();
  HRESULT Flip();
  // result::kKitSurfacesLost when the system took the display surfaces away; else 0.
  HRESULT CheckSurfacesLost();
  HRESULT RestoreSurfaces();
  HRESULT Suspend();
  HRESULT Resume();
  // Window coordinates in, display coordinates out.
  HRESULT ConvertStylusPoint(KitPoint& point) const;
  HRESULT CloseDisplay();

 private:
  CGapiLib* library_;
  std::unique_ptr<CGapiSurface> backBuffer_;
  uint32_t mode_ = 0;
  bool open_ = false;
  bool suspended_ = false;
  bool lost_ = false;
};
