// MenuIntro: the title picture of the current screen profile; a touch or a key release ends it.
#include "menus/menu_intro.h"

#include "menus/menu_manager.h"
#include "platform/input_state.h"

namespace {

const wchar_t* IntroPicture(const LayoutSize& size) {
  if (size.width == 240 && size.height == 240) {
    return L"menu\\intro240x240.jpg";
  }
  if (size.width == 240 && size.height == 320) {
    return L"menu\\intro240x320.jpg";
  }
  if (size.width == 320 && size.height == 240) {
    return L"menu\\intro320x240.jpg";
  }
  if (size.width == 176 && size.height == 220) {
    return L"menu\\intro176x220.jpg";
  }
  return L"menu\\intro320x320.jpg";
}

}  // namespace

void MenuIntro::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, IntroPicture(size));
  layoutSize = size;
}

HRESULT MenuIntro::OnFrame(CGapiSurface* target, uint32_t frameFlags) {
  if (LayoutSize::OfScreen() != layoutSize) {
    LoadResources();
  }
  const HRESULT drawn = Screen::OnFrame(target, frameFlags);
  // Only once the manager has brought the intro in; the GoTo takes input away at once, so it is
  // issued a single time. A touch ends the intro on the press, not the lift.
  if (inputEnabled && manager != nullptr) {
    MenuManager& menus = *static_cast<MenuManager*>(manager);
    InputState& input = TheInputState();
    if ((input.activeKeys & InputStylus) != 0) {
      menus.GoTo(&menus.menuMain);
    } else {
      const uint32_t clicked = input.clickedKeys;
      input.clickedKeys = 0;
      if (clicked != 0) {
        menus.GoTo(&menus.menuMain);
      }
    }
  }
  return drawn;
}
