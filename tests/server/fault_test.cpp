// Faults under a load of submissions, on the server in a process of its own (the fault harness):
// killed with SIGKILL and started again, every submission that was answered as stored is there
// and none is there twice; PostgreSQL restarted under it, the server answers 503 meanwhile (never
// hangs, never stores half) and takes submissions again once the database is back.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/host/base64.h"
#include "tests/server/loopback_client.h"
#include "tests/server/server_test_support.h"

extern char** environ;

using namespace server_test;
using nlohmann::json;

namespace {
class Harness {
 public:
  Harness(uint16_t port, const std::string& database) : port_(port) {
    std::string port_text = std::to_string(port);
    std::string executable = TESSAROCK_FAULT_HARNESS;
    std::string where = database;
    char* argv[] = {executable.data(), port_text.data(), where.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ), 0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (Ask(port_, "GET /api/today HTTP/1.1\r\nConnection: close\r\n\r\n", nullptr, 1s) != 200) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the harness did not start";
        return;
      }
      std::this_thread::sleep_for(50ms);
    }
  }
  ~Harness() { Kill(SIGTERM); }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  void Kill(int signal_number) {
    if (pid_ > 0) {
      ::kill(pid_, signal_number);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  uint16_t port_;
  pid_t pid_ = -1;
};

std::string Today() { return UtcDayText(std::time(nullptr)); }

std::string SubmissionOf(int n) {
  return PostJson(
      "/api/today",
      json{{"name", "LOAD"}, {"replay", host::EncodeBase64(TestReplay(Today(), 100 + n, 1, true, -1, n))}}.dump());
}

// Submits numbered games from several clients until told to stop; keeps what was acknowledged.
class Load {
 public:
  explicit Load(uint16_t port) {
    for (int c = 0; c < 6; ++c) {
      clients_.emplace_back([this, port, c] {
        for (int n = c; !stop_; n += 6) {
          std::string body;
          const int status = Ask(port, SubmissionOf(n), &body, 10s);
          std::lock_guard<std::mutex> hold(mutex_);
          statuses_.insert(status);
          if (status == 201) {
            acknowledged_[n] = json::parse(body)["id"];
          }
          if (status == 0 || status == 503) {
            std::this_thread::sleep_for(20ms);
          }
        }
      });
    }
  }
  ~Load() { Stop(); }
  Load(const Load&) = delete;
  Load& operator=(const Load&) = delete;
  void Stop() {
    stop_ = true;
    for (auto& client : clients_) {
      if (client.joinable()) client.join();
    }
  }
  std::map<int, int64_t> acknowledged() {
    std::lock_guard<std::mutex> hold(mutex_);
    return acknowledged_;
  }
  std::set<int> statuses() {
    std::lock_guard<std::mutex> hold(mutex_);
    return statuses_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> clients_;
  std::mutex mutex_;
  std::map<int, int64_t> acknowledged_;
  std::set<int> statuses_;
};

// Every acknowledged game is stored under its id, a second submission of it is refused by that
// id, and the store holds no game twice.
void ExpectEveryAcknowledgedOnceStored(const Database& database, const std::map<int, int64_t>& acknowledged,
                                       uint16_t port) {
  for (const auto& [n, id] : acknowledged) {
    std::string body;
    ASSERT_EQ(Ask(port, SubmissionOf(n), &body), 409) << n << ": " << body;
    EXPECT_EQ(json::parse(body)["id"], id) << n;
  }
  auto store = database.Open(1);
  int64_t count = 0;
  ASSERT_EQ(store->Count(count), StoreStatus::Ok);
  std::vector<ScoreEntry> top;
  ASSERT_EQ(store->Top(Today(), 1'000'000, top), StoreStatus::Ok);
  std::set<int32_t> scores;
  for (const ScoreEntry& entry : top) {
    EXPECT_TRUE(scores.insert(entry.score).second) << "stored twice: " << entry.score;
  }
  EXPECT_EQ(static_cast<int64_t>(top.size()), count);
  EXPECT_GE(count, static_cast<int64_t>(acknowledged.size()));
}
}  // namespace

class KilledServerTest : public ::testing::TestWithParam<std::string> {};

TEST_P(KilledServerTest, EveryAnsweredSubmissionSurvivesAKillAndNoneIsStoredTwice) {
  Database database(GetParam());
  const uint16_t port = FreePort();
  std::map<int, int64_t> acknowledged;
  {
    Harness harness(port, database.where());
    Load load(port);
    std::this_thread::sleep_for(700ms);
    harness.Kill(SIGKILL);
    load.Stop();
    acknowledged = load.acknowledged();
  }
  ASSERT_GT(acknowledged.size(), 10u);
  Harness again(port, database.where());
  ExpectEveryAcknowledgedOnceStored(database, acknowledged, port);
}

INSTANTIATE_TEST_SUITE_P(Databases, KilledServerTest, kBothDatabases, DatabaseName);

TEST(PostgresRestartTest, TheServerRefusesCleanlyWhileTheDatabaseIsAwayAndReconnects) {
  Database database("postgresql");
  const uint16_t port = FreePort();
  Harness harness(port, database.where());
  Load load(port);
  std::this_thread::sleep_for(400ms);
  const std::string cluster = std::filesystem::path(TESSAROCK_TEST_POSTGRES_URL_FILE).parent_path().string();
  // Stops the cluster, waits a moment with it down, starts it again on the same port.
  ASSERT_EQ(std::system(("TESSAROCK_POSTGRES_DOWN_SECONDS=1 " + std::string(TESSAROCK_POSTGRES_CLUSTER_SCRIPT) +
                         " restart " + cluster)
                            .c_str()),
            0);
  const std::size_t before = load.acknowledged().size();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (load.acknowledged().size() < before + 20 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  load.Stop();
  EXPECT_GE(load.acknowledged().size(), before + 20) << "no submissions taken after the restart";
  const std::set<int> statuses = load.statuses();
  EXPECT_TRUE(statuses.count(503)) << "the restart was not seen";
  for (int status : statuses) {
    EXPECT_TRUE(status == 201 || status == 503) << "answered " << status;
  }
  ExpectEveryAcknowledgedOnceStored(database, load.acknowledged(), port);
}
