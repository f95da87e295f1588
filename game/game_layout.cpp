// GameLayout: the table of each screen profile's artwork and sizes, and the places computed from it for one screen.
#include "game/game_layout.h"

#include <cstddef>

#include "game/block.h"

namespace {

// Looks up a profile's constant table row and works out pixel rectangles from it for one screen
// size. MakeGameLayout places the field and waiting line first, because the buttons are then
// tested against both and moved off them. The result keeps a pointer to its row, from which CellAt
// and CellCentre take the cell size to turn pixels into cells and back. This constant fills two
// rows of the table, so a change to it reaches both profiles.
constexpr LayoutEntry kLargeLayout{.cellSize = 16,
                                   .fieldX = 0,
                                   .blockSheet = L"game\\blocks.png",
                                   .buttonWidth = 16,
                                   .buttonHeight = 16,
                                   .cursor = L"game\\cursor.png",
                                   .cursorSize = 20,
                                   .cursor2 = L"game\\cursorSP.png",
                                   .cursorSize2 = 18,
                                   .scorePanel = L"game\\panel_score.png",
                                   .messagePanel = L"game\\panel_message.png",
                                   .waitingLineGap = 7,
                                   .smallMessage = false,
                                   .scorePlace = ScorePlace::BottomInMenuFont,
                                   .cornerButtons = false};

// In the order of ScreenProfile.
constexpr LayoutEntry kLayouts[] = {
    // 240 x 320
    kLargeLayout,
    // 240 x 240
    {.cellSize = 14,
     .fieldX = 15,
     .blockSheet = L"game\\blocks14.png",
     .buttonWidth = 16,
     .buttonHeight = 16,
     .cursor = L"game\\cursor14.png",
     .cursorSize = 18,
     .cursor2 = L"game\\cursorSP14.png",
     .cursorSize2 = 16,
     .scorePanel = L"game\\panel_score240.png",
     .messagePanel = L"game\\panel_message.png",
     .waitingLineGap = 8,
     .smallMessage = false,
     .scorePlace = ScorePlace::TopLine,
     .cornerButtons = true},
    // 320 x 240
    {.cellSize = 14,
     .fieldX = 15,
     .blockSheet = L"game\\blocks14.png",
     .buttonWidth = 14,
     .buttonHeight = 14,
     .cursor = L"game\\cursor14.png",
     .cursorSize = 18,
     .cursor2 = L"game\\cursorSP14.png",
     .cursorSize2 = 16,
     .scorePanel = L"game\\panel_score.png",
     .messagePanel = L"game\\panel_message.png",
     .waitingLineGap = 7,
     .smallMessage = false,
     .scorePlace = ScorePlace::SidePanel,
     .cornerButtons = false},
    // 176 x 220
    {.cellSize = 11,
     .fieldX = 5,
     .blockSheet = L"game\\blocks11.png",
     .buttonWidth = 16,
     .buttonHeight = 16,
     .cursor = L"game\\cursor11.png",
     .cursorSize = 15,
     .cursor2 = L"game\\cursorSP11.png",
     .cursorSize2 = 13,
     .scorePanel = L"game\\panel_score_176x220.png",
     .messagePanel = L"game\\panel_message_small.png",
     .waitingLineGap = 9,
     .smallMessage = true,
     .scorePlace = ScorePlace::BottomInSmallFont,
     .cornerButtons = false},
    // 320 x 320
    kLargeLayout,
};

// Edges that only touch do not count: a button starting at x = 240 is clear of a field 240 wide
// starting at 0.
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// A button that would be drawn over the field or the waiting line stands beside them instead, on
// the nearer side; where that room is one pixel narrower than the button, the screen's edge cuts
// its outer column.
ScreenRect BesidePlay(ScreenRect button, const ScreenRect& field, const ScreenRect& waitingLine) {
  if (!Overlaps(button, field) && !Overlaps(button, waitingLine)) {
    return button;
  }
  const bool leftHalf = button.left + button.width / 2 < field.left + field.width / 2;
  // Only the left edge changes. At 240 x 240 the field spans 15 to 225, so a 16-pixel button at
  // 224 moves to 225 and ends at 241.
  button.left = leftHalf ? field.left - button.width : field.left + field.width;
  return button;
}

}  // namespace

// The profile is used as an index without a check, so a new profile needs its row at the same
// position. Rows are static, so a kept reference stays valid.
const LayoutEntry& LayoutEntryFor(ScreenProfile profile) { return kLayouts[static_cast<size_t>(profile)]; }

FieldCell GameLayout::CellAt(int32_t x, int32_t y) const {
  // Nothing is clamped to the field: with 16-pixel cells from 0, x = 250 gives column 15, one past
  // the last.
  return FieldCell{(x - field.left) / entry->cellSize, (y - field.top) / entry->cellSize};
}

ScreenPoint GameLayout::CellCentre(int32_t column, int32_t row) const {
  const int32_t cell = entry->cellSize;
  return ScreenPoint{field.left + column * cell + cell / 2, field.top + row * cell + cell / 2};
}

GameLayout MakeGameLayout(int32_t width, int32_t height, ScreenProfile profile, bool smartphone,
                          const LoadedSizes& sizes) {
  GameLayout places;
  places.screenWidth = width;
  places.screenHeight = height;
  const LayoutEntry& entry = LayoutEntryFor(profile);
  places.entry = &entry;
  const int32_t cell = entry.cellSize;
  // The field starts at y = 0, so this is both its height and its bottom edge.
  const int32_t fieldBottom = kFieldRows * cell;
  places.field = ScreenRect{entry.fieldX, 0, kFieldColumns * cell, fieldBottom};
  places.waitingLine =
      ScreenRect{entry.fieldX, places.field.top + fieldBottom + entry.waitingLineGap, kFieldColumns * cell, cell};

  const int32_t bw = entry.buttonWidth;
  const int32_t bh = entry.buttonHeight;
  if (entry.cornerButtons) {
    places.mute = ScreenRect{width - bw, 0, bw, bh};
    places.quit = ScreenRect{width - bw, bh, bw, bh};
  } else {
    places.mute = ScreenRect{width - 22, height - 44, bw, bh};
    places.quit = ScreenRect{width - 22, height - 24, bw, bh};
    const int32_t lineBottom = places.waitingLine.top + places.waitingLine.height;
    if (Overlaps(places.mute, places.waitingLine)) {
      // 176 x 220: the pair's upper button would sit on the waiting line's last blocks; both move
      // down between the line and the screen's bottom edge.
      places.mute.top = lineBottom + 1;
      // Here the line ends at 185, so mute takes 186 to 202 and quit 204 to 220. Left at 196, quit
      // would overlap the moved mute.
      places.quit.top = height - bh;
    }
  }
  // This has to follow the downward move: tested earlier, the 176 x 220 mute button would be
  // pushed sideways to 170 and lose 10 of its 16 columns.
  places.mute = BesidePlay(places.mute, places.field, places.waitingLine);
  places.quit = BesidePlay(places.quit, places.field, places.waitingLine);
  places.muteDrawn = places.mute;
  places.quitDrawn = places.quit;
  // Only the drawn places change here; mute and quit keep the rectangles found above.
  if (smartphone) {
    const int32_t top = height - sizes.quitPictureHeight - 3;
    places.muteDrawn = BesidePlay(ScreenRect{10, top, bw, bh}, places.field, places.waitingLine);
    places.quitDrawn =
        BesidePlay(ScreenRect{width - sizes.quitPictureWidth - 10, top, bw, bh}, places.field, places.waitingLine);
  }

  // Centred on the field's height, not the screen's: a panel 100 high over a 240-pixel field
  // starts at 70.
  places.messageTop = (fieldBottom - sizes.messagePanelHeight) / 2;
  const int32_t cx = width / 2;
  // The answers sit 5 pixels either side of the middle: at width 240, YES spans 65 to 115 and NO
  // 125 to 175.
  places.yes = ScreenRect{cx - 55, places.messageTop + 28, 50, 24};
  places.no = ScreenRect{cx + 5, places.messageTop + 28, 50, 24};
  return places;
}
