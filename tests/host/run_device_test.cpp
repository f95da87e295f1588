// Tests of RunDevice: the game runs on a desktop device of the options' size and its exit code is
// passed on; --help and bad options end before any device is made.
#include "platform/host/desktop/run_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace {

int RunWith(std::vector<const char*> args, const std::function<int()>& game, const host::ScreenSizeCheck& check = {}) {
  args.insert(args.begin(), "/usr/games/tessarock");
  std::vector<char*> argv;
  for (const char* a : args) {
    argv.push_back(const_cast<char*>(a));
  }
  return host::RunDevice(static_cast<int>(argv.size()), argv.data(), game, check);
}

TEST(RunDeviceTest, TheGameRunsOnTheDescribedDeviceAndItsExitCodeIsPassedOn) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  host::Host* const before = host::CurrentHostOrNull();
  int32_t width = 0;
  std::wstring platform;
  const int code = RunWith({"--size", "320x240", "--smartphone", "--scale", "1"}, [&] {
    width = host::CurrentHost().ScreenWidth();
    host::CurrentHost().PlatformType(platform);
    return 7;
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(platform, L"SmartPhone");
  EXPECT_EQ(host::CurrentHostOrNull(), before);  // the desktop device is gone again
}

TEST(RunDeviceTest, HelpAndBadOptionsEndWithoutRunningTheGame) {
  bool ran = false;
  const auto game = [&] {
    ran = true;
    return 0;
  };
  EXPECT_EQ(RunWith({"--help"}, game), 0);
  EXPECT_EQ(RunWith({"--scale", "zero"}, game), 2);
  EXPECT_FALSE(ran);
}

// A size the game cannot lay out is refused before any window, in the game's words (the install
// test reads what the real executable says).
TEST(RunDeviceTest, ASizeTheGameRefusesEndsWithItsReasonBeforeTheDevice) {
  bool ran = false;
  std::string asked;
  const auto check = [&](int32_t width, int32_t height) {
    asked = std::to_string(width) + "x" + std::to_string(height);
    return width == 176 && height == 208 ? std::string("too small; try 176x220") : std::string();
  };
  const int code = RunWith(
      {"--size", "176x208"},
      [&] {
        ran = true;
        return 0;
      },
      check);
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(asked, "176x208");
}

// The size and kind of device named on the command line are the next run's when it names none;
// each one named wins over what was remembered, and a remembered size the game no longer takes
// gives way to the default.
TEST(RunDeviceTest, TheLastDeviceChosenIsTheNextRunsUnlessTheCommandLineSaysOtherwise) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path config = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "remembered_device";
  std::filesystem::remove_all(config);
  const std::string before = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::string seen;
  const auto game = [&] {
    std::wstring platform;
    host::CurrentHost().PlatformType(platform);
    seen = std::to_string(host::CurrentHost().ScreenWidth()) + "x" +
           std::to_string(host::CurrentHost().ScreenHeight()) +
           (platform == L"SmartPhone" ? " smartphone" : " pocketpc");
    return 0;
  };
  const auto refuses176x208 = [](int32_t width, int32_t height) {
    return width == 176 && height == 208 ? std::string("too small") : std::string();
  };
  struct Step {
    std::vector<const char*> args;
    const char* plays;
  };
  for (const Step& step :
       {Step{{}, "240x320 pocketpc"}, Step{{"--smartphone", "--size", "176x220"}, "176x220 smartphone"},
        Step{{}, "176x220 smartphone"}, Step{{"--pocketpc"}, "176x220 pocketpc"}, Step{{"320x240"}, "320x240 pocketpc"},
        Step{{"--scale", "1"}, "320x240 pocketpc"}}) {
    EXPECT_EQ(RunWith(step.args, game, refuses176x208), 0);
    EXPECT_EQ(seen, step.plays);
  }
  {
    std::ofstream out(config / "tessarock" / "desktop.conf", std::ios::app);
    out << "size = 176x208\n";
  }
  EXPECT_EQ(RunWith({}, game, refuses176x208), 0);
  EXPECT_EQ(seen, "240x320 pocketpc") << "a remembered size the game refuses";
  setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  std::filesystem::remove_all(config);
}

}  // namespace
