// Tests of the high-score table: where its ten lines fall on each screen profile.
#include "menus/menu_high.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/menus/menu_fixture.h"

namespace {

class MenuHighTest : public MenuFixture {
 protected:
  MenuHighTest() { menus_->LoadFonts(); }

  struct InkRows {
    int32_t first = -1;
    int32_t last = -1;
  };

  std::vector<uint16_t> Frame() {
    Draw(menus_->menuHigh);
    const uint16_t* pixels = target_->Pixels();
    return std::vector<uint16_t>(pixels, pixels + target_->Pitch() * device_.ScreenHeight());
  }

  // The rows where the place numbers (right-aligned at x 35) change the picture.
  InkRows PlaceColumnRows() {
    const std::vector<uint16_t> withTable = Frame();
    std::unique_ptr<CGapiBitmapFont> font = std::move(menus_->menuFont);
    const std::vector<uint16_t> without = Frame();  // no font: the screen alone
    menus_->menuFont = std::move(font);
    InkRows rows;
    for (int32_t y = 0; y < device_.ScreenHeight(); ++y) {
      for (int32_t x = 0; x < 36; ++x) {
        const size_t at = static_cast<size_t>(y * target_->Pitch() + x);
        if (withTable[at] != without[at]) {
          rows.first = rows.first < 0 ? y : rows.first;
          rows.last = y;
          break;
        }
      }
    }
    return rows;
  }
};

TEST_F(MenuHighTest, TheTableStartsAndStepsByTheProfile) {
  ASSERT_TRUE(NoError()) << TheErrorState().errorLine1;
  const int32_t h = menus_->menuFont->GlyphHeight();
  // On 240 x 320 the table starts at y 40 with a step of h + 1: the ink of the digits within a
  // line follows from that, and the other profiles must place the same ink by their own start and step.
  const InkRows tall = PlaceColumnRows();
  ASSERT_GE(tall.first, 40);
  const int32_t inkTop = tall.first - 40;
  const int32_t inkBottom = tall.last - (40 + 9 * (h + 1));
  struct Case {
    int32_t width;
    int32_t height;
    int32_t startY;
    int32_t step;
  };
  for (const Case c :
       {Case{320, 240, 20, h - 3}, Case{240, 240, 20, h - 3}, Case{176, 220, 15, h - 5}, Case{320, 320, 40, h + 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    SetScreen(c.width, c.height);
    const InkRows rows = PlaceColumnRows();
    EXPECT_EQ(rows.first, c.startY + inkTop);
    EXPECT_EQ(rows.last, c.startY + 9 * c.step + inkBottom);
  }
  EXPECT_TRUE(NoError()) << TheErrorState().errorLine1;
}

}  // namespace
