// SaveNotice: "CANNOT SAVE" on the game's own screen, on its message panel, until the player acts.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/gapi_bitmap_font.h"
#include "platform/kit/gapi_surface.h"

// The player is told on standard error too, where few look: this says it once where the player is
// looking, over the main menu, and goes when the screen is tapped or a key is released.
class SaveNotice {
 public:
  SaveNotice();

  // The panel and the small font of the current screen size.
  void LoadResources();
  void Show() { showing_ = true; }
  void Dismiss() { showing_ = false; }
  bool Showing() const { return showing_; }
  // Centred on the screen, the title in titleFont and two lines in the small font.
  void Draw(CGapiSurface* target, const CGapiBitmapFont* titleFont) const;

 private:
  std::unique_ptr<CGapiSurface> panel_;
  std::unique_ptr<CGapiBitmapFont> smallFont_;
  bool showing_ = false;
};
