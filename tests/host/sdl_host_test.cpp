// Tests of the desktop device on SDL's dummy video driver: the window and its messages, the key
// map, the stylus, and a frame presented on the screen.
#include "platform/host/desktop/sdl_host.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scoped_env.h"

namespace {

std::vector<host::Message>* g_received = nullptr;
void* g_createParameter = nullptr;

intptr_t RecordingProc(host::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (g_received != nullptr) {
    g_received->push_back(host::Message{window, message, wParam, lParam});
  }
  if (message == host::kMsgCreate) {
    g_createParameter = *reinterpret_cast<void* const*>(lParam);
  }
  return 0;
}

class SdlHostTest : public testing::Test {
 protected:
  static host::DeviceOptions Options() {
    // SDL's stand-ins for a screen and loudspeakers, unless the run asks for real ones.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host::DeviceOptions options;
    options.scale = 2;
    return options;
  }
  void SetUp() override {
    g_received = &received_;
    if (!device_.HasDisplay()) {
      GTEST_SKIP() << "SDL has no video driver here";
    }
    ASSERT_TRUE(device_.RegisterWindowClass(L"Probe WndCls", &RecordingProc, true));
    window_ = device_.CreateMainWindow(L"Probe WndCls", L"Probe", this);
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    if (window_ != 0) {
      device_.DestroyMainWindow(window_);
    }
    g_received = nullptr;
  }

  // Every message waiting now, as the frame loop would take them.
  std::vector<host::Message> Drain() {
    std::vector<host::Message> out;
    host::Message m;
    while (device_.PeekMessage(m)) {
      out.push_back(m);
    }
    return out;
  }

  static void PushKey(uint32_t type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  }
  static void PushButton(uint32_t type, int32_t x, int32_t y, uint8_t clicks = 1) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    SDL_PushEvent(&e);
  }
  static void PushWindow(uint8_t what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  static void PushMotion(int32_t x, int32_t y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }

  std::vector<host::Message> received_;
  host::SdlHost device_{Options()};
  host::WindowHandle window_ = 0;
};

TEST_F(SdlHostTest, TheWindowIsCreatedWithItsMessageAndAFrameIsPresented) {
  ASSERT_FALSE(received_.empty());
  EXPECT_EQ(received_.front().message, host::kMsgCreate);
  EXPECT_EQ(g_createParameter, this);
  EXPECT_EQ(device_.ScreenWidth(), 240);
  EXPECT_EQ(device_.ScreenHeight(), 320);
  EXPECT_EQ(device_.Scale(), 2);

  ASSERT_EQ(device_.OpenScreen(240, 320), result::kOk);
  std::vector<uint16_t> frame(240 * 320, 0x07E0);
  device_.Present(frame.data(), 240, 240, 320);
  device_.Present(frame.data(), 240, 240, 320);

  // At scale 2 with no bars, window pixel (21, 41) shows display pixel (10, 20).
  int32_t x = 21;
  int32_t y = 41;
  device_.WindowToDisplay(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  device_.CloseScreen();
}

TEST_F(SdlHostTest, KeysBecomeTheDevicesKeysWithTheRepeatBit) {
  Drain();
  PushKey(SDL_KEYDOWN, SDLK_UP);
  PushKey(SDL_KEYDOWN, SDLK_UP, true);
  PushKey(SDL_KEYUP, SDLK_UP);
  PushKey(SDL_KEYDOWN, SDLK_a);  // no such key on the device
  struct Mapped {
    SDL_Keycode key;
    uint32_t code;
  };
  const Mapped map[] = {{SDLK_DOWN, 0x28}, {SDLK_LEFT, 0x25},  {SDLK_RIGHT, 0x27}, {SDLK_RETURN, 0x0D},
                        {SDLK_z, 0x5A},    {SDLK_SPACE, 0x5A}, {SDLK_x, 0x58},     {SDLK_c, 0x43},
                        {SDLK_F1, 0x70},   {SDLK_F2, 0x71}};
  for (const Mapped& m : map) {
    PushKey(SDL_KEYDOWN, m.key);
  }
  const std::vector<host::Message> got = Drain();
  ASSERT_EQ(got.size(), 3u + std::size(map));
  EXPECT_EQ(got[0].message, host::kMsgKeyDown);
  EXPECT_EQ(got[0].wParam, host::vk::kUp);
  EXPECT_EQ(got[0].lParam & host::kKeyWasDownBit, 0);
  EXPECT_EQ(got[1].lParam & host::kKeyWasDownBit, host::kKeyWasDownBit);
  EXPECT_EQ(got[2].message, host::kMsgKeyUp);
  for (size_t i = 0; i < std::size(map); ++i) {
    EXPECT_EQ(got[3 + i].wParam, map[i].code) << i;
    EXPECT_EQ(got[3 + i].window, window_);
  }
  // The device's key list names the same codes.
  const host::GameKeyCodes keys = device_.GameKeys();
  EXPECT_EQ(keys, (host::GameKeyCodes{0x26, 0x28, 0x25, 0x27, 0x0D, 0x5A, 0x58, 0x43}));
}

TEST_F(SdlHostTest, TheLeftButtonIsTheStylusAndMovesOnlyWhileItTouches) {
  Drain();
  PushMotion(1, 1);  // hovering
  PushButton(SDL_MOUSEBUTTONDOWN, 10, 20);
  PushMotion(11, 21);
  PushButton(SDL_MOUSEBUTTONUP, 12, 22);
  PushMotion(13, 23);
  PushButton(SDL_MOUSEBUTTONDOWN, 12, 22, 2);  // the second press of a double click
  PushButton(SDL_MOUSEBUTTONUP, 12, 22, 2);
  const std::vector<host::Message> got = Drain();
  const std::vector<uint32_t> expected = {host::kMsgStylusDown, host::kMsgStylusMove, host::kMsgStylusUp,
                                          host::kMsgStylusDoubleClick, host::kMsgStylusUp};
  std::vector<uint32_t> messages;
  for (const host::Message& m : got) {
    messages.push_back(m.message);
  }
  EXPECT_EQ(messages, expected);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_EQ(host::PointX(got[0].lParam), 10);
  EXPECT_EQ(host::PointY(got[0].lParam), 20);
  EXPECT_EQ(host::PointX(got[1].lParam), 11);
}

TEST_F(SdlHostTest, FocusAndClosingBecomeActivationAndTheCloseCommand) {
  Drain();
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  SDL_Event reset;
  SDL_zero(reset);
  reset.type = SDL_RENDER_TARGETS_RESET;
  SDL_PushEvent(&reset);
  const std::vector<host::Message> got = Drain();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, host::kMsgActivate);
  EXPECT_EQ(got[0].wParam, host::kActivateInactive);
  EXPECT_EQ(got[1].wParam, host::kActivateActive);
  EXPECT_EQ(got[2].wParam, host::kActivateActive);
  EXPECT_EQ(got[3].message, host::kMsgSysCommand);
  EXPECT_EQ(got[3].wParam, host::kSysCommandClose);
  EXPECT_TRUE(device_.TakeSurfacesLost());
  EXPECT_FALSE(device_.TakeSurfacesLost());

  // The close command's default handling destroys the window, which says so to its procedure.
  received_.clear();
  device_.DispatchMessage(got[3]);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].message, host::kMsgSysCommand);
  device_.DefaultWindowProc(window_, got[3].message, got[3].wParam, 0);
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[1].message, host::kMsgDestroy);
  window_ = 0;
}

// The system ending the program (a session logging out, a kill) closes the window as its close
// button does, so the game is saved first; a second signal would end it at once.
TEST_F(SdlHostTest, TerminationSignalsBecomeTheCloseCommand) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Drain();
    struct sigaction before {};
    sigaction(sig, nullptr, &before);
    if (before.sa_handler == SIG_IGN) {
      // Started with it ignored (as nohup does with SIGHUP): the device leaves it so.
      std::raise(sig);
      EXPECT_TRUE(Drain().empty());
      continue;
    }
    std::raise(sig);
    const std::vector<host::Message> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, host::kMsgSysCommand);
    EXPECT_EQ(got[0].wParam, host::kSysCommandClose);
    EXPECT_EQ(got[0].window, window_);
    // The handler gave itself up after one signal; the next device takes it again.
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

TEST_F(SdlHostTest, LosingTheFocusOrMinimisingDeactivatesAndAWindowIsNotMinimisedForIt) {
  Drain();
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  PushWindow(SDL_WINDOWEVENT_RESTORED);
  const std::vector<host::Message> got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, host::kMsgActivate);
  EXPECT_EQ(got[0].wParam, host::kActivateInactive);
  EXPECT_EQ(got[1].wParam, host::kActivateActive);

  // The framework minimises on every deactivation; a desktop window stays where it is.
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  device_.MinimiseWindow(window_);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED, 0u);
  for (const host::Message& m : Drain()) {
    EXPECT_NE(m.message, host::kMsgActivate) << "no minimise, so no second deactivation";
  }
}

TEST_F(SdlHostTest, TypedTextBackspaceAndReturnReachTheWindowAsCharacters) {
  Drain();
  SDL_Event text;
  SDL_zero(text);
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "a\xc3\xa9Z");  // a, e acute, Z
  SDL_PushEvent(&text);
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, true);  // held: deletes on
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  PushKey(SDL_KEYUP, SDLK_RETURN);
  const std::vector<host::Message> got = Drain();
  std::vector<std::pair<uint32_t, uintptr_t>> seen;
  for (const host::Message& m : got) {
    seen.emplace_back(m.message, m.wParam);
  }
  const std::vector<std::pair<uint32_t, uintptr_t>> expected = {{host::kMsgChar, L'a'},
                                                                {host::kMsgChar, 0xE9},
                                                                {host::kMsgChar, L'Z'},
                                                                {host::kMsgChar, 0x08},
                                                                {host::kMsgChar, 0x08},
                                                                {host::kMsgKeyDown, host::vk::kReturn},
                                                                {host::kMsgKeyUp, host::vk::kReturn},
                                                                {host::kMsgChar, 0x0D}};
  EXPECT_EQ(seen, expected);
}

TEST_F(SdlHostTest, GamepadButtonsAndTheLeftStickAreTheDevicesKeys) {
  Drain();
  const auto pushButton = [](uint32_t type, uint8_t button) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.cbutton.which = 7;
    e.cbutton.button = button;
    SDL_PushEvent(&e);
  };
  const auto pushAxis = [](uint8_t axis, int16_t value) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = axis;
    e.caxis.value = value;
    SDL_PushEvent(&e);
  };
  struct Mapped {
    uint8_t button;
    uint32_t key;
  };
  const Mapped map[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, host::vk::kUp},
                        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, host::vk::kDown},
                        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, host::vk::kLeft},
                        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, host::vk::kRight},
                        {SDL_CONTROLLER_BUTTON_A, host::vk::kReturn},
                        {SDL_CONTROLLER_BUTTON_B, host::vk::kZ},
                        {SDL_CONTROLLER_BUTTON_X, host::vk::kX},
                        {SDL_CONTROLLER_BUTTON_Y, host::vk::kC},
                        {SDL_CONTROLLER_BUTTON_BACK, host::vk::kSoftLeft},
                        {SDL_CONTROLLER_BUTTON_START, host::vk::kSoftRight}};
  for (const Mapped& m : map) {
    pushButton(SDL_CONTROLLERBUTTONDOWN, m.button);
    pushButton(SDL_CONTROLLERBUTTONUP, m.button);
  }
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);  // no key of the device
  std::vector<host::Message> got = Drain();
  ASSERT_EQ(got.size(), 2 * std::size(map));
  for (size_t i = 0; i < std::size(map); ++i) {
    EXPECT_EQ(got[2 * i].message, host::kMsgKeyDown) << i;
    EXPECT_EQ(got[2 * i].wParam, map[i].key) << i;
    EXPECT_EQ(got[2 * i].lParam & host::kKeyWasDownBit, 0) << i;
    EXPECT_EQ(got[2 * i + 1].message, host::kMsgKeyUp) << i;
    EXPECT_EQ(got[2 * i + 1].wParam, map[i].key) << i;
  }

  // The stick presses an arrow past a firm push and lets go only well back toward the middle.
  pushAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000);   // right down
  pushAxis(SDL_CONTROLLER_AXIS_LEFTX, 14000);   // still right
  pushAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000);  // right up, left down
  pushAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // up down
  pushAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);       // up up
  pushAxis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // the other stick is nothing
  got = Drain();
  std::vector<std::pair<uint32_t, uintptr_t>> seen;
  for (const host::Message& m : got) {
    seen.emplace_back(m.message, m.wParam);
  }
  const std::vector<std::pair<uint32_t, uintptr_t>> expected = {{host::kMsgKeyDown, host::vk::kRight},
                                                                {host::kMsgKeyUp, host::vk::kRight},
                                                                {host::kMsgKeyDown, host::vk::kLeft},
                                                                {host::kMsgKeyDown, host::vk::kUp},
                                                                {host::kMsgKeyUp, host::vk::kUp}};
  EXPECT_EQ(seen, expected);

  // The d-pad and the stick hold the same arrow: it is let go when the last of them lets go.
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // left is held already
  pushAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_TRUE(Drain().empty()) << "the d-pad still holds left";
  pushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, host::kMsgKeyUp);
  EXPECT_EQ(got[0].wParam, host::vk::kLeft);
  pushAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000);  // held left again for the unplugging
  ASSERT_EQ(Drain().size(), 1u);

  // Unplugged while the stick is held left and the south button down: both are let go, and the
  // game goes on (no close, no deactivation).
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  SDL_Event removed;
  SDL_zero(removed);
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 7;
  SDL_PushEvent(&removed);
  got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, host::kMsgKeyDown);
  std::vector<uintptr_t> released = {got[1].wParam, got[2].wParam};
  std::sort(released.begin(), released.end());
  EXPECT_EQ(got[1].message, host::kMsgKeyUp);
  EXPECT_EQ(got[2].message, host::kMsgKeyUp);
  EXPECT_EQ(released, (std::vector<uintptr_t>{host::vk::kReturn, host::vk::kLeft}));
  // A pad plugged in that SDL cannot open is passed over.
  SDL_Event added;
  SDL_zero(added);
  added.type = SDL_CONTROLLERDEVICEADDED;
  added.cdevice.which = 99;
  SDL_PushEvent(&added);
  EXPECT_TRUE(Drain().empty());
}

// Today's result and its replay go where F12 puts its pictures, under the first free name (a link
// planted under a name is passed over, never written through), and the path is named on standard
// error; with no such folder the result is still told.
TEST_F(SdlHostTest, ASharedReplayIsWrittenWhereScreenshotsGoUnderAFreeNameAndNamed) {
  char name[] = "/tmp/tessarock-share-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string folder = name;
  const test_support::ScopedEnv config("XDG_CONFIG_HOME", (folder + "/config").c_str());
  const test_support::ScopedEnv pictures("XDG_PICTURES_DIR", (folder + "/Pictures").c_str());
  std::filesystem::create_directory(folder + "/Pictures");
  std::filesystem::create_symlink(folder + "/elsewhere", folder + "/Pictures/Tessarock b.replay");
  const auto share = [this](const std::string& fileName, const std::string& bytes) {
    testing::internal::CaptureStderr();
    device_.Share("Tessarock 2026-12-21: 120 points, level 1", fileName, bytes, "ALICE");
    return testing::internal::GetCapturedStderr();
  };
  const auto read = [&folder](const std::string& file) {
    std::ifstream in(folder + "/Pictures/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(share("Tessarock a.replay", "one"), "tessarock: Tessarock 2026-12-21: 120 points, level 1; its replay: " +
                                                    folder + "/Pictures/Tessarock a.replay\n");
  EXPECT_NE(share("Tessarock a.replay", "two").find("/Pictures/Tessarock a (2).replay\n"), std::string::npos);
  EXPECT_NE(share("Tessarock b.replay", "three").find("/Pictures/Tessarock b (2).replay\n"), std::string::npos);
  EXPECT_EQ(read("Tessarock a.replay"), "one");
  EXPECT_EQ(read("Tessarock a (2).replay"), "two");
  EXPECT_EQ(read("Tessarock b (2).replay"), "three");
  EXPECT_FALSE(std::filesystem::exists(folder + "/elsewhere")) << "written through the planted link";

  // A pictures folder that cannot be: the result is told all the same.
  std::ofstream(folder + "/file") << "x";
  const test_support::ScopedEnv nowhere("XDG_PICTURES_DIR", (folder + "/file/Pictures").c_str());
  EXPECT_EQ(share("Tessarock c.replay", "four"),
            "tessarock: Tessarock 2026-12-21: 120 points, level 1 (the replay has no folder to go to)\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
