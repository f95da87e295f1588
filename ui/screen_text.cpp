// ScreenText: draws its visible lines into a private colour-keyed surface laid over the screen.
#include "ui/screen_text.h"

#include "platform/host/host.h"
#include "platform/image_loading.h"
#include "platform/kit/gapi_colour.h"
#include "ui/screen_manager.h"

// Shows a window of lines starting at firstLine, redrawn on a surface of its own each frame and
// then laid over the target. Set the rectangle before Load, which sizes that surface; SetBounds
// alone moves the blit but leaves the surface at its old size. Add lines after Load, because it
// clears them.
ScreenText::ScreenText(int32_t leftIn, int32_t topIn, int32_t widthIn, int32_t heightIn, int32_t lineHeightIn)
    : font(sharedKitLibrary), surface(sharedKitLibrary), lineHeight(lineHeightIn) {
  left = leftIn;
  top = topIn;
  width = widthIn;
  height = heightIn;
  right = leftIn + widthIn;
  bottom = topIn + heightIn;
}

ScreenText::~ScreenText() = default;

void ScreenText::SetBounds(int32_t leftIn, int32_t topIn, int32_t rightIn, int32_t bottomIn) {
  left = leftIn;
  top = topIn;
  right = rightIn;
  bottom = bottomIn;
  width = rightIn - leftIn;
  height = bottomIn - topIn;
}

void ScreenText::Load(const wchar_t* fontFileName) {
  LoadImageFile(font, fontFileName);
  font.BuildFont(nullptr, kMagenta, 0);
  surface.CreateSurface(kCreateClearToBlack, right - left, bottom - top);
  surface.SetColourKey(kMagenta);
  lines.clear();
  firstLine = 0;
}

void ScreenText::AddLine(const std::wstring& line) { lines.push_back(line); }

void ScreenText::ScrollUp() {
  if (firstLine > 0) {
    --firstLine;
  }
}

void ScreenText::ScrollDown() {
  if (lineHeight <= 0) {
    return;
  }
  // Counts whole lines only: 100 pixels at 16 a line show 6, so 10 lines stop scrolling at
  // firstLine 4.
  const int32_t visible = (bottom - top) / lineHeight;
  if (firstLine < static_cast<int32_t>(lines.size()) - visible) {
    ++firstLine;
  }
}

void ScreenText::ResetScroll() { firstLine = 0; }

HRESULT ScreenText::OnFrame(CGapiSurface* target, uint32_t /*frameFlags*/) {
  // Wipes the last frame's text; whatever the new text leaves uncovered stays magenta, which the
  // keyed blit skips.
  surface.Fill(nullptr, kMagenta);
  // Centred on the display's middle column, not the element's.
  const int32_t centre = host::CurrentHost().ScreenWidth() / 2 - left;
  int32_t y = 0;
  // A negative firstLine counts as 0; cast as it is, it would become a huge index and show
  // nothing.
  for (size_t i = static_cast<size_t>(firstLine < 0 ? 0 : firstLine); i < lines.size(); ++i) {
    if (y >= surface.Height()) {
      break;  // the rest lies below the rectangle
    }
    surface.DrawText(centre, y, lines[i].c_str(), &font, kTextAlignCentre, 0, nullptr);
    y += lineHeight;
  }
  return target->Blit(left, top, &surface, nullptr, kBlitColourKey, nullptr);
}
