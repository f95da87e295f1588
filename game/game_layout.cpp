// GameLayout: the table of each screen profile's artwork and sizes, and the places computed from it for one screen.
#include "game/game_layout.h"

#include <cstddef>

#include "game/block.h"

namespace {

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

}  // namespace

const LayoutEntry& LayoutEntryFor(ScreenProfile profile) { return kLayouts[static_cast<size_t>(profile)]; }

FieldCell GameLayout::CellAt(int32_t x, int32_t y) const {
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
  }
  places.muteDrawn = places.mute;
  places.quitDrawn = places.quit;
  if (smartphone) {
    const int32_t top = height - sizes.quitPictureHeight - 3;
    places.muteDrawn = ScreenRect{10, top, bw, bh};
    places.quitDrawn = ScreenRect{width - sizes.quitPictureWidth - 10, top, bw, bh};
  }

  places.messageTop = (fieldBottom - sizes.messagePanelHeight) / 2;
  const int32_t cx = width / 2;
  places.yes = ScreenRect{cx - 55, places.messageTop + 28, 50, 24};
  places.no = ScreenRect{cx + 5, places.messageTop + 28, 50, 24};
  return places;
}
