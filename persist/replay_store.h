// ReplayStore: the replays the game keeps in their own file beside "Tessarock.dat": the best games of the high-score
// table, today's best game and the replay so far of the suspended game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/replay_file.h"

// The replay of a row of the high-score table: the row it belongs to is the one with this name and score.
struct BestGameReplay {
  std::wstring name;
  int32_t score = 0;
  ReplayRecord replay;

  bool operator==(const BestGameReplay&) const = default;
};

// The suspended game's replay so far, and what recording it on needs: the generator where it stood,
// the course of the game's hash, and the field (grid, score, lines) it was suspended with.
struct SuspendedReplay {
  ReplayRecord replay;
  uint64_t randomState = 0;
  uint64_t courseHash = 0;
  uint64_t fieldCheck = 0;

  bool operator==(const SuspendedReplay&) const = default;
};

struct ReplayStoreRecord {
  static constexpr size_t kBestGames = 10;

  std::vector<BestGameReplay> best;       // at most kBestGames, in the table's order
  std::optional<ReplayRecord> todayBest;  // its day and score are the replay's own
  std::optional<SuspendedReplay> suspended;

  bool operator==(const ReplayStoreRecord&) const = default;
};

// The most the file may take; the store never writes more, and reads no more.
constexpr size_t kMaxReplayStoreBytes = 16u << 20;

// The file's form: a mark, then entries of a kind and a length each. Entries that are too big to
// fit are left out, the suspended game's first.
std::string EncodeReplayStore(const ReplayStoreRecord& store);
// Every whole, valid entry is read; false when anything else was found (a damaged or foreign file).
bool DecodeReplayStore(std::string_view bytes, ReplayStoreRecord& store);

// "Tessarock.replays" in the save location, read once a run and written whole after each change.
// What cannot be read is told once and never written over; a save that fails is told once.
class ReplayStore {
 public:
  static constexpr const wchar_t* kFileName = L"Tessarock.replays";

  void Load();
  bool Save();
  ReplayStoreRecord& Record() { return record_; }
  const ReplayStoreRecord& Record() const { return record_; }

 private:
  ReplayStoreRecord record_;
  bool loaded_ = false;
  bool leftAlone_ = false;
  bool toldSaveFailed_ = false;
};
