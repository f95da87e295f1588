// Seed writer for fuzz_replay_store: a file of every kind of entry, and the same cut short.
#include <string>

#include "fuzz/persist_fuzz_folder.h"
#include "fuzz/replay_seed.h"
#include "persist/replay_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  ReplayRecord r = SeedReplay();
  r.actions = {
      {100, ReplayAction::Hit, 14, 3}, {2000, ReplayAction::AskQuit, 0, 0}, {2010, ReplayAction::AnswerNo, 0, 0}};
  ReplayStoreRecord store;
  store.best = {{L"ALICE", 1234, r}, {L"P\u00e90", 1234, r}};
  store.todayBest = r;
  store.todayBest->day = 20261221;
  ReplayRecord sofar = r;
  sofar.finished = false;
  store.suspended = SuspendedReplay{sofar, 1, 2, 3};
  const std::string file = EncodeReplayStore(store);
  WriteSeed(argv[1], "store", file);
  WriteSeed(argv[1], "cut", file.substr(0, file.size() / 2));
  return 0;
}
