// MenuEnterScore: name entry for a score that reached the table, on a grid of 27 letters.
#pragma once

#include <cstdint>

#include "platform/kit/gapi_bitmap_font.h"
#include "ui/screen.h"
#include "ui/screen_button.h"

class MenuManager;

class MenuEnterScore : public Screen {
 public:
  static constexpr int32_t kMaxNameLength = 8;
  static constexpr int32_t kLetterCount = 27;
  static constexpr int32_t kGridColumns = 9;
  static constexpr int32_t kGridTop = 40;
  // The Smartphone cursor beyond the letter cells.
  static constexpr int32_t kFocusBackspace = 27;
  static constexpr int32_t kFocusOk = 28;
  // Cell 0 is a space, then A to Z.
  static constexpr const wchar_t* kLetters = L" ABCDEFGHIJKLMNOPQRSTUVWXYZ";

  MenuEnterScore();

  void LoadResources() override;
  void SetActive(bool on) override;
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;

  void OnOk();
  void OnBackspace();
  // Nothing for an index outside the grid or once the name is full.
  void AddLetter(int32_t index);

  ScreenButton okButton;
  ScreenButton backspaceButton;
  CGapiBitmapFont smallFont;
  // Kept for the whole run: the last name typed is offered again.
  wchar_t typedName[kMaxNameLength + 1] = {};
  int32_t typedLength = 0;
  uint32_t previousHeldKeys = 0;
  // Something was typed on a keyboard since the screen was laid out (every showing lays it out).
  bool typingOnKeyboard = false;

 private:
  struct Grid {
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t left;
    const CGapiBitmapFont* font;
  };
  MenuManager& Manager() const;
  Grid GridLayout() const;
  void HandleSmartphoneKeys();
  // A desktop keyboard beside the grid: letters and space type, Backspace deletes, Return is OK
  // (on a Smartphone once something was typed: until then Return is the start key on the cursor).
  void HandleTypedText();
};
