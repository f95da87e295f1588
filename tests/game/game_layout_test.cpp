// The play screen's places on every screen size: the field, the waiting line and the two buttons, and the cell a
// point falls in.
#include "game/game_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(GameLayoutTest, EverySizePlacesTheFieldTheWaitingLineAndTheButtons) {
  struct Case {
    int32_t width;
    int32_t height;
    ScreenRect field;
    int32_t waitingLineTop;
    ScreenRect mute;
    ScreenRect quit;
  };
  const Case cases[] = {
      {240, 320, {0, 0, 240, 240}, 247, {218, 276, 16, 16}, {218, 296, 16, 16}},
      // Beside the field, not over its last column: the screen's edge cuts the buttons' last one.
      {240, 240, {15, 0, 210, 210}, 218, {225, 0, 16, 16}, {225, 16, 16, 16}},
      {320, 240, {15, 0, 210, 210}, 217, {298, 196, 14, 14}, {298, 216, 14, 14}},
      // Under the waiting line, not on its last blocks.
      {176, 220, {5, 0, 165, 165}, 174, {154, 186, 16, 16}, {154, 204, 16, 16}},
      {320, 320, {0, 0, 240, 240}, 247, {298, 276, 16, 16}, {298, 296, 16, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const GameLayout places = MakeGameLayout(c.width, c.height, ProfileFor(c.width, c.height), false, LoadedSizes{});
    EXPECT_EQ(places.field, c.field);
    EXPECT_EQ(places.waitingLine.top, c.waitingLineTop);
    EXPECT_EQ(places.waitingLine.left, c.field.left);
    EXPECT_EQ(places.mute, c.mute);
    EXPECT_EQ(places.quit, c.quit);
    // A Pocket PC draws its buttons where the stylus finds them.
    EXPECT_EQ(places.muteDrawn, places.mute);
    EXPECT_EQ(places.quitDrawn, places.quit);
  }
}

TEST(GameLayoutTest, ASmartphoneDrawsItsButtonsOverTheSoftKeysAndTheQuestionSitsOnTheField) {
  const GameLayout places = MakeGameLayout(176, 220, ScreenProfile::k176x220, true, LoadedSizes{44, 16, 32});
  EXPECT_EQ(places.muteDrawn.left, 10);
  EXPECT_EQ(places.muteDrawn.top, 220 - 32 - 3);
  EXPECT_EQ(places.quitDrawn.left, 176 - 16 - 10);
  EXPECT_EQ(places.mute, (ScreenRect{154, 186, 16, 16})) << "the stylus still finds them in their rectangles";
  EXPECT_EQ(places.messageTop, (165 - 44) / 2);
  EXPECT_EQ(places.yes, (ScreenRect{88 - 55, places.messageTop + 28, 50, 24}));
  EXPECT_EQ(places.no, (ScreenRect{88 + 5, places.messageTop + 28, 50, 24}));
}

TEST(GameLayoutTest, APointsCellTruncatesTowardZeroAndEdgesAreOutsideARectangle) {
  const GameLayout places = MakeGameLayout(240, 240, ScreenProfile::k240x240, false, LoadedSizes{});
  EXPECT_EQ(places.CellAt(15, 0).column, 0);
  EXPECT_EQ(places.CellAt(10, 0).column, 0) << "just left of the field";
  EXPECT_EQ(places.CellAt(0, 0).column, -1);
  EXPECT_EQ(places.CellAt(224, 209).column, 14);
  EXPECT_EQ(places.CellAt(224, 209).row, 14);
  EXPECT_EQ(places.CellAt(225, 210).column, 15);
  const ScreenPoint centre = places.CellCentre(3, 4);
  EXPECT_EQ(places.CellAt(centre.x, centre.y).column, 3);
  EXPECT_EQ(places.CellAt(centre.x, centre.y).row, 4);
  EXPECT_FALSE(places.mute.Contains(225, 8)) << "its left edge";
  EXPECT_TRUE(places.mute.Contains(226, 8));
  EXPECT_FALSE(places.mute.Contains(230, 16)) << "the edge it shares with quit";
}

}  // namespace
