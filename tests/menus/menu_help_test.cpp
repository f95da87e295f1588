// Tests of the help screen's Smartphone keys: scrolling, the brief light of Up and Down, and Back.
#include "menus/menu_help.h"

#include <gtest/gtest.h>

#include "tests/menus/menu_fixture.h"

namespace {

// Drives the help screen of a 240 x 240 Smartphone through key clicks, clock steps and redraws. A
// Draw follows each click before the scroll line, button states or current screen are read.
class MenuHelpTest : public MenuFixture {
 protected:
  MenuHelpTest() : MenuFixture(MenuDevice{240, 240, true}) { Draw(help()); }
  MenuHelp& help() { return menus_->menuHelp; }
};

TEST_F(MenuHelpTest, SmartphoneKeysScrollAndLightTheirButtonForJustOverATenthOfASecond) {
  MenuHelp& h = help();
  ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
  Click(InputDown);
  Draw(h);
  EXPECT_EQ(h.text.firstLine, 1);
  EXPECT_EQ(h.downButton.state, ButtonPressed);
  EXPECT_EQ(h.upButton.state, ButtonIdle);
  EXPECT_EQ(h.backButton.state, ButtonPressed) << "Back always shows its pressed look";
  // The limit is inclusive: after exactly kHighlightMilliseconds Down is still lit, and one
  // millisecond more puts it out.
  device_.AdvanceTime(MenuHelp::kHighlightMilliseconds);
  Draw(h);
  EXPECT_EQ(h.downButton.state, ButtonPressed);
  device_.AdvanceTime(1);
  Draw(h);
  EXPECT_EQ(h.downButton.state, ButtonIdle);

  Click(InputUp);
  Draw(h);
  EXPECT_EQ(h.text.firstLine, 0);
  EXPECT_EQ(h.upButton.state, ButtonPressed);
  EXPECT_EQ(h.downButton.state, ButtonIdle);
  Click(InputUp);
  Draw(h);
  EXPECT_EQ(h.text.firstLine, 0) << "Up at the first line does nothing";

  Click(InputAction2);
  Draw(h);
  EXPECT_EQ(menus_->current, &menus_->menuMain);
}

}  // namespace
