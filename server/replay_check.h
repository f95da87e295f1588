// ReplayCheck: what the server needs of a replay, played headless through the rules core: the day
// whose game it is, where it really ends (score, level, field hash), and a key that is the same
// for the same game however its file was written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ReplayVerdict {
  Accepted,
  Unreadable,  // not a replay of this game's form
  TooLong,     // past the caps of frames or actions
  NotEnded,    // played through, it does not reach the GAME OVER it records
  Differs,     // it ends, but not on the score and field it records
  OtherDay,    // a game of none of the days taken now
};

struct ReplayCheckResult {
  ReplayVerdict verdict = ReplayVerdict::Unreadable;
  std::string day;  // Accepted: which of the days it is
  int32_t score = 0;
  int32_t level = 0;
  std::string field_hash;
  std::string key;
  std::string detail;  // for the refusal's message
};

class ReplayCheck {
 public:
  virtual ~ReplayCheck() = default;
  // days: the days whose games are taken now, as "YYYY-MM-DD". Safe to call from many threads.
  virtual ReplayCheckResult Check(std::string_view replay, const std::vector<std::string>& days) const = 0;
};
