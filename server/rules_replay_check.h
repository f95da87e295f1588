// RulesReplayCheck: the server's ReplayCheck, by the game itself. The replay is decoded by the
// game's codec (persist/replay_file.h, with its caps), must be of today's game of one of the days
// taken (its day and that day's seed), must record a GAME OVER, and is then played through the
// rules core with no drawing and no host (game/replay_player.h): only a replay that plays to its
// recorded end on its recorded score and field is accepted, with the score the core reached. Its
// key is the digest of the game's own encoding of what was decoded, so the same game written
// another way is still the same game.
#pragma once

#include "server/replay_check.h"

class RulesReplayCheck : public ReplayCheck {
 public:
  ReplayCheckResult Check(std::string_view replay, const std::vector<std::string>& days) const override;
};
