// The device profile rules.
#include "platform/device_profile.h"

#include "platform/host/host.h"

bool IsSmartphone() {
  // Asked several times a frame: one buffer for the answer, kept, so no frame asks for memory.
  static std::wstring type;
  type.clear();
  if (!host::CurrentHost().PlatformType(type)) {
    return false;
  }
  // The system answers in a buffer of 100 characters; a longer answer cannot be "SmartPhone".
  return type.size() < 100 && type == L"SmartPhone";
}

ScreenProfile ProfileFor(int32_t width, int32_t height) {
  if (width == 240) {
    if (height == 240) {
      return ScreenProfile::k240x240;
    }
    if (height == 320) {
      return ScreenProfile::k240x320;
    }
    return ScreenProfile::k320x320;
  }
  if (width == 176 && height == 220) {
    return ScreenProfile::k176x220;
  }
  if (width == 320 && height == 240) {
    return ScreenProfile::k320x240;
  }
  return ScreenProfile::k320x320;
}

ScreenProfile CurrentProfile() {
  host::Host& h = host::CurrentHost();
  return ProfileFor(h.ScreenWidth(), h.ScreenHeight());
}

const wchar_t* ProfileName(ScreenProfile profile) {
  switch (profile) {
    case ScreenProfile::k240x320:
      return L"240x320";
    case ScreenProfile::k240x240:
      return L"240x240";
    case ScreenProfile::k320x240:
      return L"320x240";
    case ScreenProfile::k176x220:
      return L"176x220";
    case ScreenProfile::k320x320:
      break;
  }
  return L"320x320";
}

std::wstring ProfileFileName(const wchar_t* folderAndBase, const wchar_t* extension) {
  return std::wstring(folderAndBase) + ProfileName(CurrentProfile()) + extension;
}
