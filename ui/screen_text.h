// ScreenText: centred lines of bitmap-font text in a rectangle, scrolled a line at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/gapi_bitmap_font.h"
#include "platform/kit/gapi_surface.h"
#include "ui/screen_element.h"

class ScreenText : public ScreenElement {
 public:
  ScreenText(int32_t leftIn, int32_t topIn, int32_t widthIn, int32_t heightIn, int32_t lineHeightIn);
  ~ScreenText() override;

  // right and bottom exclusive of the text surface: width = right - left.
  void SetBounds(int32_t leftIn, int32_t topIn, int32_t rightIn, int32_t bottomIn);
  // Loads and builds the font, makes the text surface for the current rectangle, and empties the
  // text: the owner adds its lines again after every Load.
  void Load(const wchar_t* fontFileName);
  void AddLine(const std::wstring& line);
  void ScrollUp();
  // Stops once the last line is in view; a text that fits does not scroll.
  void ScrollDown();
  void ResetScroll();

  // Lines from firstLine, each centred on the display's middle column, through the colour key.
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;

  CGapiBitmapFont font;
  CGapiSurface surface;
  int32_t firstLine = 0;
  int32_t lineHeight = 0;
  std::vector<std::wstring> lines;
};
