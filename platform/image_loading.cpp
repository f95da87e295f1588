// Image loading into kit surfaces.
#include "platform/image_loading.h"

#include "platform/error_state.h"
#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_rgba_surface.h"
#include "platform/kit/gapi_surface.h"
#include "platform/module_path.h"

HRESULT LoadImageFile(CGapiSurface& surface, const wchar_t* relativePath) {
  if (surface.Pixels() != nullptr) {
    surface.CreateSurface(0, 0, 0);
  }
  const HRESULT created = surface.CreateFromImageFile(ModulePath(relativePath));
  ReportKitError(created, relativePath);
  // Later blits from a surface that failed to load draw nothing, but they still ask for the key.
  surface.SetColourKey(kMagenta);
  return created;
}

HRESULT LoadAlphaSurfaceFile(CGapiRGBASurface& surface, const wchar_t* relativePath) {
  surface.Free();
  const HRESULT created = surface.CreateFromImageFile(ModulePath(relativePath));
  ReportKitError(created, relativePath);
  return created;
}
