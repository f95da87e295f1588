// MenuIntro: the title picture that opens every run and gives way to the main menu on a touch or a key.
#pragma once

#include <cstdint>

#include "menus/layout_size.h"
#include "ui/screen.h"

class MenuIntro : public Screen {
 public:
  MenuIntro() = default;

  void LoadResources() override;
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;

  LayoutSize layoutSize;
};
