// What the server's tests share: a private folder, the two databases (an SQLite file in that
// folder, and a fresh database on the throw-away PostgreSQL cluster that CTest starts for these
// tests), a clock the test moves, a replay check of our own seam whose replays are text that
// says what the rules core would find (the real check is the rules core's, tested where it lives),
// and the API over one of the databases, asked directly as the HTTP server asks it.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/host/base64.h"
#include "server/replay_check.h"
#include "server/score_store.h"
#include "server/server_log.h"
#include "server/world_day.h"
#include "server/world_table.h"
#include "tests/server/test_replay_check.h"

namespace server_test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessarock_server_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The cluster's address, which the CTest fixture wrote (see tests/server/CMakeLists.txt).
inline std::string PostgresClusterUrl() {
  std::ifstream file(TESSAROCK_TEST_POSTGRES_URL_FILE);
  std::string url;
  std::getline(file, url);
  return url;
}

inline bool RunOnCluster(const std::string& url, const std::string& sql) {
  PGconn* connection = PQconnectdb(url.c_str());
  bool ok = PQstatus(connection) == CONNECTION_OK;
  if (ok) {
    PGresult* result = PQexec(connection, sql.c_str());
    ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok) {
      ADD_FAILURE() << sql << ": " << PQerrorMessage(connection);
    }
    PQclear(result);
  } else {
    ADD_FAILURE() << "no PostgreSQL at " << url
                  << " (run these tests through ctest, which starts it): " << PQerrorMessage(connection);
  }
  PQfinish(connection);
  return ok;
}

// A database of its own for one test on the cluster, dropped when the test ends.
class PostgresDatabase {
 public:
  PostgresDatabase() {
    static std::atomic<int> counter{0};
    name_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    cluster_ = PostgresClusterUrl();
    RunOnCluster(cluster_, "CREATE DATABASE " + name_);
    url_ = cluster_.substr(0, cluster_.rfind('/') + 1) + name_;
  }
  ~PostgresDatabase() { RunOnCluster(cluster_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;
  const std::string& url() const { return url_; }

 private:
  std::string cluster_;
  std::string name_;
  std::string url_;
};

// One of the two databases, chosen by a parameter's name ("sqlite" or "postgresql").
class Database {
 public:
  explicit Database(const std::string& kind) {
    if (kind == "postgresql") {
      postgres_ = std::make_unique<PostgresDatabase>();
      where_ = postgres_->url();
    } else {
      where_ = (folder_.path() / "data" / "world.sqlite").string();
    }
  }
  const std::string& where() const { return where_; }
  std::unique_ptr<ScoreStore> Open(int connections = 4) const {
    std::string error;
    auto store = OpenScoreStore(where_, connections, error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

 private:
  TempFolder folder_;
  std::unique_ptr<PostgresDatabase> postgres_;
  std::string where_;
};

class TestClock : public ServerClock {
 public:
  explicit TestClock(int64_t now_ms) : now_ms_(now_ms) {}
  int64_t NowMs() const override { return now_ms_.load(); }
  void Advance(int64_t ms) { now_ms_ += ms; }
  void Set(int64_t ms) { now_ms_ = ms; }

 private:
  std::atomic<int64_t> now_ms_;
};

// 2026-12-21 10:00 UTC: inside yesterday's window.
constexpr int64_t kMorningMs = 1'797'847'200'000;

inline NewScore ScoreOf(const std::string& day, const std::string& name, int score, const std::string& key) {
  NewScore entry;
  entry.day = day;
  entry.name = name;
  entry.score = score;
  entry.level = 1 + score / 1000;
  entry.field_hash = "h" + key;
  entry.replay = "replay of " + key;
  entry.replay_key = key;
  return entry;
}

// A submission's body as the page sends it.
inline std::string Submission(const std::string& name, const std::string& replay) {
  return nlohmann::json{{"name", name}, {"replay", host::EncodeBase64(replay)}}.dump();
}

// The world table over a store of the test's parameter ("sqlite" or "postgresql"), with the
// replay check Check and a clock the test moves, asked as the HTTP server asks it.
template <typename Check>
class WorldTableFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ServerLog::SetQuiet(true);
    store_ = database_.Open();
    ASSERT_NE(store_, nullptr);
    table_ = std::make_unique<WorldTable>(site_, *store_, &check_, clock_);
  }
  void TearDown() override { ServerLog::SetQuiet(false); }

  HttpResponse Ask(boost::beast::http::verb method, const std::string& target, const std::string& body = "",
                   const std::string& address = "192.0.2.1") {
    HttpRequest request{method, target, 11};
    request.body() = body;
    request.prepare_payload();
    return table_->Handle(request, address);
  }
  HttpResponse Submit(const std::string& body, const std::string& address = "192.0.2.1") {
    return Ask(boost::beast::http::verb::post, "/api/today", body, address);
  }
  int64_t Stored() {
    int64_t count = -1;
    EXPECT_EQ(store_->Count(count), StoreStatus::Ok);
    return count;
  }

  Database database_{GetParam()};
  std::unique_ptr<ScoreStore> store_;
  Site site_;
  Check check_;
  TestClock clock_{kMorningMs};
  std::unique_ptr<WorldTable> table_;
};

inline const auto kBothDatabases = ::testing::Values(std::string("sqlite"), std::string("postgresql"));
inline std::string DatabaseName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace server_test
