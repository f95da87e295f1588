// The tests' replay check, a seam of our own: its replays are text that says what the rules core
// would find in them (the real check is the rules core's, tested where it lives).
#pragma once

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "server/replay_check.h"

namespace server_test {

// "TEST day=2026-12-21 score=120 level=3 ended=1 recorded=120 n=7": what the check would find
// in a replay, written out. n only makes replays of equal scores different games.
inline std::string TestReplay(const std::string& day, int score, int level = 1, bool ended = true, int recorded = -1,
                              int n = 0) {
  return "TEST day=" + day + " score=" + std::to_string(score) + " level=" + std::to_string(level) +
         " ended=" + (ended ? "1" : "0") + " recorded=" + std::to_string(recorded < 0 ? score : recorded) +
         " n=" + std::to_string(n);
}

class TestReplayCheck : public ReplayCheck {
 public:
  ReplayCheckResult Check(std::string_view replay, const std::vector<std::string>& days) const override {
    ReplayCheckResult result;
    std::map<std::string, std::string> fields;
    std::istringstream words{std::string(replay)};
    std::string word;
    words >> word;
    if (word != "TEST") {
      result.detail = "not a replay";
      return result;
    }
    while (words >> word) {
      const std::size_t equals = word.find('=');
      if (equals != std::string::npos) {
        fields[word.substr(0, equals)] = word.substr(equals + 1);
      }
    }
    if (fields.count("frames") && std::stoll(fields["frames"]) > 100'000) {
      result.verdict = ReplayVerdict::TooLong;
      return result;
    }
    if (fields["ended"] != "1") {
      result.verdict = ReplayVerdict::NotEnded;
      return result;
    }
    if (fields["score"] != fields["recorded"]) {
      result.verdict = ReplayVerdict::Differs;
      return result;
    }
    if (std::find(days.begin(), days.end(), fields["day"]) == days.end()) {
      result.verdict = ReplayVerdict::OtherDay;
      return result;
    }
    result.verdict = ReplayVerdict::Accepted;
    result.day = fields["day"];
    result.score = std::stoi(fields["score"]);
    result.level = std::stoi(fields["level"]);
    result.field_hash = "hash-" + fields["score"];
    result.key = std::string(replay);
    return result;
  }
};

}  // namespace server_test
