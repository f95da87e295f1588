// MenuHigh: the high-score table drawn in the menu font, with its Back button at the bottom.
#include "menus/menu_high.h"

#include <cwchar>

#include "menus/menu_background.h"
#include "menus/menu_manager.h"
#include "menus/screen_fit.h"
#include "platform/device_profile.h"
#include "platform/input_state.h"
#include "sound/mikmod_player.h"

namespace {

constexpr uint32_t kActionKeys = InputAction1 | InputAction2 | InputAction3 | InputStart;
constexpr int32_t kPlaceRight = 35;
constexpr int32_t kNameLeft = 40;
constexpr int32_t kScoreRightMargin = 20;

}  // namespace

MenuHigh::MenuHigh() : backButton(68, 1258, 3, true) {
  AddChild(&backButton);
  backButton.clicked.connect(this, &MenuHigh::OnBack);
}

MenuManager& MenuHigh::Manager() const { return *static_cast<MenuManager*>(manager); }

void MenuHigh::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, MenuBackground(size).c_str());
  backButton.LoadImage(L"menu\\button_back.png");
  backButton.SetPosition(size.width / 2 - backButton.width / 2, size.height - backButton.height - 10);
}

void MenuHigh::SetActive(bool on) {
  Screen::SetActive(on);
  if (manager != nullptr) {
    Manager().layoutSize = LayoutSize{};
  }
  backButton.SetState(ButtonPressed);
}

void MenuHigh::OnBack() {
  MenuManager& menus = Manager();
  SoundPlayer().PlayEffect(&menus.clickSound, false);
  menus.GoTo(&menus.menuMain);
}

void MenuHigh::DrawTable(CGapiSurface* target) {
  MenuManager& menus = Manager();
  const CGapiBitmapFont* font = menus.menuFont.get();
  if (font == nullptr) {
    return;
  }
  const LayoutSize size = LayoutSize::OfScreen();
  const int32_t h = font->GlyphHeight();
  const screen_fit::TableLines lines = screen_fit::HighTableLines(size.width, size.height, h);
  int32_t y = lines.top;
  const int32_t step = lines.step;
  wchar_t text[32];
  for (int32_t i = 0; i < SettingsRecord::kTableSize; ++i) {
    std::swprintf(text, std::size(text), L"%d", i + 1);
    target->DrawText(kPlaceRight, y, text, font, kTextAlignRight, 0, nullptr);
    std::swprintf(text, std::size(text), L"%ls", menus.settings.highScoreNames[i]);
    target->DrawText(kNameLeft, y, text, font, kTextAlignLeft, 0, nullptr);
    std::swprintf(text, std::size(text), L"%d", menus.settings.highScores[i]);
    target->DrawText(size.width - kScoreRightMargin, y, text, font, kTextAlignRight, 0, nullptr);
    y += step;
  }
}

HRESULT MenuHigh::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  if (manager == nullptr) {
    return Screen::OnFrame(target, frameFlags);
  }
  if (Manager().layoutSize.FollowScreen()) {
    LoadResources();
  }
  const HRESULT drawn = Screen::OnFrame(target, frameFlags);
  DrawTable(target);
  if (IsSmartphone()) {
    backButton.SetState(ButtonPressed);
    InputState& input = TheInputState();
    const uint32_t clicked = input.clickedKeys;
    input.clickedKeys = 0;
    if ((clicked & kActionKeys) != 0) {
      OnBack();
    }
  }
  return drawn;
}
