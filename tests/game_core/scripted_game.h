// A scripted player of the rules core alone, for tests and benchmarks: it hits the first group of three it sees every
// few frames, now and then asks the quit question and answers NO, turns the device and suspends and continues, and
// writes down what it did as a replay.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/game_core.h"
#include "game/replay_player.h"
#include "persist/replay_file.h"
#include "persist/settings_file.h"

namespace game_test {

struct ScriptedGame {
  uint64_t seed = 12345;
  uint8_t layout = 0;
  uint32_t maxFrames = 24 * 60 * 10;
  uint32_t hitEvery = 2;
  // Frames of the extras; 0 leaves one out.
  uint32_t askQuitAt = 0;
  uint32_t turnAt = 0;  // to cell size 14, and back to 16 a hundred frames later
  uint32_t continueAt = 0;
};

// The first cell, from the bottom row up, of a group of three or more of one colour; false if none.
inline bool FindGroup(const Grid& grid, int32_t& column, int32_t& row) {
  std::array<bool, kFieldCells> seen{};
  for (int32_t start = kFieldCells - 1; start >= 0; --start) {
    if (seen[static_cast<size_t>(start)] || grid[static_cast<size_t>(start)] == kEmptyCell) {
      continue;
    }
    const int32_t colour = grid[static_cast<size_t>(start)];
    std::vector<int32_t> open{start};
    seen[static_cast<size_t>(start)] = true;
    int32_t size = 0;
    while (!open.empty()) {
      const int32_t at = open.back();
      open.pop_back();
      ++size;
      const int32_t c = at % kFieldColumns;
      const int32_t r = at / kFieldColumns;
      const int32_t next[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] >= kFieldColumns || n[1] < 0 || n[1] >= kFieldRows) {
          continue;
        }
        const int32_t i = n[1] * kFieldColumns + n[0];
        if (!seen[static_cast<size_t>(i)] && grid[static_cast<size_t>(i)] == colour) {
          seen[static_cast<size_t>(i)] = true;
          open.push_back(i);
        }
      }
    }
    if (size >= 3) {
      column = start % kFieldColumns;
      row = start / kFieldColumns;
      return true;
    }
  }
  return false;
}

inline ReplayRecord PlayScriptedGame(const ScriptedGame& script) {
  ReplayRecord r;
  r.gameVersion = "test";
  r.layout = script.layout;
  r.seed = script.seed;
  r.cellSize = 16;
  GameParameters parameters;
  ReplayParameters(r, parameters);
  GameCore core;
  core.SetCellSize(16, 16);
  core.NewGame(parameters);
  core.StartLevel(0);
  core.TakeEvents();
  int32_t level = 0;
  bool flownOff = false;
  bool continued = false;
  GameCourse course;
  uint32_t frame = 0;
  const auto act = [&](ReplayAction::Kind kind, uint8_t a = 0, uint8_t b = 0) {
    r.actions.push_back(ReplayAction{frame, kind, a, b});
  };
  for (; frame < script.maxFrames; ++frame) {
    if (flownOff) {
      flownOff = false;
      act(ReplayAction::LevelStart);
      core.StartLevel(level);
    }
    if (core.CurrentState() == GameCore::ConfirmQuit && frame >= script.askQuitAt + 10) {
      act(ReplayAction::AnswerNo);
      core.Resume();
    }
    if (script.turnAt != 0 && (frame == script.turnAt || frame == script.turnAt + 100)) {
      const uint8_t size = frame == script.turnAt ? 14 : 16;
      act(ReplayAction::CellSize, size);
      core.SetCellSize(size, size);
    }
    if (script.continueAt != 0 && !continued && frame >= script.continueAt &&
        core.CurrentState() == GameCore::Playing) {
      continued = true;
      act(ReplayAction::Continue, 16);
      SettingsRecord saved;
      core.Suspend(saved);
      core.SetCellSize(16, 16);
      core.ClearField();
      core.Restore(saved, core.Parameters());
      core.StartLevel(level);
    }
    PlayerMove move;
    int32_t column = 0;
    int32_t row = 0;
    if (frame % script.hitEvery == 0 && FindGroup(core.Cells(), column, row)) {
      move.AddHit(column, row);
    }
    move.askQuit = script.askQuitAt != 0 && frame == script.askQuitAt;
    const FrameReport report = core.Step(move);
    course.Add(frame, report.events);
    if (report.movePlayed) {
      for (int32_t i = 0; i < move.hitCount; ++i) {
        act(ReplayAction::Hit, static_cast<uint8_t>(move.hits[i].column), static_cast<uint8_t>(move.hits[i].row));
      }
      if (move.askQuit) {
        act(ReplayAction::AskQuit);
      }
    }
    bool shown = false;
    for (const GameEventRecord& e : report.events) {
      if (e.event == GameEvent::LevelComplete) {
        level = NextLevelIndex(level);
      } else if (e.event == GameEvent::LevelFlownOff) {
        flownOff = true;
      } else if (e.event == GameEvent::GameOver) {
        r.finished = true;
      } else if (e.event == GameEvent::GameOverShown) {
        shown = true;
      }
    }
    if (shown) {
      ++frame;
      break;
    }
  }
  r.frames = frame;
  r.finalScore = core.Score();
  r.fieldHash = FieldHash(core, course);
  return r;
}

}  // namespace game_test
