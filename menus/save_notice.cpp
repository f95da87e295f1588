// SaveNotice: the message panel of the game with the words that the data file cannot be kept.
#include "menus/save_notice.h"

#include "menus/screen_fit.h"
#include "platform/host/host.h"
#include "platform/image_loading.h"
#include "platform/kit/gapi_colour.h"
#include "ui/screen_manager.h"

namespace {

constexpr const wchar_t* kTitle = L"CANNOT SAVE";
// Short enough for the small panel of a 176-wide screen.
constexpr const wchar_t* kLines[] = {L"Scores and games", L"end with this run"};

}  // namespace

SaveNotice::SaveNotice()
    : panel_(std::make_unique<CGapiSurface>(sharedKitLibrary)),
      smallFont_(std::make_unique<CGapiBitmapFont>(sharedKitLibrary)) {}

void SaveNotice::LoadResources() {
  const host::Host& device = host::CurrentHost();
  // The panel the game shows its own messages on, the small one where the name entry is small.
  LoadImageFile(*panel_, screen_fit::NameEntrySmall(device.ScreenWidth()) ? L"game\\panel_message_small.png"
                                                                          : L"game\\panel_message.png");
  LoadImageFile(*smallFont_, L"menu\\font_small.png");
  smallFont_->BuildFont(nullptr, kMagenta, 0);
}

void SaveNotice::Draw(CGapiSurface* target, const CGapiBitmapFont* titleFont) const {
  if (!showing_ || titleFont == nullptr) {
    return;
  }
  const host::Host& device = host::CurrentHost();
  const int32_t cx = device.ScreenWidth() / 2;
  const int32_t top = (device.ScreenHeight() - panel_->Height()) / 2;
  target->Blit(cx - panel_->Width() / 2, top, panel_.get(), nullptr, kBlitColourKey, nullptr);
  const int32_t lineHeight = smallFont_->GlyphHeight();
  const int32_t textHeight = titleFont->GlyphHeight() + 2 * lineHeight;
  int32_t y = top + (panel_->Height() - textHeight) / 2;
  target->DrawText(cx, y, kTitle, titleFont, kTextAlignCentre, 0, nullptr);
  y += titleFont->GlyphHeight();
  for (const wchar_t* line : kLines) {
    target->DrawText(cx, y, line, smallFont_.get(), kTextAlignCentre, 0, nullptr);
    y += lineHeight;
  }
}
