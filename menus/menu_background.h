// MenuBackground: the menu background picture of a screen profile, shared by the menu screens.
#pragma once

#include <string>

#include "menus/layout_size.h"

// "menu\menuback<W>x<H>.jpg" for the profile of the size.
inline std::wstring MenuBackground(const LayoutSize& size) {
  return std::wstring(L"menu\\menuback") + ProfileName(size.Profile()) + L".jpg";
}
