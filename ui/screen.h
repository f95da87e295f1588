// Screen: one full page of the game, with its background and its controls as children.
#pragma once

#include <cstdint>

#include "platform/sprite_surface.h"
#include "ui/screen_element.h"

class ScreenManager;

class Screen : public ScreenElement {
 public:
  // The background starts empty (0 x 0, one frame) against the shared kit library.
  Screen();
  ~Screen() override;

  // The background, opaque at (0, 0), then the active children.
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;
  // Loads the background and the controls' images and lays them out for the current screen size.
  void LoadResources() override = 0;
  // True when every child is done (each child is asked; none is skipped).
  bool IsEnterDone() override;
  bool IsLeaveDone() override;

  // Which control holds the key focus; only the screens that navigate by keys use it.
  int32_t focusIndex = 0;
  // Set by ScreenManager::AddScreen.
  ScreenManager* manager = nullptr;
  CSpriteSurface background;
};
