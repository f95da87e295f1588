// The layout rules that follow the screen's width and height, and whether a size can hold them.
#pragma once

#include <cstdint>
#include <string>

// Where the menus put things on a W x H screen. The handheld sizes key these to one side of the
// screen, not to a whole size, and every other size follows the same rules.
namespace screen_fit {

// The top of the main menu's column: 80 on a 320-high screen, else 40; ten higher on a 176-wide
// screen while a suspended game takes a row.
int32_t MainMenuTop(int32_t width, int32_t height, bool gameSaved);
// The main menu's column: its top, and the step from row to row. It keeps the top above and rows
// 25 apart while that fits the screen; a column too long for it (CONTINUE and TODAY on a low
// screen) closes up to rows 23 apart, and only if that is not enough moves up.
struct MenuColumn {
  int32_t top;
  int32_t step;
};
MenuColumn MainMenuColumn(int32_t width, int32_t height, bool gameSaved);

// The high-score table's first line and line step, for a menu font fontHeight high.
struct TableLines {
  int32_t top;
  int32_t step;
};
TableLines HighTableLines(int32_t width, int32_t height, int32_t fontHeight);

// The name entry's small letter cells and small font, on a 176-wide screen.
bool NameEntrySmall(int32_t width);

struct HelpLayout {
  int32_t upY;
  int32_t downY;
  int32_t backY;
  int32_t textLeft;
  int32_t textTop;
  int32_t textRight;
  int32_t textBottom;
};
// The short layout below a height of 320, with a narrower text on a 176-wide screen.
HelpLayout HelpLayoutFor(int32_t width, int32_t height);

// True when every menu, the field with its waiting line and score, and Help are whole on the
// screen at this size.
bool Fits(int32_t width, int32_t height);
// The smallest size (by area) that fits and is at least this wide and this high; 0 x 0 when none
// up to the largest side the device takes.
void SmallestFitting(int32_t width, int32_t height, int32_t& fitWidth, int32_t& fitHeight);
// Empty when the size fits; else what to tell the player, naming the smallest size that works.
std::string Problem(int32_t width, int32_t height);

}  // namespace screen_fit
