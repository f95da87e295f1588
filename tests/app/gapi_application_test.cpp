// Tests of CGapiApplication: start-up and its failures, the message table (typed characters and the
// screenshot key too), the frame steps, suspension and resumption, lost surfaces and the error texts, with a small
// application of the test's own.
#include "app/framework/gapi_application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/desktop/sdl_host.h"
#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_display.h"
#include "platform/kit/gapi_surface.h"
#include "platform/kit/gapi_timer.h"
#include "platform/kit/image_decoder.h"

namespace {

// Runs CGapiApplication through ProbeApp, whose overridden hooks log their calls and whose
// RenderFrame calls a script set by the test. Most tests run on a HeadlessHost, so they post
// input, move time, take surfaces away or close the window by calling the device, either from the
// script or from an idle hook while the loop waits. The script and the idle hook are set before
// Execute, which returns when the run has ended; the checks then read the log, the counters, the
// frame flags and the device. Frame numbers count RenderFrame calls from 1, so a skipped frame
// does not advance them.
int g_instanceTag = 0;

// Records every hook it receives; each frame runs the test's script, and a runaway loop ends itself.
class ProbeApp : public CGapiApplication {
 public:
  using CGapiApplication::CGapiApplication;

  // One line per logged hook, in call order. RenderFrame, IsSettled and WhileSettled write nothing
  // here, so whole-log comparisons do not depend on the number of frames.
  std::vector<std::string> log;
  // The flags of frame n are at index n - 1, and the size is the number of frames rendered so far.
  std::vector<uint32_t> renderFlags;
  int memorySurfaces = 0;
  int displaySurfaces = 0;
  int suspends = 0;
  int resumes = 0;
  int shutdowns = 0;
  // Read after the script has run, so a script can make its own frame fail.
  HRESULT renderResult = result::kOk;
  // Called at the start of every RenderFrame with the number of the frame (1 for the first).
  std::function<void(ProbeApp& app, int frame)> script;

  HRESULT CreateMemorySurfaces(CGapiDisplay* display, void* instance) override {
    EXPECT_NE(display, nullptr);
    // The tag's address is what matters: it shows that the instance given in the configuration
    // arrives at the hook unchanged.
    EXPECT_EQ(instance, &g_instanceTag);
    ++memorySurfaces;
    log.push_back("memory surfaces");
    return result::kOk;
  }
  HRESULT CreateDisplaySurfaces(CGapiDisplay*, void*) override {
    ++displaySurfaces;
    log.push_back("display surfaces");
    return result::kOk;
  }
  HRESULT RenderFrame(CGapiSurface* backBuffer, uint32_t frameFlags) override {
    EXPECT_NE(backBuffer, nullptr);
    renderFlags.push_back(frameFlags);
    const int frame = static_cast<int>(renderFlags.size());
    if (script) {
      script(*this, frame);
    }
    // Counts rendered frames, so it stops a loop that keeps drawing but not one that waits for
    // ever without a frame.
    if (frame >= 500) {
      ADD_FAILURE() << "the loop did not end";
      RequestQuit();
    }
    return renderResult;
  }
  HRESULT OnStartup() override {
    log.push_back("startup");
    return result::kOk;
  }
  HRESULT OnShutdown() override {
    ++shutdowns;
    log.push_back("shutdown");
    return result::kOk;
  }
  HRESULT OnSuspend() override {
    ++suspends;
    log.push_back("suspend");
    return result::kOk;
  }
  HRESULT OnResume() override {
    ++resumes;
    log.push_back("resume");
    return result::kOk;
  }
  HRESULT HandleKeyDown(uint32_t key, KeyList& keys) override {
    // One direction key and one action key are sampled to show that the hook gets a filled key
    // list.
    EXPECT_EQ(keys.up, host::vk::kUp);
    EXPECT_EQ(keys.action3, host::vk::kC);
    log.push_back("key down " + std::to_string(key));
    return result::kOk;
  }
  HRESULT HandleKeyUp(uint32_t key, KeyList& keys) override {
    EXPECT_EQ(keys.start, host::vk::kReturn);
    log.push_back("key up " + std::to_string(key));
    return result::kOk;
  }
  // The four stylus hooks share Point, which writes the log's only lines with a comma. A test
  // below picks out the stylus lines by that comma, so other hooks must not log one.
  HRESULT HandleStylusDown(int32_t x, int32_t y) override { return Point("down", x, y); }
  HRESULT HandleStylusUp(int32_t x, int32_t y) override { return Point("up", x, y); }
  HRESULT HandleStylusDoubleClick(int32_t x, int32_t y) override { return Point("double", x, y); }
  HRESULT HandleStylusMove(int32_t x, int32_t y) override { return Point("move", x, y); }
  HRESULT HandleCharacter(wchar_t character) override {
    log.push_back("char " + std::to_string(static_cast<int>(character)));
    return result::kOk;
  }

  // The frame steps to the loop's end, from outside a frame.
  HRESULT Step() { return StepFrame(); }

  // What IsSettled answers: settled, with something due at dueAt when hasDue; once that is due,
  // unsettled for the one answer that brings the frame it was due for.
  bool settled = false;
  bool hasDue = false;
  uint32_t dueAt = 0;
  int settledSteps = 0;
  bool IsSettled(WakeTime& wake) override {
    // The unsigned difference stays right when the tick count wraps. With dueAt 1700, a time of
    // 1700 gives 0 and is due, while 1000 gives 4294966596, above the half range, and is not.
    if (hasDue && wake.Now() - dueAt < 0x80000000u) {
      // Cleared before answering, so the due time brings one unsettled answer and the next call
      // falls back to settled.
      hasDue = false;
      return false;
    }
    if (!settled) {
      return false;
    }
    // Hands the due time to the loop, which can then end its wait there instead of at its longest
    // wait.
    if (hasDue) {
      wake.At(dueAt);
    }
    return true;
  }
  void WhileSettled(WakeTime&) override { ++settledSteps; }

 private:
  HRESULT Point(const char* what, int32_t x, int32_t y) {
    log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    return result::kOk;
  }
};

class GapiApplicationTest : public testing::Test {
 protected:
  explicit GapiApplicationTest(host::HeadlessConfig deviceConfig = {}) : device_(deviceConfig), scope_(device_) {}

  ApplicationConfig Config() const { return StandardApplicationConfig(&g_instanceTag, L"Tessarock", 102); }

  std::vector<std::string> Filtered(const ProbeApp& app, const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : app.log) {
      // rfind with position 0 can match only at the start, so this is a starts-with test. The
      // lines keep their log order.
      if (line.rfind(prefix, 0) == 0) {
        out.push_back(line);
      }
    }
    return out;
  }

  // device_ must be declared before scope_: the scope is built from it and has to be destroyed
  // first.
  host::HeadlessHost device_;
  host::ScopedHost scope_;
};

TEST_F(GapiApplicationTest, StandardConfigTakesTheScreenSizeAndTheDevicesOwnOrientation) {
  // The size is set before Config() is called, because the configuration takes the screen size at
  // that moment.
  device_.SetScreenSize(176, 220);
  const ApplicationConfig config = Config();
  EXPECT_EQ(config.width, 176);
  EXPECT_EQ(config.height, 220);
  EXPECT_EQ(config.displayMode, 1u);
  EXPECT_EQ(config.framesPerSecond, 0u);
  EXPECT_EQ(config.iconResource, 102u);
}

TEST_F(GapiApplicationTest, ARunStartsInOrderAndEndsCleanlyWhenTheWindowIsClosed) {
  ProbeApp app(Config());
  bool sawWindow = false;
  app.script = [&](ProbeApp&, int frame) {
    // Taken inside the run, as the window, screen and keys are expected to be gone once Execute
    // returns. Each frame overwrites it, so the value checked is frame 3's, read just before the
    // close.
    sawWindow = device_.MainWindow() != 0 && device_.FullScreen() && device_.ScreenOpen() && device_.KeysHeld();
    if (frame == 3) {
      device_.Close();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);

  EXPECT_TRUE(sawWindow);
  EXPECT_EQ(app.renderFlags.size(), 3u);
  // The frame that closes the window is still presented, so presented and rendered frames agree.
  EXPECT_EQ(device_.FramesPresented(), 3u);
  const std::vector<std::string> expected = {"startup", "memory surfaces", "display surfaces", "shutdown"};
  EXPECT_EQ(app.log, expected);
  EXPECT_EQ(device_.MainWindow(), 0u);
  EXPECT_FALSE(device_.ScreenOpen());
  EXPECT_FALSE(device_.KeysHeld());
  EXPECT_FALSE(device_.FullScreen());
  EXPECT_TRUE(device_.MessageBoxes().empty());
}

TEST_F(GapiApplicationTest, FailuresBeforeTheWindowReturnWithoutWindowOrBox) {
  // Each row takes away one thing a start needs, and the flags say what is left in place.
  struct Case {
    const char* name;
    bool title;
    bool instance;
    bool host;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"no title", false, true, true, L"Invalid configuration."},
      {"no instance", true, false, true, L"Invalid configuration."},
      {"no device", true, true, false, L"Out of memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built while the device is still installed, since the standard configuration reads the screen
    // size from it.
    ApplicationConfig config = Config();
    config.title = c.title ? config.title : nullptr;
    config.instance = c.instance ? config.instance : nullptr;
    // Installing null leaves the program without a host and returns the one that was there. It is
    // put back below, after the inner block has destroyed the application.
    host::Host* previous = c.host ? nullptr : host::InstallHost(nullptr);
    {
      ProbeApp app(config);
      EXPECT_EQ(app.Execute(), result::kFail);
      EXPECT_STREQ(app.ErrorText(), c.text);
      EXPECT_TRUE(app.renderFlags.empty());
    }
    if (!c.host) {
      host::InstallHost(previous);
    }
    EXPECT_EQ(device_.MainWindow(), 0u);
    EXPECT_TRUE(device_.MessageBoxes().empty());
  }
}

TEST_F(GapiApplicationTest, ASecondStartBringsTheFirstToTheFrontAndEndsWithZero) {
  ProbeApp first(Config());
  // These start as the opposite of what is expected, so the test fails if the script never reaches
  // the second start.
  HRESULT secondResult = result::kFail;
  bool secondWindow = true;
  size_t secondFrames = 1;
  first.script = [&](ProbeApp& app, int frame) {
    if (frame == 2) {
      // The second application runs to its end inside the first one's frame 2, while the first
      // window is open. Its own device lets the test tell the two apart: no window appears here,
      // and the request for the front is counted on device_.
      host::HeadlessHost otherDevice;
      host::ScopedHost otherScope(otherDevice);
      ProbeApp second(Config());
      secondResult = second.Execute();
      secondWindow = otherDevice.MainWindow() != 0;
      secondFrames = second.renderFlags.size();
      app.RequestQuit();
    }
  };
  EXPECT_EQ(first.Execute(), result::kOk);
  EXPECT_EQ(secondResult, result::kOk);
  EXPECT_FALSE(secondWindow);
  EXPECT_EQ(secondFrames, 0u);
  EXPECT_EQ(device_.ForegroundRequests(), 1u);
}

TEST_F(GapiApplicationTest, KeyMessagesDropRepeatsAndTheDownOfF21) {
  // The input is posted before Execute, so it is waiting when the loop starts. The second argument
  // marks a repeat, as from a key held down.
  device_.KeyDown(host::vk::kUp);
  device_.KeyDown(host::vk::kUp, true);
  device_.KeyDown(host::vk::kUp, true);
  device_.KeyUp(host::vk::kUp);
  device_.KeyDown(host::vk::kF21);
  device_.KeyUp(host::vk::kF21);
  ProbeApp app(Config());
  app.script = [](ProbeApp& a, int) { a.RequestQuit(); };
  EXPECT_EQ(app.Execute(), result::kOk);
  // 38 is the up key, whose two repeats leave no line. 132 is F21, of which the release alone is
  // passed on.
  const std::vector<std::string> expected = {"key down 38", "key up 38", "key up 132"};
  EXPECT_EQ(Filtered(app, "key"), expected);
}

TEST_F(GapiApplicationTest, TypedCharactersReachTheirHookInOrderWithTheKeys) {
  device_.KeyDown(host::vk::kReturn);
  device_.KeyUp(host::vk::kReturn);
  device_.PostMessage(0, host::kMsgChar, L'\r', 1);  // queued for the window until it exists
  device_.PostMessage(0, host::kMsgChar, L'q', 1);
  ProbeApp app(Config());
  app.script = [](ProbeApp& a, int) { a.RequestQuit(); };
  EXPECT_EQ(app.Execute(), result::kOk);
  // Keys and characters are gathered apart, so the comparison covers the order within each kind
  // and not how the two interleave.
  std::vector<std::string> got = Filtered(app, "key");
  for (const std::string& c : Filtered(app, "char")) {
    got.push_back(c);
  }
  const std::vector<std::string> expected = {"key down 13", "key up 13", "char 13", "char 113"};
  EXPECT_EQ(got, expected);
}

class GapiApplicationScreenshotTest : public GapiApplicationTest {
 protected:
  // The folder has to exist and be named in the configuration before the base class builds its
  // device. Both helpers are static because they run before this object's own part is constructed.
  GapiApplicationScreenshotTest() : GapiApplicationTest(WithPictures(Pictures())) {}
  ~GapiApplicationScreenshotTest() override {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(Pictures(), ignored);
  }
  // A folder of this test's own: the tests of a run share TempDir() and may run at once.
  static std::string Pictures() {
    return testing::TempDir() + "/tessarock-pictures-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  static host::HeadlessConfig WithPictures(const std::string& folder) {
    std::filesystem::create_directories(folder);
    host::HeadlessConfig config;
    config.width = 176;
    config.height = 220;
    config.screenshotFolder = folder;
    return config;
  }
};

TEST_F(GapiApplicationScreenshotTest, F12KeepsTheDisplayAsShownAtItsOwnSizeAndReachesNoHook) {
  const std::string path = Pictures() + "/screenshot-1.png";
  std::remove(path.c_str());
  ProbeApp app(Config());
  app.script = [this](ProbeApp& a, int frame) {
    if (frame == 1) {
      // Frame 1 is red and the key goes down during it; frame 2 is blue. A picture taken one frame
      // late would therefore show in the pixel check.
      a.Display()->GetBackBuffer()->Fill(nullptr, 0x0000FF);  // red
      device_.KeyDown(host::vk::kScreenshot);
      device_.KeyUp(host::vk::kScreenshot);
    } else {
      a.Display()->GetBackBuffer()->Fill(nullptr, 0xFF0000);  // blue: drawn after the picture was taken
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(Filtered(app, "key down"), std::vector<std::string>{});
  std::vector<uint8_t> png;
  std::ifstream in(path, std::ios::binary);
  png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 24u) << path;
  kit::DecodedImage image;
  ASSERT_EQ(kit::DecodeImage(png.data(), png.size(), image), result::kOk);
  EXPECT_EQ(image.width, 176);
  EXPECT_EQ(image.height, 220);
  // The mask drops the top byte. What is left has red in its low byte, the same order as the fill
  // colour.
  EXPECT_EQ(image.pixels[0] & 0xFFFFFFu, 0x0000FFu) << "the frame shown when F12 went down";
  const std::vector<std::wstring> told = {L"screenshot saved as " + std::wstring(path.begin(), path.end())};
  EXPECT_EQ(device_.Notices(), told) << "the player is told where it went";
  std::remove(path.c_str());
}

TEST_F(GapiApplicationScreenshotTest, F12NeverFollowsALinkPlantedUnderThePictureNameButTakesTheNext) {
  const std::string planted = Pictures() + "/screenshot-1.png";
  const std::string target = Pictures() + "/where-the-planted-link-points";
  const std::string next = Pictures() + "/screenshot-2.png";
  // Clears what an earlier run may have left: symlink() fails if its name exists, and the checks
  // need the target and the second name to be absent at the start.
  for (const std::string& p : {planted, target, next}) {
    std::remove(p.c_str());
  }
  // The link dangles, as its target was just removed. Opening it for writing in the ordinary way
  // would create the target, which is what the access() check looks for.
  ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
  ProbeApp app(Config());
  app.script = [this](ProbeApp& a, int frame) {
    if (frame == 1) {
      device_.KeyDown(host::vk::kScreenshot);
      device_.KeyUp(host::vk::kScreenshot);
    } else {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(access(target.c_str(), F_OK), -1) << "the picture was written where the link points";
  EXPECT_EQ(access(next.c_str(), F_OK), 0);
  const std::vector<std::wstring> told = {L"screenshot saved as " + std::wstring(next.begin(), next.end())};
  EXPECT_EQ(device_.Notices(), told);
  for (const std::string& p : {planted, next}) {
    std::remove(p.c_str());
  }
}

TEST_F(GapiApplicationTest, StylusMovesAreDroppedWhileInactiveButDownAndUpAlwaysArrive) {
  ApplicationConfig config = Config();
  config.doubleClicks = 1;
  ProbeApp app(config);
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 1) {
      // Packed into 16 bits, -5 and -7 become 0xFFFB and 0xFFF9. Without sign extension the hook
      // would log 65531 and 65529.
      device_.StylusDown(-5, -7);  // points carry signed 16-bit coordinates
      device_.StylusMove(3, 4);
      device_.StylusUp(3, 4);
      // Posted by hand to the window, so it has to come from inside the run, when MainWindow() has
      // a handle.
      device_.PostMessage(device_.MainWindow(), host::kMsgStylusDoubleClick, 1, host::PackPoint(9, 9));
      device_.Activate(false);
    } else if (frame == 3) {  // frame 2 still runs before the suspension is handled
      a.RequestQuit();
    }
  };
  int idleSteps = 0;
  // Runs when the loop waits, which here means while suspended. Only the first wait sends
  // anything, and its last call activates the window again so that the run can go on to frame 3.
  device_.SetIdleHook([&](host::HeadlessHost& d) {
    if (++idleSteps == 1) {
      d.StylusMove(5, 6);
      d.StylusDown(7, 8);
      d.StylusUp(7, 8);
      d.Activate(true);
    }
  });
  EXPECT_EQ(app.Execute(), result::kOk);
  // The move to 5,6 is missing because it came while inactive; the down and up at 7,8 came in the
  // same state and are kept.
  const std::vector<std::string> expected = {"down -5,-7", "move 3,4", "up 3,4", "double 9,9", "down 7,8", "up 7,8"};
  std::vector<std::string> points;
  for (const std::string& line : app.log) {
    if (line.find(',') != std::string::npos) {
      points.push_back(line);
    }
  }
  EXPECT_EQ(points, expected);
}

TEST_F(GapiApplicationTest, SeveralDeactivationsSuspendOnceAndActivationResumes) {
  ProbeApp app(Config());
  bool minimisedWhileIdle = false;
  bool keysHeldWhileIdle = true;
  uint32_t idleStart = 0;
  uint32_t idleTicks = 0;
  int idleSteps = 0;
  // Together with the one in the idle hook this makes four deactivations, two of them in one
  // frame, for a single suspend and a single resume.
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 1) {
      device_.Activate(false);
      device_.Activate(false);
    } else if (frame == 2) {
      a.Timer()->Start(24);  // the game's own rate, which a resume keeps
      device_.Activate(false);
    } else if (frame == 5) {
      a.RequestQuit();
    }
  };
  device_.SetIdleHook([&](host::HeadlessHost& d) {
    ++idleSteps;
    if (idleSteps == 1) {
      minimisedWhileIdle = d.WindowMinimised() && !d.FullScreen();
      keysHeldWhileIdle = d.KeysHeld();
      idleStart = d.TickCount();
      d.Activate(false);  // a further deactivation while suspended
    } else if (idleSteps == 3) {
      // The message posted in step 1 wakes the loop at once and step 2 posts nothing, so the time
      // from step 1 to step 3 is one full wait.
      idleTicks = d.TickCount() - idleStart;
      d.Activate(true);
    }
  });
  EXPECT_EQ(app.Execute(), result::kOk);

  EXPECT_EQ(app.suspends, 1);
  EXPECT_EQ(app.resumes, 1);
  EXPECT_TRUE(minimisedWhileIdle);
  EXPECT_FALSE(keysHeldWhileIdle);
  EXPECT_EQ(idleTicks, 250u);  // one idle wait with nothing to wake it lasts its whole 250 ms
  EXPECT_EQ(app.Timer()->FramesPerSecond(), 24u);
  // Frames 1 and 2 before the suspension, then the second frame after the resume says so.
  ASSERT_EQ(app.renderFlags.size(), 5u);
  EXPECT_EQ(app.renderFlags[2] & FrameResumed, 0u);
  EXPECT_EQ(app.renderFlags[3] & FrameResumed, static_cast<uint32_t>(FrameResumed));
  EXPECT_EQ(app.renderFlags[4] & FrameResumed, 0u);
}

// The probe draws the same picture every frame, so once it is settled two frames find it still and
// the loop waits; whatever wakes it brings two frames (one drawn, one that finds it still again).
TEST_F(GapiApplicationTest, ASettledPictureDrawsNoFrameUntilAKeyATapAMessageOrItsDueTime) {
  ProbeApp app(Config());
  app.settled = true;
  struct Wake {
    const char* what;
    std::function<void()> post;
  };
  const std::vector<Wake> wakes = {
      {"a key", [&] { device_.KeyUp(host::vk::kReturn); }},
      {"a tap", [&] { device_.StylusUp(5, 5); }},
      {"a posted message",
       [&] {
         // A message without a hook of its own: it leaves no line in the log, so the new frames
         // are the sign that it woke the loop.
         device_.PostMessage(device_.MainWindow(), host::kMsgUser + 7, 0, 0);
         app.hasDue = true;  // for the wait after this one, which nothing else ends
         // 700 ms is shorter than the one-second wait tested below, so the tick check can tell the
         // due time from the longest wait.
         app.dueAt = device_.TickCount() + 700;
       }},
  };
  std::vector<size_t> framesAtWait;
  std::vector<uint64_t> presentedAtWait;
  std::vector<uint32_t> ticksAtWait;
  device_.SetIdleHook([&](host::HeadlessHost& d) {
    // The index of this wait. Waits 0 to 2 post the three wakes, wait 3 posts nothing so that the
    // due time must end it, and wait 4 closes the window.
    const size_t wait = framesAtWait.size();
    framesAtWait.push_back(app.renderFlags.size());
    presentedAtWait.push_back(d.FramesPresented());
    ticksAtWait.push_back(d.TickCount());
    if (wait < wakes.size()) {
      wakes[wait].post();
    } else if (wait > wakes.size()) {
      d.Close();
    }
  });
  EXPECT_EQ(app.Execute(), result::kOk);

  // Three wakes, the due time and the closing wait make five. The frame counts at them run 2, 4,
  // 6, 8, 10.
  ASSERT_EQ(framesAtWait.size(), wakes.size() + 2);
  EXPECT_EQ(framesAtWait[0], 2u) << "the second frame finds the picture still";
  for (size_t i = 1; i < framesAtWait.size(); ++i) {
    SCOPED_TRACE(i <= wakes.size() ? wakes[i - 1].what : "the due time");
    EXPECT_EQ(framesAtWait[i], framesAtWait[i - 1] + 2);
    EXPECT_EQ(presentedAtWait[i], presentedAtWait[i - 1] + 2) << "nothing is flipped while waiting";
  }
  EXPECT_EQ(ticksAtWait[1], ticksAtWait[0]) << "input wakes the loop at once";
  // Subtracts the tick of wait 3 from that of wait 4, the span in which nothing but the due time
  // could wake the loop.
  EXPECT_EQ(ticksAtWait.back() - ticksAtWait[wakes.size()], 700u) << "the due time, not the longest wait";
  // WhileSettled is expected once for each wait.
  EXPECT_EQ(app.settledSteps, static_cast<int>(framesAtWait.size()));
  EXPECT_EQ(Filtered(app, "key up").size(), 1u);
  EXPECT_EQ(Filtered(app, "up 5,5").size(), 1u);
}

// Nothing due and nothing posted: the settled loop still looks again once a second.
TEST_F(GapiApplicationTest, ASettledWaitWithNothingDueLastsASecond) {
  ProbeApp app(Config());
  app.settled = true;
  std::vector<uint32_t> ticks;
  device_.SetIdleHook([&](host::HeadlessHost& d) {
    ticks.push_back(d.TickCount());
    // Three waits give two full intervals to measure; the third closes the window so that the run
    // ends.
    if (ticks.size() == 3) {
      d.Close();
    }
  });
  EXPECT_EQ(app.Execute(), result::kOk);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[1] - ticks[0], 1000u);
  EXPECT_EQ(ticks[2] - ticks[1], 1000u);
  EXPECT_EQ(app.renderFlags.size(), 2u) << "waking on its own changes nothing, so nothing is drawn";
}

TEST_F(GapiApplicationTest, KeepForegroundTakesTheFrontBackInsteadOfSuspending) {
  ApplicationConfig config = Config();
  config.keepForeground = 1;
  ProbeApp app(config);
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 1) {
      // Frame 2 does the quitting, so the run reaches it only if the loop goes on after losing the
      // front.
      device_.Activate(false);
    } else {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(app.suspends, 0);
  EXPECT_EQ(device_.ForegroundRequests(), 1u);
}

TEST_F(GapiApplicationTest, LostSurfacesAreRestoredOnceAndTheNextFrameIsTold) {
  ProbeApp app(Config());
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 2) {
      device_.LoseSurfaces();
    } else if (frame == 4) {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  // One creation at the start and one after the loss. The memory surfaces stay at one, unlike
  // after a change of display mode, which rebuilds both kinds.
  EXPECT_EQ(app.displaySurfaces, 2);
  EXPECT_EQ(app.memorySurfaces, 1);
  ASSERT_EQ(app.renderFlags.size(), 4u);
  EXPECT_EQ(app.renderFlags[1] & FrameSurfacesRestored, 0u);
  // Index 2 is frame 3, the first one rendered after the loss in frame 2; the flag is gone again
  // in frame 4.
  EXPECT_EQ(app.renderFlags[2] & FrameSurfacesRestored, static_cast<uint32_t>(FrameSurfacesRestored));
  EXPECT_EQ(app.renderFlags[3] & FrameSurfacesRestored, 0u);
}

TEST_F(GapiApplicationTest, SkippedFramesAreFlippedButNotRendered) {
  ProbeApp app(Config());
  // Starts as success, so the expected failure must come from the call itself.
  HRESULT zero = result::kOk;
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 1) {
      zero = a.SkipFrames(0);
      EXPECT_EQ(a.SkipFrames(2), result::kOk);
    } else {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(zero, result::kFail);
  EXPECT_EQ(app.renderFlags.size(), 2u);
  // Two rendered frames and the two skipped between them.
  EXPECT_EQ(device_.FramesPresented(), 4u);
}

TEST_F(GapiApplicationTest, AMissedTimerSlotMarksTheNextFrameLate) {
  ApplicationConfig config = Config();
  config.framesPerSecond = 10;
  ProbeApp app(config);
  uint32_t firstFrameTick = 0;
  uint32_t secondFrameTick = 0;
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 1) {
      firstFrameTick = device_.TickCount();
    } else if (frame == 2) {
      secondFrameTick = device_.TickCount();
      // At 10 frames a second a slot lasts 100 ms, so 150 ms runs past the next one. Frame 3 is
      // marked late, and frame 4 is on time again.
      device_.AdvanceTime(150);  // this frame overruns its 100 ms slot
    } else if (frame == 4) {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(secondFrameTick - firstFrameTick, 100u);
  ASSERT_EQ(app.renderFlags.size(), 4u);
  EXPECT_EQ(app.renderFlags[1] & FrameLate, 0u);
  EXPECT_EQ(app.renderFlags[2] & FrameLate, static_cast<uint32_t>(FrameLate));
  EXPECT_EQ(app.renderFlags[3] & FrameLate, 0u);
}

TEST_F(GapiApplicationTest, AFrameRateLockHoldsOnlyWhenAskedForAndTheDisplayIsFixed) {
  // The lock needs both the flag and the fixed-rate display. The first row has both and ends at
  // rate 0; the other two lack one each and take the new rate.
  struct Case {
    uint32_t flags;
    uint32_t capabilities;
    uint32_t expectedRate;
  };
  const Case cases[] = {
      {kDisplayFlagCheckFrameRate, kDisplayCapsFixedRate, 0},
      {kDisplayFlagCheckFrameRate, 0, 24},
      {0, kDisplayCapsFixedRate, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " capabilities " << c.capabilities);
    host::HeadlessConfig deviceConfig;
    deviceConfig.displayCapabilities = c.capabilities;
    host::HeadlessHost device(deviceConfig);
    // Replaces the fixture's device for this pass, so Config() and the application below use the
    // one with the row's capabilities.
    host::ScopedHost scope(device);
    ApplicationConfig config = Config();
    config.displayFlags = c.flags;
    config.framesPerSecond = 30;
    ProbeApp app(config);
    app.script = [&](ProbeApp& a, int) {
      // Success is expected in the locked row too, so a caller learns the rate in force from the
      // configuration or the timer and not from the result.
      EXPECT_EQ(a.ChangeFrameRate(24), result::kOk);
      a.RequestQuit();
    };
    EXPECT_EQ(app.Execute(), result::kOk);
    EXPECT_EQ(app.Config().framesPerSecond, c.expectedRate);
    EXPECT_EQ(app.Timer()->FramesPerSecond(), c.expectedRate);
  }
}

TEST_F(GapiApplicationTest, ADisplayModeChangeRebuildsTheSurfaces) {
  ProbeApp app(Config());
  app.script = [&](ProbeApp& a, int frame) {
    if (frame == 1) {
      // Mode 1 is the one the standard configuration already uses, so asking for the current mode
      // also rebuilds both kinds of surface.
      a.RequestDisplayMode(1);
    } else {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(app.memorySurfaces, 2);
  EXPECT_EQ(app.displaySurfaces, 2);
  EXPECT_TRUE(device_.MessageBoxes().empty());
}

TEST_F(GapiApplicationTest, RecordErrorBuildsItsTexts) {
  ProbeApp app(Config());
  // The rows show how a text is chosen. No text gives a fixed one and a failure; two display codes
  // replace the caller's text; any other nonzero code is added as hexadecimal; a zero code leaves
  // the text alone.
  struct Case {
    const wchar_t* text;
    HRESULT code;
    HRESULT result;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {nullptr, 0, result::kFail, L"Invalid error code description."},
      {L"Could not open display.", result::kKitNo16BitDisplay, result::kOk,
       L"This application requires a 16-bit Pocket PC or Smartphone."},
      {L"Could not open display.", result::kKitMissingDisplayDriver, result::kOk,
       L"Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this device."},
      {L"Could not change display mode.", result::kInvalidArgument, result::kOk,
       L"Could not change display mode.\nError code=0x80070057."},
      {L"Out of memory.", 0, result::kOk, L"Out of memory."},
  };
  for (const Case& c : cases) {
    // The application is not run here. Recording an error stores its text without showing a box,
    // as the last check confirms.
    EXPECT_EQ(app.RecordError(c.text, c.code), c.result);
    EXPECT_STREQ(app.ErrorText(), c.expected);
  }
  // A text longer than the record is cut, never overrun.
  const std::wstring longText(400, L'a');
  EXPECT_EQ(app.RecordError(longText.c_str(), result::kFail), result::kOk);
  // The cut text fills the whole record but for its terminator, so nothing of the error code
  // shows. The 400 characters must stay at least this long for the check to hold.
  EXPECT_EQ(std::wstring(app.ErrorText()), std::wstring(kFrameworkTextLength - 1, L'a'));
  EXPECT_TRUE(device_.MessageBoxes().empty());
}

TEST_F(GapiApplicationTest, AFailedFrameStepEndsTheRunWithZeroAndShowsTheBox) {
  ProbeApp app(Config());
  app.script = [](ProbeApp& a, int frame) {
    if (frame == 2) {
      // The text is recorded before the frame fails, so the box at the end has something to show.
      // The zero code keeps the error code line out of it.
      a.RecordError(L"The frame failed.", 0);
      a.renderResult = result::kFail;
    }
  };
  // A run that had already started ends with zero even when a frame fails. The failure shows in
  // the box, and the shutdown hook still runs once.
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(app.renderFlags.size(), 2u);
  EXPECT_EQ(app.shutdowns, 1);
  ASSERT_EQ(device_.MessageBoxes().size(), 1u);
  EXPECT_EQ(device_.MessageBoxes()[0], L"Error: The frame failed.");
  EXPECT_EQ(device_.MainWindow(), 0u);
}

TEST_F(GapiApplicationTest, AnUnknownDisplayModeEndsTheRunWithItsBox) {
  ProbeApp app(Config());
  // An unknown mode is not refused at the request but ends the run after this frame, with no
  // second one rendered.
  app.script = [](ProbeApp& a, int) { a.RequestDisplayMode(7); };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(app.renderFlags.size(), 1u);
  ASSERT_EQ(device_.MessageBoxes().size(), 1u);
  EXPECT_EQ(device_.MessageBoxes()[0], L"Error: Could not change display mode.\nError code=0x80070057.");
}

// A plain test without the fixture, because the failures are part of the device configuration and
// each row needs a device built for it.
TEST(GapiApplicationDeviceFailureTest, DisplayAndKeyFailuresShowTheBoxAndReturnTheKitResult) {
  struct Case {
    const char* name;
    HRESULT openScreen;
    bool keys;
    HRESULT expected;
    const wchar_t* box;
  };
  const Case cases[] = {
      {"no 16-bit display", result::kKitNo16BitDisplay, true, result::kKitNo16BitDisplay,
       L"Error: This application requires a 16-bit Pocket PC or Smartphone."},
      {"no display driver", result::kKitMissingDisplayDriver, true, result::kKitMissingDisplayDriver,
       L"Error: Missing or incorrect file: \"gx.dll\". Please copy this file to the \\windows folder on this device."},
      {"keys refused", 0, false, result::kFail, L"Error: Could not open input.\nError code=0x80004005."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::HeadlessConfig deviceConfig;
    deviceConfig.openScreenResult = c.openScreen;
    deviceConfig.keysOpen = c.keys;
    host::HeadlessHost device(deviceConfig);
    host::ScopedHost scope(device);
    ProbeApp app(StandardApplicationConfig(&g_instanceTag, L"Tessarock", 102));
    // Unlike a failed frame, a failed start returns its error code to the caller.
    EXPECT_EQ(app.Execute(), c.expected);
    EXPECT_TRUE(app.renderFlags.empty());
    EXPECT_TRUE(app.log.empty());  // no start-up hook ran
    ASSERT_EQ(device.MessageBoxes().size(), 1u);
    EXPECT_EQ(device.MessageBoxes()[0], c.box);
    EXPECT_EQ(device.MainWindow(), 0u);
    // In the last row the screen is allowed to open and the keys are what fail, so this also
    // expects the screen not to be left open.
    EXPECT_FALSE(device.ScreenOpen());
  }
}

TEST(GapiApplicationDesktopTest, TheDesktopDeviceStartsRendersAndFlips) {
  // SDL's stand-ins for a screen and loudspeakers, unless the run asks for real ones.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The last argument, 0, leaves a value already in the environment alone. Both variables must be
  // set before SdlHost is built, since SDL reads them when it starts its drivers.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  host::DeviceOptions options;
  options.width = 176;
  options.height = 220;
  host::SdlHost device(options);
  // A machine without a usable video driver skips the test instead of failing it.
  if (!device.HasDisplay()) {
    GTEST_SKIP() << "SDL has no video driver here";
  }
  host::ScopedHost scope(device);
  ProbeApp app(StandardApplicationConfig(&g_instanceTag, L"Tessarock desktop probe", 102));
  app.script = [](ProbeApp& a, int frame) {
    a.Display()->GetBackBuffer()->Fill(nullptr, 0x0000FF);
    // Quitting in frame 3 rather than frame 1 takes the desktop device through several fills and
    // flips of the back buffer.
    if (frame == 3) {
      a.RequestQuit();
    }
  };
  EXPECT_EQ(app.Execute(), result::kOk);
  EXPECT_EQ(app.renderFlags.size(), 3u);
  EXPECT_EQ(app.displaySurfaces, 1);
  EXPECT_EQ(app.shutdowns, 1);
  EXPECT_STREQ(app.ErrorText(), L"");
}

}  // namespace
