// The device profile: Pocket PC or Smartphone, and which of the five artwork sizes fits the screen.
#pragma once

#include <cstdint>
#include <string>

// True when the system's platform type is exactly "SmartPhone"; asked afresh on every call.
bool IsSmartphone();

enum class ScreenProfile { k240x320, k240x240, k320x240, k176x220, k320x320 };

ScreenProfile ProfileFor(int32_t width, int32_t height);
// The profile of the current screen (system metrics read now).
ScreenProfile CurrentProfile();
// The profile as it appears in file names: L"240x320" and so on.
const wchar_t* ProfileName(ScreenProfile profile);
// folder + "\" + base + profile + extension, for instance L"menu\\menuback240x320.jpg".
std::wstring ProfileFileName(const wchar_t* folderAndBase, const wchar_t* extension);
