// CSpriteSurface: frame arithmetic over a kit surface, and loading a sprite picture by relative path.
#include "platform/sprite_surface.h"

#include "platform/error_state.h"
#include "platform/host/host.h"
#include "platform/kit/gapi_colour.h"
#include "platform/module_path.h"

CSpriteSurface::CSpriteSurface(CGapiLib* library) : CGapiSurface(library) {}

CSpriteSurface::~CSpriteSurface() = default;

HRESULT CSpriteSurface::CreateFromFile(const wchar_t* absolutePath, int32_t frameWidthIn, int32_t frameHeightIn) {
  const HRESULT created = CreateFromImageFile(absolutePath);
  SetFrameSize(frameWidthIn, frameHeightIn);
  return created;
}

HRESULT CSpriteSurface::CreateBlank(int32_t surfaceWidth, int32_t surfaceHeight, int32_t frameWidthIn,
                                    int32_t frameHeightIn) {
  const HRESULT created = CreateSurface(kCreateClearToBlack, surfaceWidth, surfaceHeight);
  SetFrameSize(frameWidthIn, frameHeightIn);
  return created;
}

void CSpriteSurface::SetFrameSize(int32_t frameWidthIn, int32_t frameHeightIn) {
  SetColourKey(kMagenta);
  frameWidth = frameWidthIn == -1 ? Width() : frameWidthIn;
  frameHeight = frameHeightIn == -1 ? Height() : frameHeightIn;
  // Columns and rows beyond the last whole frame are never shown.
  framesAcross = frameWidth == 0 ? 1 : Width() / frameWidth;
  framesDown = frameHeight == 0 ? 1 : Height() / frameHeight;
  frameCount = framesAcross * framesDown;
  SetFrame(0);
}

void CSpriteSurface::SetFrame(int32_t index) {
  if (index < 0 || index >= frameCount) {
    return;
  }
  currentFrame = index;
  frameRect.left = (index % framesAcross) * frameWidth;
  frameRect.top = (index / framesAcross) * frameHeight;
  frameRect.right = frameRect.left + frameWidth;
  frameRect.bottom = frameRect.top + frameHeight;
}

HRESULT CSpriteSurface::Draw(CGapiSurface* destination, int32_t x, int32_t y) const {
  // Kept on the screen horizontally only; a frame reaching the right edge is pulled one pixel
  // further in, as the game's layouts expect.
  if (x < 0) {
    x = 0;
  }
  const int32_t screenWidth = host::CurrentHost().ScreenWidth();
  if (x + frameWidth >= screenWidth) {
    x = screenWidth - frameWidth - 1;
  }
  return destination->Blit(x, y, this, &frameRect, kBlitColourKey, nullptr);
}

HRESULT LoadSpriteFile(CSpriteSurface& sprite, const wchar_t* relativePath) {
  const HRESULT created = sprite.CreateFromFile(ModulePath(relativePath), -1, -1);
  ReportKitError(created, relativePath);
  return created;
}
