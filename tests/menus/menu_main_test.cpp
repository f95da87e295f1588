// Tests of the main menu's layout on every profile, with and without a suspended game, and its
// relayout when the device is turned.
#include "menus/menu_main.h"

#include <gtest/gtest.h>

#include "tests/menus/menu_fixture.h"

namespace {

class MenuMainTest : public MenuFixture {};

struct ColumnCase {
  int32_t width;
  int32_t height;
  bool saved;
  int32_t x;
  int32_t startY;
  int32_t step;  // 25 as designed; closer where CONTINUE and TODAY would reach past the bottom
};

TEST_F(MenuMainTest, TheColumnIsCentredClosesUpWithoutASuspendedGameAndFitsEveryScreen) {
  const ColumnCase cases[] = {
      {240, 320, false, 65, 80, 25},  {240, 320, true, 65, 80, 25},  {320, 320, false, 105, 80, 25},
      {320, 320, true, 105, 80, 25},  {240, 240, false, 65, 40, 25}, {240, 240, true, 65, 40, 24},
      {320, 240, false, 105, 40, 25}, {320, 240, true, 105, 40, 24}, {176, 220, false, 33, 40, 25},
      {176, 220, true, 33, 30, 23},
  };
  MenuMain& main = menus_->menuMain;
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.saved ? " saved" : ""));
    SetScreen(c.width, c.height);
    menus_->settings.gameSaved = c.saved;
    main.Layout();
    EXPECT_EQ(main.startButton.left, c.x);
    EXPECT_EQ(main.startButton.top, c.startY);
    // TODAY follows START, or CONTINUE; the rest follow TODAY.
    const int32_t todayY = c.startY + (c.saved ? 2 : 1) * c.step;
    EXPECT_EQ(main.todayButton.left, c.x);
    EXPECT_EQ(main.todayButton.top, todayY);
    EXPECT_EQ(main.soundEffectsSwitch.left, c.x);
    EXPECT_EQ(main.soundEffectsSwitch.top, todayY + c.step);
    EXPECT_EQ(main.musicSwitch.top, todayY + 2 * c.step);
    EXPECT_EQ(main.exitButton.top, todayY + 5 * c.step);
    EXPECT_LE(main.exitButton.top + 22, c.height - 4) << "the last item ends above the screen's bottom";
    if (c.saved) {
      EXPECT_EQ(main.continueButton.left, c.x);
      EXPECT_EQ(main.continueButton.top, c.startY + c.step);
    } else {
      EXPECT_EQ(main.continueButton.left, -5000);
      EXPECT_EQ(main.continueButton.top, 2000);
    }
  }
}

TEST_F(MenuMainTest, TheMoversStaggerTheItemsThreeFramesApart) {
  MenuMain& main = menus_->menuMain;
  const auto delays = [&main] {
    std::vector<int32_t> d;
    for (const ButtonMover& mover : main.movers) {
      d.push_back(mover.delay);
    }
    return d;
  };
  menus_->settings.gameSaved = false;
  main.ResetMovers();
  std::vector<int32_t> expected = {0, 0, 3, 6, 9, 12, 15, 18};
  EXPECT_EQ(delays(), expected);
  menus_->settings.gameSaved = true;
  main.ResetMovers();
  expected = {0, 3, 6, 9, 12, 15, 18, 21};
  EXPECT_EQ(delays(), expected);
}

TEST_F(MenuMainTest, TurningTheDeviceLoadsTheOtherBackgroundAndLaysTheColumnOutAgain) {
  MenuMain& main = menus_->menuMain;
  main.LoadResources();
  ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
  EXPECT_EQ(main.background.Width(), 240);
  EXPECT_EQ(main.startButton.width, 110) << "the artwork keeps the column 110 pixels wide";
  SetScreen(320, 240);
  Draw(main);
  EXPECT_EQ(main.background.Width(), 320);
  EXPECT_EQ(main.background.Height(), 240);
  EXPECT_EQ(main.startButton.left, 105);
  EXPECT_EQ(main.startButton.top, 40);
}

// The menu takes taps once every item has slid in; without a suspended game the unseen Continue
// button travels all the way to x -5000 and holds the menu back longest.
TEST_F(MenuMainTest, TheMenuTakesTapsOnceTheLastItemIsInPlace) {
  MenuMain& main = menus_->menuMain;
  struct Case {
    bool saved;
    int32_t fewest;
    int32_t most;
  };
  for (const Case c : {Case{false, 52, 58}, Case{true, 33, 38}}) {
    SCOPED_TRACE(c.saved ? "saved" : "not saved");
    menus_->settings.gameSaved = c.saved;
    main.LoadResources();
    ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
    menus_->current = nullptr;  // shown at once, entering, as the first screen of a run is
    main.SetInputEnabled(false);
    menus_->GoTo(&main);
    int32_t frames = 0;
    while (!main.inputEnabled && frames < 200) {
      menus_->OnFrame(target_.get(), 0);
      ++frames;
    }
    EXPECT_GE(frames, c.fewest);
    EXPECT_LE(frames, c.most);
  }
}

class SmartphoneMenuMainTest : public MenuFixture {
 protected:
  SmartphoneMenuMainTest() : MenuFixture(MenuDevice{176, 220, true}) {}
};

// A continued game that ends takes the Continue row away while the cursor may still rest on it.
TEST_F(SmartphoneMenuMainTest, TheCursorLeavesTheContinueRowOnceItIsHidden) {
  MenuMain& main = menus_->menuMain;
  menus_->settings.gameSaved = true;
  main.LoadResources();
  ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
  Click(InputDown);
  Draw(main);
  ASSERT_EQ(main.focusIndex, MenuMain::ItemContinue);
  ASSERT_EQ(main.continueButton.state, ButtonPressed);

  menus_->settings.gameSaved = false;
  main.SetActive(true);
  Draw(main);
  EXPECT_EQ(main.focusIndex, MenuMain::ItemStart);
  EXPECT_EQ(main.startButton.state, ButtonPressed) << "Start shows the cursor";
  EXPECT_NE(main.continueButton.state, ButtonPressed);
}

}  // namespace
