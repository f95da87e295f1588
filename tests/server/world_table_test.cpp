// The API over both databases, asked directly (the transport is http_server_test's): a
// submission is ranked by what the check found, never by what the client says; every hostile
// submission gets its status and changes nothing stored; the day's window; the rate limit.
#include <nlohmann/json.hpp>

#include "tests/server/server_test_support.h"

using namespace server_test;
using nlohmann::json;
namespace http = boost::beast::http;

using WorldTableTest = WorldTableFixture<TestReplayCheck>;

TEST_P(WorldTableTest, ASubmissionIsRankedByItsCheckedScoreAndItsReplayIsKept) {
  const std::string replay = TestReplay("2026-12-21", 1200, 3);
  json forged = json::parse(Submission("ANNA B", replay));
  forged["score"] = 999999;  // never read
  forged["level"] = 20;
  HttpResponse answer = Submit(forged.dump());
  ASSERT_EQ(answer.result(), http::status::created) << answer.body();
  const json stored = json::parse(answer.body());
  EXPECT_EQ(stored["score"], 1200);
  EXPECT_EQ(stored["level"], 3);
  EXPECT_EQ(stored["rank"], 1);
  EXPECT_EQ(stored["name"], "ANNA B");
  const int64_t id = stored["id"];

  // Today's table as it was (the server keeps it written), then with the next score at once.
  ASSERT_EQ(json::parse(Ask(http::verb::get, "/api/today").body())["entries"].size(), 1u);
  ASSERT_EQ(Submit(Submission("BO", TestReplay("2026-12-21", 3000, 4))).result(), http::status::created);
  answer = Ask(http::verb::get, "/api/today?id=" + std::to_string(id));
  ASSERT_EQ(answer.result(), http::status::ok);
  const json today = json::parse(answer.body());
  EXPECT_EQ(today["day"], "2026-12-21");
  ASSERT_EQ(today["entries"].size(), 2u);
  EXPECT_EQ(today["entries"][0]["name"], "BO");
  EXPECT_EQ(today["you"]["id"], id);
  EXPECT_EQ(today["you"]["rank"], 2);
  EXPECT_EQ(json::parse(Ask(http::verb::get, "/api/day/2026-12-21").body())["entries"].size(), 2u);
  EXPECT_TRUE(json::parse(Ask(http::verb::get, "/api/day/2026-12-20").body())["entries"].empty());

  answer = Ask(http::verb::get, "/api/replay/" + std::to_string(id));
  ASSERT_EQ(answer.result(), http::status::ok);
  EXPECT_EQ(answer.body(), replay);

  // The same game again, under any name: refused, pointing at the one stored.
  answer = Submit(Submission("OTHER", replay));
  EXPECT_EQ(answer.result(), http::status::conflict);
  EXPECT_EQ(json::parse(answer.body())["id"], id);
  EXPECT_EQ(Stored(), 2);
}

struct HostileCase {
  const char* what;
  std::string body;
  http::status status;
};

TEST_P(WorldTableTest, EveryHostileSubmissionGetsItsStatusAndChangesNothing) {
  const std::string today = "2026-12-21";
  const std::vector<HostileCase> cases = {
      {"not JSON", "{\"name\": \"ANNA\", \"replay\": ", http::status::bad_request},
      {"JSON but not an object", "[1, 2, 3]", http::status::bad_request},
      {"deeply nested JSON", std::string(20'000, '[') + std::string(20'000, ']'), http::status::bad_request},
      {"no replay", json{{"name", "ANNA"}}.dump(), http::status::bad_request},
      {"a replay that is not text", json{{"name", "ANNA"}, {"replay", 5}}.dump(), http::status::bad_request},
      {"replay not base64", json{{"name", "ANNA"}, {"replay", "%%%%"}}.dump(), http::status::bad_request},
      {"SQL in the name", Submission("'; DROP TABLE scores; --", TestReplay(today, 10)),
       http::status::unprocessable_entity},
      {"small letters", Submission("anna", TestReplay(today, 10)), http::status::unprocessable_entity},
      {"nine letters", Submission("ANNABELLE", TestReplay(today, 10)), http::status::unprocessable_entity},
      {"only spaces", Submission("   ", TestReplay(today, 10)), http::status::unprocessable_entity},
      {"a letter past ASCII", Submission("\xc3\x84NNA", TestReplay(today, 10)), http::status::unprocessable_entity},
      {"not a replay", Submission("ANNA", "hello"), http::status::unprocessable_entity},
      {"a replay that does not reach its end", Submission("ANNA", TestReplay(today, 10, 1, false)),
       http::status::unprocessable_entity},
      {"a forged score in the replay", Submission("ANNA", TestReplay(today, 10, 1, true, 99999)),
       http::status::unprocessable_entity},
      {"another day's game", Submission("ANNA", TestReplay("2026-12-18", 10)), http::status::unprocessable_entity},
      {"tomorrow's game", Submission("ANNA", TestReplay("2026-12-22", 10)), http::status::unprocessable_entity},
      {"past the caps", Submission("ANNA", TestReplay(today, 10) + " frames=999999999"),
       http::status::payload_too_large},
      {"a replay larger than any game", Submission("ANNA", std::string(70 * 1024, 'x')),
       http::status::payload_too_large},
  };
  for (const HostileCase& hostile : cases) {
    clock_.Advance(60'000);  // out of the rate limit's way
    const HttpResponse answer = Submit(hostile.body);
    EXPECT_EQ(answer.result(), hostile.status) << hostile.what << ": " << answer.body();
    EXPECT_FALSE(json::parse(answer.body(), nullptr, false).value("error", "").empty()) << hostile.what;
  }
  EXPECT_EQ(Stored(), 0);
}

TEST_P(WorldTableTest, YesterdaysGameIsTakenUntilTheWindowCloses) {
  clock_.Set(kMorningMs + (kYesterdayUntilHourUtc - 10) * 3'600'000 - 1);  // 13:59:59.999
  EXPECT_EQ(Submit(Submission("WEST", TestReplay("2026-12-20", 50))).result(), http::status::created);
  clock_.Advance(1);
  const HttpResponse late = Submit(Submission("LATE", TestReplay("2026-12-20", 60)));
  EXPECT_EQ(late.result(), http::status::unprocessable_entity);
  EXPECT_NE(late.body().find("2026-12-21"), std::string::npos) << late.body();
  EXPECT_EQ(Stored(), 1);
}

TEST_P(WorldTableTest, OneAddressMaySubmitOnlySoOftenAndOthersAreNotHeldBack) {
  const WorldTableOptions options;
  int created = 0;
  for (int i = 0; i < 20; ++i) {
    const HttpResponse answer = Submit(Submission("FLOOD", TestReplay("2026-12-21", 10, 1, true, -1, i)));
    if (answer.result() == http::status::created) {
      ++created;
    } else {
      EXPECT_EQ(answer.result(), http::status::too_many_requests);
      EXPECT_EQ(answer[http::field::retry_after], "60");
    }
  }
  EXPECT_EQ(created, static_cast<int>(options.submission_burst));
  EXPECT_EQ(Submit(Submission("OTHER", TestReplay("2026-12-21", 10, 1, true, -1, 100)), "192.0.2.2").result(),
            http::status::created);
  clock_.Advance(60'000);
  EXPECT_EQ(Submit(Submission("FLOOD", TestReplay("2026-12-21", 10, 1, true, -1, 200))).result(),
            http::status::created);
}

// Two servers on one PostgreSQL: two stores opened on one database, as two processes open theirs.
class TwoServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerLog::SetQuiet(true);
    ASSERT_TRUE(first_store_ && second_store_);
    first_table_ = std::make_unique<WorldTable>(site_, *first_store_, &check_, clock_);
    second_table_ = std::make_unique<WorldTable>(site_, *second_store_, &check_, clock_);
  }
  void TearDown() override { ServerLog::SetQuiet(false); }
  HttpResponse Ask(WorldTable& table, http::verb method, const std::string& target, const std::string& body = "",
                   const std::string& address = "192.0.2.7") {
    HttpRequest request{method, target, 11};
    request.body() = body;
    request.prepare_payload();
    clock_.Advance(1);
    return table.Handle(request, address);
  }
  WorldTable& First() { return *first_table_; }
  WorldTable& Second() { return *second_table_; }
  http::status Submit(WorldTable& table, int n, const std::string& address = "192.0.2.7") {
    return Ask(table, http::verb::post, "/api/today", Submission("TWO", TestReplay("2026-12-21", 10, 1, true, -1, n)),
               address)
        .result();
  }

  const Database database_{"postgresql"};
  std::unique_ptr<ScoreStore> first_store_ = database_.Open();
  std::unique_ptr<ScoreStore> second_store_ = database_.Open();
  Site site_;
  TestReplayCheck check_;
  TestClock clock_{kMorningMs};
  std::unique_ptr<WorldTable> first_table_;
  std::unique_ptr<WorldTable> second_table_;
};

// An address is counted once: its burst is spent wherever it submits, and refills for both.
TEST_F(TwoServersTest, AnAddressIsCountedOnceForBoth) {
  const int burst = static_cast<int>(WorldTableOptions().submission_burst);
  for (int i = 0; i < burst; ++i) {
    EXPECT_EQ(Submit(i % 2 ? First() : Second(), i), http::status::created) << i;
  }
  EXPECT_EQ(Submit(First(), 100), http::status::too_many_requests);
  EXPECT_EQ(Submit(Second(), 101), http::status::too_many_requests);
  EXPECT_EQ(Submit(Second(), 102, "192.0.2.8"), http::status::created);
  clock_.Advance(10'000);  // one more a minute's tenth later, and a refused one spent nothing
  EXPECT_EQ(Submit(Second(), 103), http::status::created);
  EXPECT_EQ(Submit(First(), 104), http::status::too_many_requests);
  int64_t count = -1;
  EXPECT_EQ(first_store_->Count(count), StoreStatus::Ok);
  EXPECT_EQ(count, burst + 2);
}

// A score stored by the other server is in this one's table as soon as its player asks with its
// id (the table kept for a second is written again for it).
TEST_F(TwoServersTest, AScoreFromTheOtherIsThereForItsPlayerAtOnce) {
  EXPECT_TRUE(json::parse(Ask(First(), http::verb::get, "/api/today").body())["entries"].empty());
  const HttpResponse stored =
      Ask(Second(), http::verb::post, "/api/today", Submission("ELSE", TestReplay("2026-12-21", 77)));
  ASSERT_EQ(stored.result(), http::status::created);
  const int64_t id = json::parse(stored.body())["id"];
  const json table = json::parse(Ask(First(), http::verb::get, "/api/today?id=" + std::to_string(id)).body());
  ASSERT_EQ(table["entries"].size(), 1u);
  EXPECT_EQ(table["entries"][0]["id"], id);
  EXPECT_EQ(table["you"]["rank"], 1);
}

TEST_P(WorldTableTest, AskingWhatIsNotThereIsAnsweredPlainly) {
  const std::vector<std::pair<std::string, http::status>> cases = {
      {"/api/day/2026-13-01", http::status::not_found},
      {"/api/day/2026-02-29", http::status::not_found},
      {"/api/day/x", http::status::not_found},
      {"/api/day/2026-12-21?id=abc", http::status::bad_request},
      {"/api/today?id=1;DROP", http::status::bad_request},
      {"/api/today?id=99999999999999999999", http::status::bad_request},
      {"/api/replay/1", http::status::not_found},
      {"/api/replay/-1", http::status::not_found},
      {"/api/replay/1' OR 1=1", http::status::not_found},
      {"/api/nothing", http::status::not_found},
      {"/index.html", http::status::not_found},  // no site given
  };
  for (const auto& [target, status] : cases) {
    EXPECT_EQ(Ask(http::verb::get, target).result(), status) << target;
  }
  EXPECT_EQ(Ask(http::verb::delete_, "/api/today").result(), http::status::method_not_allowed);
  EXPECT_EQ(Ask(http::verb::post, "/api/day/2026-12-21", "{}").result(), http::status::method_not_allowed);
  // An id of another day is not "you" on this one.
  ASSERT_EQ(Submit(Submission("ANNA", TestReplay("2026-12-20", 10))).result(), http::status::created);
  EXPECT_FALSE(json::parse(Ask(http::verb::get, "/api/today?id=1").body()).contains("you"));
}

INSTANTIATE_TEST_SUITE_P(Databases, WorldTableTest, kBothDatabases, DatabaseName);

TEST(WorldTableRules, NamesAndBase64AreHeldToTheirForms) {
  for (const char* good : {"A", "ANNA", "ANNA BO", "ABCDEFGH", " A "}) {
    EXPECT_TRUE(ValidPlayerName(good)) << good;
  }
  for (const char* bad : {"", " ", "ABCDEFGHI", "anna", "AN-NA", "A\tB", "A\nB"}) {
    EXPECT_FALSE(ValidPlayerName(bad)) << bad;
  }
  std::string bytes;
  EXPECT_TRUE(host::DecodeBase64("", bytes));
  EXPECT_TRUE(host::DecodeBase64("AP8=", bytes));
  EXPECT_EQ(bytes, std::string("\0\xff", 2));
  EXPECT_TRUE(host::DecodeBase64("YWJj", bytes));
  EXPECT_EQ(bytes, "abc");
  for (const char* bad : {"A", "AP8", "A=B=", "AP8=AP8=", "====", "YW\nJj", "YWJ-"}) {
    EXPECT_FALSE(host::DecodeBase64(bad, bytes)) << bad;
  }
}
