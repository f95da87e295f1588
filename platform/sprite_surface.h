// CSpriteSurface: a kit surface cut into equally sized frames, drawn one frame at a time.
#pragma once

#include <cstdint>

#include "platform/host/result.h"
#include "platform/kit/gapi_surface.h"

class CSpriteSurface : public CGapiSurface {
 public:
  explicit CSpriteSurface(CGapiLib* library);
  ~CSpriteSurface() override;

  // The image file, then SetFrameSize; -1 for a size takes the whole image. Returns the kit result.
  HRESULT CreateFromFile(const wchar_t* absolutePath, int32_t frameWidthIn, int32_t frameHeightIn);
  // A surface cleared to black, then SetFrameSize. All four 0 make an empty surface of one frame.
  HRESULT CreateBlank(int32_t surfaceWidth, int32_t surfaceHeight, int32_t frameWidthIn, int32_t frameHeightIn);
  // Sets the magenta colour key, cuts the image into frames and shows frame 0.
  void SetFrameSize(int32_t frameWidthIn, int32_t frameHeightIn);
  // Frames run row by row from the top left; an index outside the sheet changes nothing.
  void SetFrame(int32_t index);
  // The current frame through the colour key, kept horizontally on the screen.
  HRESULT Draw(CGapiSurface* destination, int32_t x, int32_t y) const;

  int32_t currentFrame = 0;
  int32_t frameCount = 1;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  int32_t framesAcross = 1;
  int32_t framesDown = 1;
  KitRect frameRect;
};

// Loads the picture at the relative path as one frame; failures go to the error screen with the
// path. The caller may cut it into frames afterwards with SetFrameSize.
HRESULT LoadSpriteFile(CSpriteSurface& sprite, const wchar_t* relativePath);
