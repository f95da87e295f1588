// TestDevice: the screen size and kind of a headless device for a test, running from a test folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/headless/headless_host.h"

namespace test_support {

struct TestDevice {
  int32_t width = 240;
  int32_t height = 320;
  bool smartphone = false;
};

// The headless device of that size and kind, whose executable lies in the given folder.
inline host::HeadlessConfig HeadlessConfigFor(const TestDevice& device, const std::string& executableFolder) {
  host::HeadlessConfig config;
  config.width = device.width;
  config.height = device.height;
  config.platformType = device.smartphone ? L"SmartPhone" : L"PocketPC";
  config.executableFolder = executableFolder;
  return config;
}

}  // namespace test_support
