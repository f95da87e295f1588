// Tests of the device options on the command line and of fitting the screen into the desktop.
#include "platform/host/desktop/device_options.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Parsing tests go through Parse, which runs the parser over fresh options and returns its success
// flag, options and error text together. The refusal test calls the parser directly, because it
// has to mark the options beforehand to see that they are left alone. The remaining tests search
// the help text and do arithmetic on FittingScale, which takes the screen size, the desktop size
// and, optionally, the width and height of the window frame.
struct Parsed {
  bool ok;
  host::DeviceOptions options;
  std::string error;
};

// The vector is taken by value, so inserting the program name leaves the caller's list as it was.
// Without that element the first option would sit in argv[0], where the program's name belongs.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "tessarock");
  Parsed p{false, {}, {}};
  p.ok = host::ParseDeviceOptions(static_cast<int>(args.size()), args.data(), p.options, p.error);
  return p;
}

TEST(DeviceOptionsTest, NoOptionsIsAPocketPcOf240x320AtTheFittingScale) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.options.width, 240);
  EXPECT_EQ(p.options.height, 320);
  EXPECT_EQ(p.options.platformType, L"PocketPC");
  // Zero means that no scale was chosen. It cannot be mistaken for a request, since an explicit
  // "--scale 0" is refused.
  EXPECT_EQ(p.options.scale, 0);
  EXPECT_FALSE(p.options.help);
}

TEST(DeviceOptionsTest, EachOptionSetsItsPartOfTheDevice) {
  struct Case {
    std::vector<const char*> args;
    int32_t width;
    int32_t height;
    const wchar_t* platform;
    int32_t scale;
  };
  // The rows cover a value given as the next argument, after "=", and as a bare size, with "x" in
  // either case. In the last row both kinds are named and the later one wins.
  const Case cases[] = {
      {{"--size", "176x220"}, 176, 220, L"PocketPC", 0},
      {{"--size=320X240", "--smartphone"}, 320, 240, L"SmartPhone", 0},
      {{"-s", "240x240", "--scale", "3"}, 240, 240, L"PocketPC", 3},
      {{"--scale=1", "320x320"}, 320, 320, L"PocketPC", 1},
      {{"--smartphone", "--pocketpc", "480x640"}, 480, 640, L"PocketPC", 0},
  };
  for (const Case& c : cases) {
    // front() needs every row to hold at least one argument.
    SCOPED_TRACE(c.args.front());
    const Parsed p = Parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, c.width);
    EXPECT_EQ(p.options.height, c.height);
    EXPECT_EQ(p.options.platformType, c.platform);
    EXPECT_EQ(p.options.scale, c.scale);
  }
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_TRUE(Parse({"-h"}).options.help);
  // The game's own starts: today's game, or a replay to watch.
  EXPECT_TRUE(Parse({"--today"}).options.today);
  EXPECT_EQ(Parse({"--replay", "my game.replay"}).options.replayFile, "my game.replay");
  // Only the first "=" separates option from value, so the second one stays in the path.
  EXPECT_EQ(Parse({"--replay=/tmp/a=b.replay"}).options.replayFile, "/tmp/a=b.replay");
  // Sending today's game: the address and the name are taken as given here and checked where they are used.
  const auto sending = Parse({"--send-today", "https://example.org/", "--name=ANNA B"}).options;
  EXPECT_EQ(sending.sendToday, "https://example.org/");
  EXPECT_EQ(sending.name, "ANNA B");
}

TEST(DeviceOptionsTest, AnythingNotUnderstoodIsRefusedWithAReasonAndChangesNothing) {
  const std::vector<std::vector<const char*>> bad = {
      {"--size"},
      {"--size", "240"},
      {"--size", "0x320"},
      {"--size", "240x-1"},
      {"--size", "5000x5000"},
      {"--size", "240x320x2"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "2.5"},
      {"--scale", "+2"},
      {"--fullscreen"},
      {"--help=yes"},
      {"--replay"},
      {"--replay="},
      {"--today=yes"},
      {"--send-today"},
      {"--send-today="},
      {"--name"},
      {"x320"},
      {"240x"},
      {"--size", "99999999999x1"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    host::DeviceOptions options;
    // The marker differs from the default of 240, so a reset would show as well. For "240x-1" the
    // width is readable before the height fails, yet it must not be stored.
    options.width = 1;
    std::vector<const char*> argv = args;
    argv.insert(argv.begin(), "tessarock");
    std::string error;
    EXPECT_FALSE(host::ParseDeviceOptions(static_cast<int>(argv.size()), argv.data(), options, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(options.width, 1);
  }
}

TEST(DeviceOptionsTest, HelpNamesEveryOption) {
  const std::string help = host::DeviceOptionsHelp("tessarock", "  This copy: /games/Tessarock.dat\n");
  for (const char* option : {"--size", "--pocketpc", "--smartphone", "--scale", "--smooth", "--no-smooth", "--today",
                             "--replay", "--send-today", "--name", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.find("F12"), std::string::npos) << "and the keys";
  EXPECT_NE(help.find("This copy: /games/Tessarock.dat"), std::string::npos) << "and where the file is";
}

// The first window, title bar and frame included, stays inside the desktop at every handheld size:
// at 2560x1440 a 240-high screen once took all 1440 rows and the frame went off the bottom.
TEST(DeviceOptionsTest, TheFirstWindowAndItsFrameFitTheDesktop) {
  struct Desktop {
    int32_t width;
    int32_t height;
  };
  for (const Desktop desktop : {Desktop{2560, 1440}, Desktop{3840, 2160}, Desktop{1920, 1080}}) {
    // Only the first element spells out std::pair; the list's type is deduced from it and the bare
    // braces convert to it.
    for (const auto& [w, h] : {std::pair{240, 320}, {240, 240}, {320, 240}, {176, 220}, {320, 320}}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " on " << desktop.width << "x" << desktop.height);
      const int32_t scale = host::FittingScale(w, h, desktop.width, desktop.height);
      EXPECT_LE(w * scale + host::kFrameMarginWidth, desktop.width);
      EXPECT_LE(h * scale + host::kFrameMarginHeight, desktop.height);
      // A frame the window manager reports is what counts once the window is there.
      const int32_t framed = host::FittingScale(w, h, desktop.width, desktop.height, 10, 37);
      EXPECT_LE(h * framed + 37, desktop.height);
      // This expects the built-in margins to be no smaller than a 10 by 37 frame, so measuring the
      // frame can only keep or raise the scale.
      EXPECT_GE(framed, scale);
    }
  }
  EXPECT_EQ(host::FittingScale(240, 240, 2560, 1440), 5);
}

TEST(DeviceOptionsTest, TheFittingScaleIsTheLargestWholeNumberThatFits) {
  // 1040 / 320 gives 3, which takes 960 rows and leaves 80 for the frame. A reserved height above
  // 80 would turn this into 2.
  EXPECT_EQ(host::FittingScale(240, 320, 1920, 1040), 3);
  EXPECT_EQ(host::FittingScale(240, 320, 1024, 768), 2);
  EXPECT_EQ(host::FittingScale(320, 240, 640, 480), 1) << "scale 2 leaves no room for the title bar";
  // With no frame, 640x480 is filled exactly at scale 2, and an exact fit counts as fitting.
  EXPECT_EQ(host::FittingScale(320, 240, 640, 480, 0, 0), 2);
  EXPECT_EQ(host::FittingScale(240, 320, 200, 200), 1);  // never below 1
  // The division alone would give 3125, so the upper limit decides here.
  EXPECT_EQ(host::FittingScale(32, 32, 100000, 100000), host::kMaxScale);
}

}  // namespace
