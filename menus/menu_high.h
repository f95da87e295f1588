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
  // Plays the replay kept with a row of the table, when there is one.
  void Watch(int32_t row);

  ScreenButton backButton;
  // The Smartphone's row, 0 to 9, or -1 on Back. Only rows with a replay take it.
  int32_t focusRow = -1;

 private:
  MenuManager& Manager() const;
  void DrawTable(CGapiSurface* target);
  // The row under a point, or -1.
  int32_t RowAt(int32_t y) const;
  void MoveFocus(int32_t direction);
};
