// The game on the headless device, as the desktop host sends its pictures: a screen where nothing
// moves is drawn twice (the second finds it still) and then waits, shown once however long it
// stands, and a moving one is drawn and shown in every frame.
#include <gtest/gtest.h>

#include "app/vask_app.h"
#include "sound/mikmod_player.h"
#include "tests/app/app_runner.h"

namespace {

using test_support::AppRunner;
using test_support::GameFolder;

TEST(PresentChangesTest, AStillScreenWaitsShownOnceAndAMovingOneIsShownEveryFrame) {
  GameFolder folder;
  AppRunner run(folder);
  MenuManager& menus = run.Menus();
  uint64_t shown = 0;
  uint64_t presented = 0;
  const auto mark = [&] {
    shown = run.Host().FramesShown();
    presented = run.Host().FramesPresented();
  };
  run.WaitForScreen("the intro", &menus.menuIntro, mark);
  run.WaitFrames("the intro waiting for a tap", 90);
  run.Then("the intro was shown once", [&] {
    EXPECT_LE(run.Host().FramesPresented() - presented, 2u);
    EXPECT_LE(run.Host().FramesShown() - shown, 1u);
    run.Host().Tap(120, 160);
    mark();
  });
  // The menu dissolves in over the intro: every blended frame differs from the one before (the
  // first, at opacity 0, is still the intro).
  const auto dissolving = [&] { return menus.transition == ScreenManager::Dissolving; };
  run.WaitFor(
      "the dissolve", [&] { return dissolving() && menus.opacity > 0; }, mark);
  run.WaitFor(
      "the dissolve's end", [&] { return !dissolving(); },
      [&] {
        EXPECT_GE(run.Host().FramesPresented() - presented, 9u);
        EXPECT_EQ(run.Host().FramesShown() - shown, run.Host().FramesPresented() - presented);
      });
  run.WaitForScreen("the main menu", &menus.menuMain, mark);
  run.WaitFrames("the settled menu", 90);
  run.Then("the settled menu was shown once", [&] {
    EXPECT_LE(run.Host().FramesPresented() - presented, 2u);
    EXPECT_LE(run.Host().FramesShown() - shown, 1u);
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// A tap on Down scrolls the help at once and shows the clicked look, which the screen then waits
// out: the frame that ends it is the first whose tick is past 300 ms after the click, as when every
// frame was drawn, and the idle look is on show afterwards.
TEST(PresentChangesTest, AClickedLookIsWaitedOutAndItsEndIsShown) {
  GameFolder folder;
  AppRunner run(folder);
  MenuManager& menus = run.Menus();
  MenuHelp& help = menus.menuHelp;
  std::vector<uint16_t> clickedLook;
  uint64_t presented = 0;
  run.WaitForScreen("the intro", &menus.menuIntro, [&] { run.Host().Tap(120, 160); });
  run.WaitForScreen("the main menu", &menus.menuMain, [&] { run.TapCentre(menus.menuMain.helpButton); });
  run.WaitForScreen("the help", &help, [&] { run.TapCentre(help.downButton); });
  run.WaitFor(
      "the clicked look, still", [&] { return help.downButton.state == ButtonClicked && run.App().InSettledWait(); },
      [&] {
        EXPECT_EQ(help.text.firstLine, 1);
        clickedLook = run.Host().LastFrame();
        presented = run.Host().FramesPresented();
      });
  run.WaitFor(
      "the look's end, still", [&] { return help.downButton.state == ButtonIdle && run.App().InSettledWait(); },
      [&] {
        EXPECT_GT(run.Host().TickCount() - help.downButton.clickTime, kClickShowMilliseconds);
        EXPECT_LE(run.Host().FramesPresented() - presented, 3u);
        EXPECT_NE(run.Host().LastFrame(), clickedLook) << "the idle look is shown";
      });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

// On the still main menu nothing is drawn, yet the music plays on: the loop wakes when the output
// has played a buffer (every 50 ms), tops it up and waits again, and the stream never runs dry.
TEST(PresentChangesTest, TheMusicKeepsItsBuffersFullWhileTheMenuStandsStill) {
  GameFolder folder;
  AppRunner run(folder);
  MenuManager& menus = run.Menus();
  host::HeadlessAudioStream& audio = run.Host().CapturedAudio();
  constexpr uint32_t kStill = 3000;
  uint32_t underruns = 0;
  uint64_t queued = 0;
  uint64_t presented = 0;
  int waits = 0;
  run.WaitForScreen("the intro", &menus.menuIntro, [&] { run.Host().Tap(120, 160); });
  run.WaitFor(
      "the still menu", [&] { return run.Settled(&menus.menuMain) && run.App().InSettledWait(); },
      [&] {
        ASSERT_TRUE(SoundPlayer().Mixing());
        underruns = audio.Underruns();
        queued = audio.TotalBytesQueued();
        presented = run.Host().FramesPresented();
        // From here on the waits run as long as the program asks: no frame's time stands in.
        run.Host().SetIdleHook([&waits](host::HeadlessHost&) { ++waits; });
        run.Host().PostAt(run.Host().TickCount() + kStill, host::kMsgSysCommand, host::kSysCommandClose, 0);
      });
  EXPECT_EQ(run.Execute(), 0);

  EXPECT_EQ(run.Host().FramesPresented(), presented);
  EXPECT_EQ(audio.Underruns(), underruns);
  const uint64_t secondBytes = uint64_t{host::AudioStream::kSampleRate} * host::AudioStream::kBytesPerFrame;
  EXPECT_GE(audio.TotalBytesQueued() - queued, secondBytes * kStill / 1000);
  EXPECT_GE(waits, 50);  // one wake a buffer of 50 ms, not a frame's
  EXPECT_LE(waits, 70);
}

}  // namespace
