// MenuHelp: the game's instructions as a scrolling text with Up, Down and Back buttons.
#pragma once

#include <cstdint>

#include "ui/screen.h"
#include "ui/screen_button.h"
#include "ui/screen_text.h"

class MenuManager;

class MenuHelp : public Screen {
 public:
  static constexpr int32_t kLineHeight = 16;
  static constexpr int32_t kLineCount = 18;
  static const wchar_t* const kHelpLines[kLineCount];
  // How long a Smartphone key keeps Up or Down lit, in milliseconds.
  static constexpr uint32_t kHighlightMilliseconds = 100;

  enum Highlight : int32_t { HighlightNone = 0, HighlightUp = 1, HighlightDown = 2 };

  MenuHelp();

  void LoadResources() override;
  // Every showing starts again from the first line.
  void SetActive(bool on) override;
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;
  // A lit Up or Down waits for its end.
  bool IsSettled(WakeTime& wake) override;

  void OnBack();
  void OnDown();
  void OnUp();

  ScreenButton backButton;
  ScreenButton downButton;
  ScreenButton upButton;
  ScreenText text;
  int32_t highlight = HighlightNone;
  uint32_t highlightTime = 0;

 private:
  MenuManager& Manager() const;
  void HandleSmartphoneKeys();
};
