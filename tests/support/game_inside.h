// GameCoreInside and GameScreenInside: the tests' way into the core's and the screen's private state, to set up a
// field or look at what is not part of their views; and the field's text form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game_core.h"
#include "game/game_screen.h"

// Every field of a core, by reference.
struct GameCoreInside {
  explicit GameCoreInside(GameCore& c)
      : core(c),
        state(c.state),
        stateIndex(c.stateIndex),
        grid(c.grid),
        fieldBlocks(c.fieldBlocks),
        newBlocks(c.newBlocks),
        flyingBlocks(c.flyingBlocks),
        nextLineIndex(c.nextLineIndex),
        lines(c.lines),
        score(c.score),
        nextLineTimeout(c.nextLineTimeout),
        inTrouble(c.inTrouble),
        level(c.level),
        cellWidth(c.cellWidth),
        cellHeight(c.cellHeight),
        restored(c.restored) {}

  GameCore& core;
  int32_t& state;
  int32_t& stateIndex;
  Grid& grid;
  BlockList& fieldBlocks;
  BlockList& newBlocks;
  BlockList& flyingBlocks;
  int32_t& nextLineIndex;
  int32_t& lines;
  int32_t& score;
  int32_t& nextLineTimeout;
  bool& inTrouble;
  int32_t& level;
  int32_t& cellWidth;
  int32_t& cellHeight;
  bool& restored;

  // A resting block in (column, row), in the grid and in the field's list; also above empty cells
  // (it falls in the next frame).
  Block& Put(int32_t column, int32_t row, int32_t colour) {
    auto block = std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight);
    block->place(column * cellWidth, row * cellHeight, colour);
    fieldBlocks.push_back(std::move(block));
    return *fieldBlocks.back();
  }
  // A block of that colour at the end of the waiting line.
  void Wait(int32_t colour) {
    newBlocks.push_back(std::make_unique<Block>(grid, kFieldColumns, kFieldRows, cellWidth, cellHeight));
    newBlocks.back()->colour = colour;
  }
};

// What the tests look at of the screen beyond its views, by reference.
struct GameScreenInside {
  explicit GameScreenInside(GameScreen& s)
      : core(s.core),
        layoutWidth(s.layoutWidth),
        messagePanel(s.messagePanel),
        muteButton(s.muteButton),
        linesText(s.linesText),
        scoreText(s.scoreText),
        levelText(s.levelText),
        explodeSound(s.explodeSound),
        gameOverSound(s.gameOverSound),
        troubleSound(s.troubleSound),
        cursorColumn(s.cursorColumn),
        cursorRow(s.cursorRow),
        smallFont(s.smallFont),
        lastCursorMove(s.lastCursorMove),
        confirmChoice(s.confirmChoice),
        troublePlaying(s.troublePlaying),
        troubleWarning(s.troubleWarning) {}

  GameCore& core;
  int32_t& layoutWidth;
  std::unique_ptr<CGapiSurface>& messagePanel;
  CSpriteSurface& muteButton;
  wchar_t (&linesText)[12];
  wchar_t (&scoreText)[12];
  wchar_t (&levelText)[20];
  SoundEffect& explodeSound;
  SoundEffect& gameOverSound;
  SoundEffect& troubleSound;
  int32_t& cursorColumn;
  int32_t& cursorRow;
  std::unique_ptr<CGapiBitmapFont>& smallFont;
  uint32_t& lastCursorMove;
  int32_t& confirmChoice;
  bool& troublePlaying;
  TroubleWarning& troubleWarning;
};

// The field as rows of text from the top, '.' empty and '0' to '3' a resting block: the last text
// is row 14. Placing leaves the rows that are not given as they are.
inline void PlaceRows(GameCore& core, const std::vector<std::string>& rows) {
  GameCoreInside inside(core);
  const int32_t first = kFieldRows - static_cast<int32_t>(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size() && c < static_cast<size_t>(kFieldColumns); ++c) {
      if (rows[r][c] >= '0' && rows[r][c] <= '3') {
        inside.Put(static_cast<int32_t>(c), first + static_cast<int32_t>(r), rows[r][c] - '0');
      }
    }
  }
}

inline std::vector<std::string> FieldRows(const GameCore& core) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < kFieldRows; ++r) {
    std::string row;
    for (int32_t c = 0; c < kFieldColumns; ++c) {
      const int32_t v = core.Cells()[static_cast<size_t>(r * kFieldColumns + c)];
      row += v == kEmptyCell ? '.' : static_cast<char>('0' + v);
    }
    rows.push_back(row);
  }
  return rows;
}
