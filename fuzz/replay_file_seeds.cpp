// Seed writer for fuzz_replay_file: a short game with every kind of action, an empty one and a damaged one.
#include <string>

#include "fuzz/persist_fuzz_folder.h"
#include "fuzz/replay_seed.h"
#include "persist/replay_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  ReplayRecord r = SeedReplay();
  r.day = 20261221;
  for (uint8_t kind = 0; kind < ReplayAction::kKindCount; ++kind) {
    r.actions.push_back({100u * kind, static_cast<ReplayAction::Kind>(kind), 14, 3});
  }
  const std::string game = EncodeReplay(r);
  WriteSeed(argv[1], "game", game);
  r.actions.clear();
  WriteSeed(argv[1], "empty", EncodeReplay(r));
  WriteSeed(argv[1], "cut", game.substr(0, game.size() / 2));
  return 0;
}
