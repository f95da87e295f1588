// A real game of today (UTC) that ends in GAME OVER, played by the scripted player and written as
// the game's replay file, for the browser check of the world table to send.
//   server_today_replay FILE
#include <cstdio>
#include <ctime>
#include <fstream>

#include "game/today_game.h"
#include "tests/game_core/scripted_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: server_today_replay FILE\n");
    return 2;
  }
  const uint32_t day = UtcDay(std::time(nullptr));
  game_test::ScriptedGame script;
  script.seed = TodaySeed(day);
  script.hitEvery = 9;
  script.maxFrames = 24 * 60 * 30;
  ReplayRecord record = game_test::PlayScriptedGame(script);
  record.day = day;
  if (!record.finished) {
    std::fprintf(stderr, "server_today_replay: the scripted player did not lose in %u frames\n", record.frames);
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << EncodeReplay(record);
  out.close();
  if (!out) {
    std::fprintf(stderr, "server_today_replay: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%d\n", record.finalScore);
  return 0;
}
