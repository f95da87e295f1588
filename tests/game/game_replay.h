// GameReplay: a recorded game (device, seed, timed input, a hash of the rules' state after every frame) and its text
// form.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_screen.h"
#include "game/replay_player.h"
#include "menus/menu_manager.h"
#include "platform/input_state.h"

namespace game_test {

// What the player did before a frame: the input state as it stood when the frame began, a device
// turn, or a game started or continued from the menu.
struct ReplayEvent {
  enum Kind : int32_t { Input = 0, Turn = 1, Start = 2, Continue = 3 };
  int64_t frame = 0;
  int32_t kind = Input;
  InputState input;
  int32_t width = 0;   // Turn
  int32_t height = 0;  // Turn
  int32_t level = 0;   // Start, Continue
};

struct GameReplay {
  int32_t width = 240;
  int32_t height = 320;
  bool smartphone = false;
  uint32_t seed = 12345;
  std::vector<ReplayEvent> events;
  std::vector<uint64_t> frameHashes;
  int32_t finalScore = 0;
};

// FNV-1a over what the rules decide: the grid, the state, score, lines, the waiting line's length,
// the level, and whether the game is the screen shown.
inline uint64_t RulesHash(const MenuManager& menus) {
  const GameScreen& g = menus.gameScreen;
  uint64_t hash = kHashStart;
  const auto mix = [&hash](int64_t value) { HashMix(hash, value); };
  for (const int32_t cell : g.Core().Cells()) {
    mix(cell);
  }
  mix(g.Core().CurrentState());
  mix(g.Core().Score());
  mix(g.Core().Lines());
  mix(static_cast<int64_t>(g.Core().WaitingLine().size()));
  mix(menus.settings.level);
  mix(menus.current == &g ? 1 : 0);
  return hash;
}

inline bool SameInput(const InputState& a, const InputState& b) {
  return a.heldKeys == b.heldKeys && a.clickedKeys == b.clickedKeys && a.releasedKeys == b.releasedKeys &&
         a.activeKeys == b.activeKeys && a.stylusX == b.stylusX && a.stylusY == b.stylusY &&
         a.inputChanged == b.inputChanged;
}

// One line a header, an event or a frame hash:
//   device <width> <height> <pocketpc|smartphone> / seed <n>
//   <frame> input <held> <clicked> <released> <active> <x> <y> <changed> (bits in hex)
//   <frame> turn <width> <height> / <frame> start <level> / <frame> continue <level>
//   hash <hex>   (one per frame, in order) / score <n>
inline std::string WriteReplay(const GameReplay& r) {
  std::ostringstream out;
  out << "# A recorded game of the soak player, played back by game_replay_test frame for frame.\n";
  out << "device " << r.width << ' ' << r.height << ' ' << (r.smartphone ? "smartphone" : "pocketpc") << '\n';
  out << "seed " << r.seed << '\n';
  size_t next = 0;
  for (size_t f = 0; f < r.frameHashes.size(); ++f) {
    for (; next < r.events.size() && r.events[next].frame == static_cast<int64_t>(f); ++next) {
      const ReplayEvent& e = r.events[next];
      out << e.frame << ' ';
      switch (e.kind) {
        case ReplayEvent::Turn:
          out << "turn " << e.width << ' ' << e.height;
          break;
        case ReplayEvent::Start:
          out << "start " << e.level;
          break;
        case ReplayEvent::Continue:
          out << "continue " << e.level;
          break;
        default:
          out << std::hex << "input " << e.input.heldKeys << ' ' << e.input.clickedKeys << ' ' << e.input.releasedKeys
              << ' ' << e.input.activeKeys << std::dec << ' ' << e.input.stylusX << ' ' << e.input.stylusY << ' '
              << (e.input.inputChanged ? 1 : 0);
          break;
      }
      out << '\n';
    }
    char hash[32];
    std::snprintf(hash, sizeof hash, "hash %016llx\n", static_cast<unsigned long long>(r.frameHashes[f]));
    out << hash;
  }
  out << "score " << r.finalScore << '\n';
  return out.str();
}

// False on a line it does not know.
inline bool ReadReplay(std::istream& in, GameReplay& r) {
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "device") {
      std::string type;
      words >> r.width >> r.height >> type;
      r.smartphone = type == "smartphone";
    } else if (first == "seed") {
      words >> r.seed;
    } else if (first == "hash") {
      std::string hex;
      words >> hex;
      r.frameHashes.push_back(std::stoull(hex, nullptr, 16));
    } else if (first == "score") {
      words >> r.finalScore;
    } else {
      ReplayEvent e;
      e.frame = std::stoll(first);
      std::string kind;
      words >> kind;
      if (kind == "turn") {
        e.kind = ReplayEvent::Turn;
        words >> e.width >> e.height;
      } else if (kind == "start" || kind == "continue") {
        e.kind = kind == "start" ? ReplayEvent::Start : ReplayEvent::Continue;
        words >> e.level;
      } else if (kind == "input") {
        int changed = 0;
        words >> std::hex >> e.input.heldKeys >> e.input.clickedKeys >> e.input.releasedKeys >> e.input.activeKeys >>
            std::dec >> e.input.stylusX >> e.input.stylusY >> changed;
        e.input.inputChanged = changed != 0;
      } else {
        return false;
      }
      r.events.push_back(e);
    }
    if (words.fail()) {
      return false;
    }
  }
  return true;
}

}  // namespace game_test
