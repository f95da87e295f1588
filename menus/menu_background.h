// MenuBackground: the menu background picture of a screen profile, shared by the menu screens.
#pragma once

#include "menus/layout_size.h"

// "menu\menuback<W>x<H>.jpg" for the four listed sizes; every other size takes the 320 x 320 one.
inline const wchar_t* MenuBackground(const LayoutSize& size) {
  if (size.width == 240 && size.height == 240) {
    return L"menu\\menuback240x240.jpg";
  }
  if (size.width == 240 && size.height == 320) {
    return L"menu\\menuback240x320.jpg";
  }
  if (size.width == 320 && size.height == 240) {
    return L"menu\\menuback320x240.jpg";
  }
  if (size.width == 176 && size.height == 220) {
    return L"menu\\menuback176x220.jpg";
  }
  return L"menu\\menuback320x320.jpg";
}
