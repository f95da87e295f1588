// Image loading: artwork files by their path relative to the executable, into kit surfaces, with
// failures reported to the error screen.
#pragma once

#include "platform/host/result.h"

class CGapiSurface;
class CGapiRGBASurface;

// Frees what the surface held, loads the file at ModulePath(relativePath), reports a failure with
// the relative path (ReportKitError), and gives the surface the magenta colour key whether or not
// the file loaded. Returns the kit's result.
HRESULT LoadImageFile(CGapiSurface& surface, const wchar_t* relativePath);

// The same for a per-pixel-alpha surface, which needs no colour key.
HRESULT LoadAlphaSurfaceFile(CGapiRGBASurface& surface, const wchar_t* relativePath);
