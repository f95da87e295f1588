/*
 * Judges a replay by a row of checks, the cheap ones before the full play-through: size and
 * decoding, day and seed, the recorded end, then the game itself. The first that fails sets the
 * verdict and returns. Day, score, level, hash and key are filled only for Accepted, with score
 * and level taken from the play.
 */
#include "server/rules_replay_check.h"

#include <algorithm>

#include "game/replay_player.h"
#include "game/today_game.h"
#include "persist/replay_file.h"
#include "server/digest.h"

ReplayCheckResult RulesReplayCheck::Check(std::string_view replay, const std::vector<std::string>& days) const {
  ReplayCheckResult result;
  ReplayRecord record;
  const ReplayDecodeResult decoded =
      replay.size() > kMaxReplayBytes ? ReplayDecodeResult::TooLong : DecodeReplay(replay, record);
  if (decoded != ReplayDecodeResult::Ok) {
    result.verdict = decoded == ReplayDecodeResult::TooLong ? ReplayVerdict::TooLong : ReplayVerdict::Unreadable;
    result.detail = ReplayDecodeMessage(decoded);
    return result;
  }
  const std::string day = record.day != 0 ? DayText(record.day) : "";
  // The seed is computed again from the day, so a record that names a day taken now but holds
  // another seed is OtherDay too.
  if (day.empty() || std::find(days.begin(), days.end(), day) == days.end() || record.seed != TodaySeed(record.day)) {
    result.verdict = ReplayVerdict::OtherDay;
    return result;
  }
  if (!record.finished) {
    result.verdict = ReplayVerdict::NotEnded;
    result.detail = "it was not played to GAME OVER";
    return result;
  }
  const ReplayOutcome outcome = PlayReplay(record);
  if (!outcome.reachedEnd) {
    result.verdict = outcome.finished ? ReplayVerdict::Differs : ReplayVerdict::NotEnded;
    result.detail = outcome.problem;
    return result;
  }
  result.verdict = ReplayVerdict::Accepted;
  result.day = day;
  result.score = outcome.score;
  result.level = outcome.level;
  char hash[20];
  // Zero-padded to 16 digits, so equal hashes are equal texts.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(outcome.fieldHash));
  result.field_hash = hash;
  result.key = Sha256Hex(EncodeReplay(record));
  return result;
}
