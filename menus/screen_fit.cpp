// The width and height rules of the menus, and the check that a screen size holds the game.
#include "menus/screen_fit.h"

#include <algorithm>
#include <array>

#include "platform/device_profile.h"

namespace screen_fit {
namespace {

// The artwork's sizes, as tools/artwork draws them (a test holds the two together).
constexpr int32_t kItemWidth = 110;  // every menu button and switch
constexpr int32_t kItemHeight = 22;  // one frame of it
constexpr int32_t kMenuFontHeight = 20;
constexpr int32_t kSmallFontHeight = 12;
// The menus' own spacing.
constexpr int32_t kRowStep = 25;
constexpr int32_t kTightRowStep = 23;  // one pixel between the items
constexpr int32_t kMenuItems = 8;
constexpr int32_t kMenuBottomMargin = 4;  // under the main menu's last item
constexpr int32_t kBottomMargin = 10;     // under Back, OK and backspace
constexpr int32_t kTableLines = 10;
constexpr int32_t kNameEntryTop = 40;
constexpr int32_t kNameEntryRows = 5;  // three rows of letters, a gap, the name
constexpr int32_t kNameEntryColumns = 9;
// The large field every size outside the four smaller handhelds plays on: 15 cells of 16 pixels
// and the waiting line under it, then the two score lines 44 pixels above the bottom.
constexpr int32_t kLargeFieldWidth = 15 * 16;
constexpr int32_t kLargeFieldHeight = 16 * 16;
constexpr int32_t kLargeScoreLines = 44;
constexpr int32_t kLargestSide = 4096;

bool MenusFit(int32_t width, int32_t height) {
  const int32_t bottomButtonTop = height - kItemHeight - kBottomMargin;
  // The main menu with a suspended game: every row.
  const MenuColumn column = MainMenuColumn(width, height, true);
  if (width < kItemWidth || column.top < 0 ||
      column.top + (kMenuItems - 1) * column.step + kItemHeight + kMenuBottomMargin > height) {
    return false;
  }
  const TableLines table = HighTableLines(width, height, kMenuFontHeight);
  if (table.top + (kTableLines - 1) * table.step + kMenuFontHeight > bottomButtonTop) {
    return false;
  }
  const bool small = NameEntrySmall(width);
  const int32_t cellWidth = small ? 10 : 20;
  const int32_t cellHeight = (small ? kSmallFontHeight : kMenuFontHeight) + 1;
  if (kNameEntryColumns * cellWidth > width || kNameEntryTop + kNameEntryRows * cellHeight > bottomButtonTop) {
    return false;
  }
  const HelpLayout help = HelpLayoutFor(width, height);
  return help.backY + kItemHeight <= height && help.textRight <= width && help.textBottom <= help.upY;
}

bool FieldFits(int32_t width, int32_t height) {
  // The four smaller handhelds have a field of their own made for exactly their screen.
  if (ProfileFor(width, height) != ScreenProfile::k320x320) {
    return true;
  }
  return width >= kLargeFieldWidth && height >= kLargeFieldHeight + kLargeScoreLines;
}

}  // namespace

int32_t MainMenuTop(int32_t width, int32_t height, bool gameSaved) {
  int32_t top = height == 320 ? 80 : 40;
  if (width == 176 && gameSaved) {
    top -= 10;
  }
  return top;
}

MenuColumn MainMenuColumn(int32_t width, int32_t height, bool gameSaved) {
  MenuColumn column{MainMenuTop(width, height, gameSaved), kRowStep};
  const int32_t gaps = (gameSaved ? kMenuItems : kMenuItems - 1) - 1;
  const int32_t room = height - kMenuBottomMargin - kItemHeight - column.top;
  if (gaps * column.step > room) {
    column.step = std::max(kTightRowStep, room / gaps);
  }
  if (gaps * column.step > room) {
    column.top -= gaps * column.step - room;
  }
  return column;
}

TableLines HighTableLines(int32_t width, int32_t height, int32_t fontHeight) {
  TableLines lines{40, fontHeight + 1};
  if (height == 240) {
    lines = TableLines{20, fontHeight - 3};
  }
  if (width == 176) {
    lines.top = 15;
    lines.step -= 6;
  }
  return lines;
}

bool NameEntrySmall(int32_t width) { return width == 176; }

HelpLayout HelpLayoutFor(int32_t width, int32_t height) {
  if (height < 320) {
    return width == 176 ? HelpLayout{150, 174, 198, 13, 20, 163, 150} : HelpLayout{150, 174, 198, 30, 20, 210, 150};
  }
  return HelpLayout{210, 234, 258, 30, 40, 210, 200};
}

bool Fits(int32_t width, int32_t height) { return MenusFit(width, height) && FieldFits(width, height); }

void SmallestFitting(int32_t width, int32_t height, int32_t& fitWidth, int32_t& fitHeight) {
  fitWidth = 0;
  fitHeight = 0;
  // The handheld sizes, and the large field's least size stretched to what was asked.
  const std::array<std::array<int32_t, 2>, 6> candidates{
      {{176, 220},
       {240, 240},
       {320, 240},
       {240, 320},
       {320, 320},
       {width > kLargeFieldWidth ? width : kLargeFieldWidth,
        height > kLargeFieldHeight + kLargeScoreLines ? height : kLargeFieldHeight + kLargeScoreLines}}};
  int64_t bestArea = 0;
  for (const auto& [w, h] : candidates) {
    if (w < width || h < height || w > kLargestSide || h > kLargestSide || !Fits(w, h)) {
      continue;
    }
    const int64_t area = static_cast<int64_t>(w) * h;
    if (bestArea == 0 || area < bestArea) {
      bestArea = area;
      fitWidth = w;
      fitHeight = h;
    }
  }
}

std::string Problem(int32_t width, int32_t height) {
  if (Fits(width, height)) {
    return {};
  }
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string text = "a " + size + " screen cannot hold the menus, the field and Help";
  int32_t w = 0;
  int32_t h = 0;
  SmallestFitting(width, height, w, h);
  if (w == 0) {
    return text + "; no size that large works";
  }
  return text + "; the smallest size at least as wide and as high that works is " + std::to_string(w) + "x" +
         std::to_string(h);
}

}  // namespace screen_fit
