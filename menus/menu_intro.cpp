// MenuIntro: the title picture of the current screen profile; a touch or a key release ends it.
#include "menus/menu_intro.h"

#include "menus/menu_manager.h"
#include "platform/input_state.h"

namespace {

std::wstring IntroPicture(const LayoutSize& size) {
  return std::wstring(L"menu\\intro") + ProfileName(size.Profile()) + L".jpg";
}

}  // namespace

void MenuIntro::LoadResources() {
  const LayoutSize size = LayoutSize::OfScreen();
  LoadSpriteFile(background, IntroPicture(size).c_str());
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
