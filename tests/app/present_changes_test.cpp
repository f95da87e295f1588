// The game on the headless device, as the desktop host sends its pictures: a screen where nothing
// moves is shown once however many frames it is presented, and a moving one in every frame.
#include <gtest/gtest.h>

#include "app/vask_app.h"
#include "tests/app/app_runner.h"

namespace {

using test_support::AppRunner;
using test_support::GameFolder;

TEST(PresentChangesTest, AStillScreenIsShownOnceAndAMovingOneEveryFrame) {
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
    EXPECT_GE(run.Host().FramesPresented() - presented, 90u);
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
    EXPECT_GE(run.Host().FramesPresented() - presented, 90u);
    EXPECT_LE(run.Host().FramesShown() - shown, 1u);
  });
  run.Close();
  EXPECT_EQ(run.Execute(), 0);
}

}  // namespace
