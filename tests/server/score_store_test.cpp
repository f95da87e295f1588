// Both stores behind the one interface: ranks, ties, a day's table, replays byte for byte, a
// second submission of one game, text that looks like SQL, migrations, many writers at once.
#include <sqlite3.h>

#include <set>
#include <thread>

#include "tests/server/server_test_support.h"

using namespace server_test;

// Runs the same checks on an SQLite file and on a PostgreSQL database, so both stores have to give
// the same answers. Each test gets a fresh, empty database from the fixture, opens a store on it,
// adds scores built by ScoreOf and reads them back through Top, Find, Replay or Count. Calls
// report a status and put their result in an argument, so a status is asserted before the value it
// fills is trusted.
class ScoreStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Outlives every store a test opens, since those are locals of the test body; the database is
  // dropped or its folder removed only after they have closed.
  Database database_{GetParam()};
};

TEST_P(ScoreStoreTest, RanksTheBestOfEachDayFirstAndTiesInTheOrderTheyCame) {
  auto store = database_.Open();
  ASSERT_NE(store, nullptr);
  int64_t id = 0;
  std::map<std::string, int64_t> ids;
  // ANNA and CARL tie at 500, and DORA's 9999 belongs to the day before, so it would head the list
  // if days were mixed. The name doubles as the replay key, which keeps the five from counting as
  // one game.
  for (const auto& [name, score, day] :
       std::vector<std::tuple<std::string, int, std::string>>{{"ANNA", 500, "2026-12-21"},
                                                              {"BO", 900, "2026-12-21"},
                                                              {"CARL", 500, "2026-12-21"},
                                                              {"DORA", 9999, "2026-12-20"},
                                                              {"EVE", 700, "2026-12-21"}}) {
    ASSERT_EQ(store->Add(ScoreOf(day, name, score, name), id), StoreStatus::Ok);
    ids[name] = id;
  }
  std::vector<ScoreEntry> top;
  ASSERT_EQ(store->Top("2026-12-21", 100, top), StoreStatus::Ok);
  std::vector<std::string> order;
  for (const ScoreEntry& entry : top) {
    order.push_back(entry.name + ":" + std::to_string(entry.rank));
  }
  // A tie does not share a rank: ANNA came before CARL, so they are 3 and 4.
  EXPECT_EQ(order, (std::vector<std::string>{"BO:1", "EVE:2", "ANNA:3", "CARL:4"}));
  // The vector still holds four entries here, so a size of 2 shows both that the limit works and
  // that old entries are replaced.
  ASSERT_EQ(store->Top("2026-12-21", 2, top), StoreStatus::Ok);
  EXPECT_EQ(top.size(), 2u);

  ScoreEntry carl;
  ASSERT_EQ(store->Find(ids["CARL"], carl), StoreStatus::Ok);
  EXPECT_EQ(carl.rank, 4);
  EXPECT_EQ(carl.score, 500);
  EXPECT_EQ(carl.day, "2026-12-21");
  ScoreEntry dora;
  ASSERT_EQ(store->Find(ids["DORA"], dora), StoreStatus::Ok);
  // Rank is counted within the entry's own day, so DORA is first although she is alone there.
  EXPECT_EQ(dora.rank, 1);
  EXPECT_EQ(store->Find(ids["EVE"] + 1000, dora), StoreStatus::NotFound);
}

TEST_P(ScoreStoreTest, KeepsAReplayByteForByteAndRefusesTheSameGameTwice) {
  auto store = database_.Open();
  ASSERT_NE(store, nullptr);
  NewScore score = ScoreOf("2026-12-21", "ANNA", 100, "key");
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end: 4 raw bytes, a space, 6 letters and 2 line-end bytes make 13.
  score.replay = std::string("\0\x01\xff\x7f binary\r\n", 13);
  int64_t id = 0;
  ASSERT_EQ(store->Add(score, id), StoreStatus::Ok);
  std::string replay;
  ASSERT_EQ(store->Replay(id, replay), StoreStatus::Ok);
  EXPECT_EQ(replay, score.replay);
  EXPECT_EQ(store->Replay(id + 1, replay), StoreStatus::NotFound);

  // Day, replay and key stay the same, so a new name and a higher score do not make it another
  // game.
  score.name = "OTHER";
  score.score = 99999;
  int64_t again = 0;
  EXPECT_EQ(store->Add(score, again), StoreStatus::Duplicate);
  // A duplicate still reports the number of the entry stored first.
  EXPECT_EQ(again, id);
  int64_t count = 0;
  ASSERT_EQ(store->Count(count), StoreStatus::Ok);
  EXPECT_EQ(count, 1);
}

TEST_P(ScoreStoreTest, TextThatLooksLikeSqlIsStoredAsText) {
  auto store = database_.Open();
  ASSERT_NE(store, nullptr);
  const std::string name = "'); DROP TABLE scores; --";
  const std::string day = "2026-12-21' OR '1'='1";
  int64_t id = 0;
  ASSERT_EQ(store->Add(ScoreOf(day, name, 5, "x'y\"z;"), id), StoreStatus::Ok);
  ScoreEntry entry;
  ASSERT_EQ(store->Find(id, entry), StoreStatus::Ok);
  EXPECT_EQ(entry.name, name);
  std::vector<ScoreEntry> top;
  ASSERT_EQ(store->Top("2026-12-21", 100, top), StoreStatus::Ok);
  // The row was stored under the whole odd day text, so the plain day must find nothing.
  EXPECT_TRUE(top.empty());
}

TEST_P(ScoreStoreTest, ReopeningKeepsTheScoresAndANewerSchemaIsRefused) {
  int64_t id = 0;
  {
    // The block closes this store before the next one opens the same database, so the count below
    // comes from what was kept.
    auto store = database_.Open();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->Add(ScoreOf("2026-12-21", "ANNA", 5, "a"), id), StoreStatus::Ok);
  }
  {
    auto store = database_.Open();
    ASSERT_NE(store, nullptr);
    int64_t count = 0;
    ASSERT_EQ(store->Count(count), StoreStatus::Ok);
    EXPECT_EQ(count, 1);
  }
  // A later server's migration, as it would leave the database.
  if (GetParam() == "postgresql") {
    ASSERT_TRUE(RunOnCluster(database_.where(), "INSERT INTO schema_migrations VALUES (99)"));
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database_.where().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO schema_migrations VALUES (99)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::string error;
  // Called directly because Database::Open would itself record a failure on the null store
  // expected here.
  EXPECT_EQ(OpenScoreStore(database_.where(), 1, error), nullptr);
  EXPECT_NE(error.find("newer server"), std::string::npos) << error;
}

TEST_P(ScoreStoreTest, ManyWritersAtOnceEachGetTheirOwnNumber) {
  // Eight threads share four connections, so writers have to compete for them.
  auto store = database_.Open(4);
  ASSERT_NE(store, nullptr);
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  // Sized before the threads start, and each thread appends only to its own slot, so no lock is
  // needed.
  std::vector<std::vector<int64_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        int64_t id = 0;
        // Thread and turn form the key, such as 3-17, so no two adds are the same game.
        if (store->Add(ScoreOf("2026-12-21", "W", i, std::to_string(t) + "-" + std::to_string(i)), id) ==
            StoreStatus::Ok) {
          ids[static_cast<std::size_t>(t)].push_back(id);
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  std::set<int64_t> all;
  for (const auto& some : ids) {
    all.insert(some.begin(), some.end());
  }
  // The set drops repeats, so a number given twice or an add that failed leaves fewer than 8 * 25
  // = 200.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
  int64_t count = 0;
  ASSERT_EQ(store->Count(count), StoreStatus::Ok);
  EXPECT_EQ(count, kThreads * kEach);
}

INSTANTIATE_TEST_SUITE_P(Databases, ScoreStoreTest, kBothDatabases, DatabaseName);
