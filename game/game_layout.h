// GameLayout: the play screen's places for one screen size, each the one source for where a thing is drawn and
// where a tap finds it; and the table of each screen profile's artwork and sizes.
#pragma once

#include <cstdint>

#include "platform/device_profile.h"

// Where the score and lines are written.
enum class ScorePlace : int32_t { BottomInMenuFont, BottomInSmallFont, TopLine, SidePanel };

// The artwork, sizes and places of one screen profile.
struct LayoutEntry {
  int32_t cellSize;
  int32_t fieldX;
  const wchar_t* blockSheet;
  int32_t buttonWidth;
  int32_t buttonHeight;
  const wchar_t* cursor;
  int32_t cursorSize;
  const wchar_t* cursor2;
  int32_t cursorSize2;
  const wchar_t* scorePanel;
  const wchar_t* messagePanel;
  // The waiting line's distance below the field.
  int32_t waitingLineGap;
  // The small message panel's text places.
  bool smallMessage;
  ScorePlace scorePlace;
  // Mute and quit stacked in the top-right corner instead of beside the score.
  bool cornerButtons;
};

const LayoutEntry& LayoutEntryFor(ScreenProfile profile);

struct ScreenPoint {
  int32_t x;
  int32_t y;
};

// A rectangle of the screen. A tap finds it only inside its edges, as the game's controls have it.
struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool Contains(int32_t x, int32_t y) const { return left < x && x < left + width && top < y && y < top + height; }
  ScreenPoint Centre() const { return ScreenPoint{left + width / 2, top + height / 2}; }
  bool operator==(const ScreenRect&) const = default;
};

struct FieldCell {
  int32_t column;
  int32_t row;
};

// What the layout needs of the loaded artwork: the message panel's height, and the whole quit
// picture's size (the Smartphone places its buttons by it).
struct LoadedSizes {
  int32_t messagePanelHeight = 0;
  int32_t quitPictureWidth = 0;
  int32_t quitPictureHeight = 0;
};

struct GameLayout {
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  const LayoutEntry* entry = nullptr;
  // The 15 x 15 cells; blocks are drawn at its corner plus their own position.
  ScreenRect field;
  // The row of waiting blocks under the field.
  ScreenRect waitingLine;
  // Where the stylus finds the two buttons; on a Pocket PC also where they are drawn.
  ScreenRect mute;
  ScreenRect quit;
  // Where the two buttons are drawn: a Smartphone shows them over its soft keys.
  ScreenRect muteDrawn;
  ScreenRect quitDrawn;
  // The message panel's top: centred on the field.
  int32_t messageTop = 0;
  // The question's answers, where the stylus finds them.
  ScreenRect yes;
  ScreenRect no;

  int32_t CellSize() const { return entry->cellSize; }
  // The cell under a screen point. Divisions truncate toward zero, so a point just left of or
  // above the field is in column or row 0; one further out is outside the field.
  FieldCell CellAt(int32_t x, int32_t y) const;
  // The middle of a cell, where a tap surely hits it.
  ScreenPoint CellCentre(int32_t column, int32_t row) const;
};

// The places for a width x height screen of the given profile.
GameLayout MakeGameLayout(int32_t width, int32_t height, ScreenProfile profile, bool smartphone,
                          const LoadedSizes& sizes);
