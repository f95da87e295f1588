// ScoreStore: where the world table's checked scores and their replays are kept. One interface,
// two stores (SQLite in a file, PostgreSQL over the network), one schema, migrations numbered and
// run when a store opens, prepared statements only. Every call may come from any thread; a store
// keeps nothing of a request after it returns, so several processes can share one PostgreSQL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/rate_limit.h"

struct ScoreEntry {
  int64_t id = 0;
  std::string day;  // YYYY-MM-DD, the day whose game was played
  std::string name;
  int32_t score = 0;
  int32_t level = 0;
  int32_t rank = 0;  // 1 is the best of the day; ties keep the order they came in
};

struct NewScore {
  std::string day;
  std::string name;
  int32_t score = 0;
  int32_t level = 0;
  std::string field_hash;
  std::string replay;      // the replay as it was sent, for playback
  std::string replay_key;  // the same game always has the same key: a second one is refused
};

enum class StoreStatus {
  Ok,
  NotFound,
  Duplicate,    // Add: a replay with this key is stored already
  Unavailable,  // the database cannot be reached or failed; nothing was changed
  Refused,      // TakeSubmission: the address has no submission left now
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // On Ok the score is stored durably (committed and synced) and id is its number.
  virtual StoreStatus Add(const NewScore& score, int64_t& id) = 0;
  // The best `limit` of a day, best first, ranks filled in.
  virtual StoreStatus Top(const std::string& day, int32_t limit, std::vector<ScoreEntry>& entries) = 0;
  // One stored score with its rank on its day.
  virtual StoreStatus Find(int64_t id, ScoreEntry& entry) = 0;
  virtual StoreStatus Replay(int64_t id, std::string& replay) = 0;
  // How many scores are stored in all (the tests' and the logs' count).
  virtual StoreStatus Count(int64_t& count) = 0;
  // One submission from address's allowance at now_ms (Ok), or Refused when it has none left.
  // PostgreSQL keeps the allowances in the database, so every server sharing it counts an address
  // once; SQLite's store is one process's own and counts them in that process.
  virtual StoreStatus TakeSubmission(const std::string& address, int64_t now_ms, const SubmissionRate& rate) = 0;
};

// Opens the store a --database value names: "postgresql://..." (or "postgres://...") for
// PostgreSQL, else the path of an SQLite file (made with its folder when missing). Runs the
// migrations the database has not had yet. nullptr and error when it cannot.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& database, int connections, std::string& error);

// The embedded store's file when none is given: $XDG_DATA_HOME/tessarock-server/world.sqlite,
// else ~/.local/share/tessarock-server/world.sqlite.
std::string DefaultDatabasePath();
