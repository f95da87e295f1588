// Tests of the screen-size check: the sizes it takes lay every screen out whole with the real
// artwork, and the sizes it refuses name the smallest that works.
#include "menus/screen_fit.h"

#include <gtest/gtest.h>

#include "tests/menus/menu_fixture.h"

namespace {

// Checks the size rule against the real layouts: for sizes that Fits accepts, each screen is laid
// out in turn and its lowest or widest parts are compared with the screen's edges and with the
// buttons below them. For refused sizes only the text from Problem is checked.
class ScreenFitTest : public MenuFixture {};

struct Size {
  int32_t width;
  int32_t height;
};

// The five handhelds, the least large size, and unlisted sizes on either side of the 320 rule.
TEST_F(ScreenFitTest, EverySizeItTakesHoldsEveryScreenWhole) {
  menus_->LoadFonts();
  for (const Size s : {Size{240, 320}, Size{240, 240}, Size{320, 240}, Size{176, 220}, Size{320, 320}, Size{240, 300},
                       Size{300, 320}, Size{333, 517}, Size{800, 600}}) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    ASSERT_TRUE(screen_fit::Fits(s.width, s.height));
    SetScreen(s.width, s.height);
    // A suspended game adds the Continue row, which makes the main menu's column its longest, so
    // EXIT is tested at its lowest.
    menus_->settings.gameSaved = true;
    MenuMain& main = menus_->menuMain;
    Draw(main);
    EXPECT_GE(main.startButton.left, 0);
    EXPECT_LE(main.startButton.right, s.width);
    EXPECT_LE(main.exitButton.bottom, s.height) << "EXIT under a Continue row";

    MenuHelp& help = menus_->menuHelp;
    // Clears the size noted by the previous screen's layout, so that this Draw lays its own screen
    // out for the current size.
    menus_->layoutSize = LayoutSize{};
    Draw(help);
    EXPECT_LE(help.text.bottom, help.upButton.top);
    EXPECT_LE(help.text.right, s.width);
    EXPECT_LE(help.backButton.bottom, s.height);

    MenuHigh& high = menus_->menuHigh;
    menus_->layoutSize = LayoutSize{};
    Draw(high);
    const int32_t fontHeight = menus_->menuFont->GlyphHeight();
    const screen_fit::TableLines lines = screen_fit::HighTableLines(s.width, s.height, fontHeight);
    // The tenth line starts nine steps below the first, and its glyphs reach one font height
    // further down.
    EXPECT_LE(lines.top + 9 * lines.step + fontHeight, high.backButton.top) << "the tenth line above BACK";
    EXPECT_LE(high.backButton.bottom, s.height);

    MenuEnterScore& entry = menus_->menuEnterScore;
    menus_->layoutSize = LayoutSize{};
    Draw(entry);
    const bool small = screen_fit::NameEntrySmall(s.width);
    const int32_t cellHeight = (small ? entry.smallFont.GlyphHeight() : fontHeight) + 1;
    EXPECT_LE(MenuEnterScore::kGridTop + 5 * cellHeight, entry.okButton.top) << "the typed name above OK";
    EXPECT_LE(9 * (small ? 10 : 20), s.width);
    EXPECT_LE(entry.okButton.bottom, s.height);

    GameScreen& game = menus_->gameScreen;
    game.Layout();
    EXPECT_LE(game.Places().field.left + game.Places().field.width, s.width);
    // The field needs one cell row more than kFieldRows, for the line waiting to enter.
    EXPECT_LE((kFieldRows + 1) * game.Core().CellHeight(), s.height) << "the field and its waiting line";
    EXPECT_TRUE(NoError()) << TheErrorState().errorLine1;
  }
}

TEST_F(ScreenFitTest, ASizeThatCannotHoldTheGameIsRefusedNamingTheSmallestThatWorks) {
  struct Case {
    Size asked;
    const char* smallest;
  };
  // The suggestion may enlarge either side: 176x208 only needs more height, but 176x300 needs more
  // width although it is taller than the accepted 176x220. 240x299 misses by a single row, since
  // 240x300 is accepted above.
  for (const Case& c : {Case{{176, 208}, "176x220"}, Case{{176, 300}, "240x300"}, Case{{200, 200}, "240x240"},
                        Case{{240, 299}, "240x300"}, Case{{400, 240}, "400x300"}, Case{{32, 32}, "176x220"}}) {
    SCOPED_TRACE(testing::Message() << c.asked.width << "x" << c.asked.height);
    const std::string problem = screen_fit::Problem(c.asked.width, c.asked.height);
    EXPECT_NE(problem.find("cannot hold the menus, the field and Help"), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::string("works is ") + c.smallest), std::string::npos) << problem;
  }
  // An empty text means the size is accepted, here one far larger than the listed handhelds.
  EXPECT_EQ(screen_fit::Problem(4096, 4096), "");
}

}  // namespace
