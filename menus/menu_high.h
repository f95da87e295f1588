// MenuHigh: the ten-entry high-score table with a Back button.
#pragma once

#include <cstdint>

#include "ui/screen.h"
#include "ui/screen_button.h"

class MenuManager;

class MenuHigh : public Screen {
 public:
  MenuHigh();

  void LoadResources() override;
  // Clears the shared layout size, so the table lays itself out again at every showing.
  void SetActive(bool on) override;
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;

  void OnBack();

  ScreenButton backButton;

 private:
  MenuManager& Manager() const;
  void DrawTable(CGapiSurface* target);
};
