// The rules core's own check behind the API: a real game of today, recorded by the scripted
// player, is stored with the score the core reaches playing it again; the same game tampered
// with, cut short, of another day or not played to its end is refused and nothing is stored.
#include <nlohmann/json.hpp>

#include "game/today_game.h"
#include "server/rules_replay_check.h"
#include "tests/game_core/scripted_game.h"
#include "tests/server/server_test_support.h"

using namespace server_test;
using nlohmann::json;
namespace http = boost::beast::http;

namespace {
constexpr uint32_t kDay = 20261221;  // kMorningMs's day

// A game of the day that ends in GAME OVER: the scripted player hits seldom enough to lose.
ReplayRecord LostGameOf(uint32_t day, uint32_t hit_every = 9) {
  game_test::ScriptedGame script;
  script.seed = TodaySeed(day);
  script.hitEvery = hit_every;
  script.maxFrames = 24 * 60 * 30;
  ReplayRecord record = game_test::PlayScriptedGame(script);
  record.day = day;
  return record;
}
}  // namespace

using RealReplayTest = WorldTableFixture<RulesReplayCheck>;

TEST_P(RealReplayTest, ARealGameIsStoredWithTheScoreTheCoreReachesAndEveryFalseOneIsRefused) {
  const ReplayRecord game = LostGameOf(kDay);
  ASSERT_TRUE(game.finished) << "the scripted player did not lose in " << game.frames << " frames";
  ASSERT_GT(game.finalScore, 0);

  ReplayRecord forged = game;
  forged.finalScore += 1000;
  ReplayRecord moved = game;
  moved.actions[moved.actions.size() / 2].frame += 1;
  ReplayRecord unfinished = LostGameOf(kDay);
  unfinished.finished = false;
  ReplayRecord old_day = LostGameOf(kDay - 2);
  ReplayRecord wrong_seed = game;
  wrong_seed.seed ^= 1;
  const std::string whole = EncodeReplay(game);
  const auto submit = [this](const std::string& body) {
    clock_.Advance(60'000);  // out of the rate limit's way
    return Submit(body);
  };
  const std::vector<std::pair<std::string, http::status>> refused = {
      {EncodeReplay(forged), http::status::unprocessable_entity},
      {EncodeReplay(moved), http::status::unprocessable_entity},
      {EncodeReplay(unfinished), http::status::unprocessable_entity},
      {EncodeReplay(old_day), http::status::unprocessable_entity},
      {EncodeReplay(wrong_seed), http::status::unprocessable_entity},
      {whole.substr(0, whole.size() / 2), http::status::unprocessable_entity},
      {whole + "x", http::status::unprocessable_entity},
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    const HttpResponse answer = submit(Submission("ANNA", refused[i].first));
    EXPECT_EQ(answer.result(), refused[i].second) << "case " << i << ": " << answer.body();
  }
  int64_t count = -1;
  ASSERT_EQ(store_->Count(count), StoreStatus::Ok);
  EXPECT_EQ(count, 0);

  const HttpResponse stored = submit(Submission("ANNA", whole));
  ASSERT_EQ(stored.result(), http::status::created) << stored.body();
  const json entry = json::parse(stored.body());
  EXPECT_EQ(entry["score"], game.finalScore);
  // The level the core came to is kept with the score (1 is the first; 0 would be none).
  EXPECT_GE(entry["level"], 1);
  EXPECT_EQ(json::parse(Ask(http::verb::get, "/api/today").body())["entries"][0]["level"], entry["level"]);
  EXPECT_EQ(submit(Submission("BO", whole)).result(), http::status::conflict);
}

INSTANTIATE_TEST_SUITE_P(Databases, RealReplayTest, kBothDatabases, DatabaseName);
