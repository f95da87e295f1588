// tessarock-server under load, on loopback only and bounded in count and time. Checking one real
// ten-minute game of today as the server does (decoded, played through the rules core, keyed).
// GET /api/today (the day's top 100 as JSON) from 200 clients at once, each on its own kept
// connection, and checked submissions (every one a different real game) from 24 clients, against
// one server process over SQLite, one over PostgreSQL and two over one PostgreSQL; the round
// trip's p50 and p99, the requests a second and the server's CPU a request. The servers are the
// real executable; the PostgreSQL cluster is a throw-away one (tests/server/postgres_cluster.sh,
// fsync on).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/today_game.h"
#include "platform/host/base64.h"
#include "server/rules_replay_check.h"
#include "server/score_store.h"
#include "server/server_log.h"
#include "server/world_day.h"
#include "tests/game_core/scripted_game.h"
#include "tests/server/loopback_client.h"

// A replay check runs inside this process; the load runs start server processes and drive them
// with blocking client threads over plain sockets. A load run settles its database first, starts
// the servers on it, notes their CPU, lets the threads work, joins them and only then merges what
// they measured. The threads need no lock, because each writes to its own slot of vectors sized
// beforehand. CPU is read from /proc, so the second reading must come while the servers still
// live. The PostgreSQL cluster is shared by the runs that need it and lasts until the program
// exits.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 200 clients with 100 requests each make 20,000 round trips an iteration. Three iterations give
// 60,000 samples when none fails, so the p99 has about 600 slower ones above it.
constexpr int kClients = 200;
constexpr int kRequestsEach = 100;

// client > 0 speaks from 127.0.1.client (all of 127/8 is loopback), as players come from addresses
// of their own: the submissions' limit is counted per address.
int Connect(uint16_t port, int client = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (client > 0) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | static_cast<uint32_t>(client % 250 + 1));
    // The port was left zero, so the kernel picks a free one and just the source address is fixed.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // Without this, Nagle's algorithm could hold back a small segment until an earlier one is
  // acknowledged, and that wait would be measured as server time.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The caller owns the descriptor and must close it.
  return fd;
}

// One request and its whole answer on a kept connection; false when the answer is not `status`.
bool RoundTripStatus(int fd, const std::string& request, const char* status) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; the default SIGPIPE
  // would end the whole benchmark. A partial send counts as a failure too.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    return false;
  }
  // The buffer starts empty on each call. That works because a client sends its next request only
  // after the whole answer to the last one has been read.
  std::string bytes;
  char chunk[16384];
  while (true) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end != std::string::npos) {
      const std::size_t at = bytes.find("Content-Length: ");
      // 16 is the length of "Content-Length: ", and stoul stops at the line's end. An answer
      // without the header counts as having no body.
      const std::size_t length = at == std::string::npos ? 0 : std::stoul(bytes.substr(at + 16));
      // The 4 is the blank line's own bytes: with the headers ending at 120 and a length of 500,
      // reading goes on until 624 bytes are there.
      if (bytes.size() >= end + 4 + length) {
        // In "HTTP/1.1 200" the status begins at offset 9, after the version and one space.
        return bytes.compare(9, 3, status) == 0;
      }
    }
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    // Zero means the server closed the connection before the answer was complete, a negative value
    // is an error.
    if (n <= 0) {
      return false;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

bool RoundTrip(int fd, const std::string& request) { return RoundTripStatus(fd, request, "200"); }

// Owns one server process from spawn to exit. The constructor blocks until the server answers a
// request or 30 seconds have passed, and it reports neither outcome: a server that did not come up
// shows later as failed requests. Copying is deleted because two owners would both signal and wait
// for the same pid.
class ServerProcess {
 public:
  ServerProcess(const std::string& database, uint16_t port, int threads) : port_(port) {
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string thread_count = std::to_string(threads);
    // The last two options are set far above what a run sends, so that the load itself is measured
    // and not a refusal.
    std::vector<std::string> words = {TESSAROCK_SERVER_EXECUTABLE,
                                      "--listen",
                                      listen,
                                      "--database",
                                      database,
                                      "--threads",
                                      thread_count,
                                      "--per-address",
                                      "1000",
                                      "--submissions-per-minute",
                                      "1000000"};
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged and alive until
    // posix_spawn has returned. The list has to end in a null pointer.
    for (auto& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the child's stderr; its output would otherwise mix with the benchmark's
    // report.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      const int fd = Connect(port_);
      if (fd >= 0) {
        // A real request is tried, not just a connection, so that start-up work is over before the
        // CPU is first read.
        const bool up = RoundTrip(fd, "GET /api/today HTTP/1.1\r\nHost: x\r\n\r\n");
        ::close(fd);
        if (up) {
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Waiting after the signal reaps the child and makes sure it has let go of its database files
  // before a caller deletes them.
  ~ServerProcess() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  uint16_t port() const { return port_; }
  // The CPU the process has used so far (user and system), from /proc: on a busy machine the
  // cost of a request in CPU is a steadier figure than its wall time.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses and may hold spaces or parentheses
    // itself. Cutting after the last ')' and the space behind it makes the next word field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      // Fields 14 and 15 are user and system time in clock ticks: 250 and 50 ticks at 100 a second
      // make 3.0 seconds.
      if (i == 14 || i == 15) {
        ticks += std::stod(field);
      }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t pid_ = -1;
  uint16_t port_;
};

std::string TodayUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// A day with a full table: 150 scores, so the answer is the whole top 100.
bool Fill(const std::string& database) {
  std::string error;
  auto store = OpenScoreStore(database, 1, error);
  if (!store) {
    std::fprintf(stderr, "bench_server: %s\n", error.c_str());
    return false;
  }
  // The scores run from 1000 to 6513 in steps of 37, so no two are equal and the top 100 has one
  // definite order.
  for (int i = 0; i < 150; ++i) {
    NewScore score;
    score.day = TodayUtc();
    score.name = std::string(1, static_cast<char>('A' + i % 26)) + "PLAYER";
    score.score = 1000 + i * 37;
    score.level = 1 + i % 20;
    score.field_hash = "0123456789abcdef";
    score.replay = std::string(4000, 'r');
    // The keys are the same in every run. On the shared PostgreSQL cluster the second benchmark
    // therefore meets a duplicate at once and leaves the table as it is.
    score.replay_key = "bench-" + std::to_string(i);
    int64_t id = 0;
    if (store->Add(score, id) == StoreStatus::Duplicate) {
      break;  // filled by an earlier run
    }
  }
  return true;
}

// Starts a cluster through the script and reads its address from the file "url" in the cluster's
// folder. If the start fails, url() stays empty, and callers must test for that before using it.
// The pid in the folder's name keeps two benchmark programs apart.
class PostgresCluster {
 public:
  PostgresCluster() {
    folder_ = fs::temp_directory_path() / ("tessarock-bench-pg-" + std::to_string(getpid()));
    const std::string command =
        "TESSAROCK_POSTGRES_FSYNC=on " + std::string(TESSAROCK_POSTGRES_CLUSTER_SCRIPT) + " start " + folder_.string();
    if (std::system(command.c_str()) == 0) {
      std::ifstream(folder_ / "url") >> url_;
    }
  }
  ~PostgresCluster() {
    const int stopped =
        std::system((std::string(TESSAROCK_POSTGRES_CLUSTER_SCRIPT) + " stop " + folder_.string()).c_str());
    static_cast<void>(stopped);
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;
  const std::string& url() const { return url_; }

 private:
  fs::path folder_;
  std::string url_;
};

const PostgresCluster& Cluster() {
  // Built on the first call, so a run of the SQLite benchmarks alone starts no cluster. The
  // destructor stops it at normal program exit.
  static PostgresCluster cluster;
  return cluster;
}

void GetToday(benchmark::State& state, bool postgres, int processes) {
  ServerLog::SetQuiet(true);
  const fs::path sqlite = fs::temp_directory_path() / ("tessarock-bench-" + std::to_string(getpid()) + ".sqlite");
  const std::string database = postgres ? Cluster().url() : sqlite.string();
  if (database.empty() || !Fill(database)) {
    state.SkipWithError("no database");
    return;
  }
  // The hardware threads are shared out, so two processes together get about as many as one: 16
  // become 8 each. The lower bound of 1 also covers hardware_concurrency returning 0 when the
  // count is unknown.
  const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / processes);
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < processes; ++i) {
    servers.push_back(std::make_unique<ServerProcess>(database, server_test::FreePort(), threads));
  }
  const std::string request = "GET /api/today HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<double> all;
  int failed = 0;
  double seconds = 0;
  double cpu_before = 0;
  for (const auto& server : servers) {
    cpu_before += server->CpuSeconds();
  }
  for (auto _ : state) {
    std::vector<std::vector<double>> times(kClients);
    std::vector<int> failures(kClients, 0);
    std::vector<std::thread> clients;
    // The clock starts before the threads do, so the throughput includes creating them and
    // connecting; the round-trip times do not.
    const auto started = Clock::now();
    for (int c = 0; c < kClients; ++c) {
      // c is copied because the loop goes on changing it. The rest is taken by reference and
      // outlives the threads, which are joined below.
      clients.emplace_back([&, c] {
        const int fd = Connect(servers[static_cast<std::size_t>(c % processes)]->port());
        for (int r = 0; r < kRequestsEach; ++r) {
          const auto asked = Clock::now();
          if (fd < 0 || !RoundTrip(fd, request)) {
            ++failures[static_cast<std::size_t>(c)];
            continue;
          }
          times[static_cast<std::size_t>(c)].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        }
        if (fd >= 0) {
          ::close(fd);
        }
      });
    }
    for (auto& client : clients) {
      client.join();
    }
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    // Only this span is reported as the iteration's time; merging the samples afterwards stays out
    // of it.
    state.SetIterationTime(took);
    seconds += took;
    for (int c = 0; c < kClients; ++c) {
      all.insert(all.end(), times[static_cast<std::size_t>(c)].begin(), times[static_cast<std::size_t>(c)].end());
      failed += failures[static_cast<std::size_t>(c)];
    }
  }
  // Starting from the negative first reading leaves the CPU used since then, without the servers'
  // start-up.
  double cpu = -cpu_before;
  for (const auto& server : servers) {
    cpu += server->CpuSeconds();
  }
  // The servers must be gone before SQLite's file and its -wal and -shm companions are removed. In
  // a PostgreSQL run there is nothing to remove, which fs::remove accepts.
  servers.clear();
  fs::remove(sqlite);
  fs::remove(sqlite.string() + "-wal");
  fs::remove(sqlite.string() + "-shm");
  std::sort(all.begin(), all.end());
  if (all.empty()) {
    state.SkipWithError("no request was answered");
    return;
  }
  state.counters["p50_ms"] = all[all.size() / 2];
  // The index counts from 0 in sorted order: of 60,000 samples it takes number 59,400. Failed
  // requests have no sample and affect neither percentile nor rate.
  state.counters["p99_ms"] = all[all.size() * 99 / 100];
  state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
  state.counters["failed"] = failed;
  state.counters["server_cpu_us_per_request"] = cpu * 1e6 / static_cast<double>(all.size());
}

uint32_t TodayNumber() { return UtcDay(std::time(nullptr)); }

// Real games of today that end in GAME OVER, each one different (the scripted player's pace and
// its extras vary); the first is the one closest to ten minutes.
std::vector<ReplayRecord> LostGames(std::size_t count) {
  std::vector<ReplayRecord> games;
  std::set<std::string> seen;
  // At most 20 tries per wanted game, so the search ends even when few qualify. The result can be
  // shorter than count, or empty.
  for (uint32_t variation = 0; games.size() < count && variation < 20 * count; ++variation) {
    game_test::ScriptedGame script;
    script.seed = TodaySeed(TodayNumber());
    script.hitEvery = 3 + variation % 6;
    // Together with hitEvery this gives each variation a pair of its own. Variation 13 has
    // hitEvery 4 and askQuitAt 34; variations 0 to 5 leave askQuitAt at 0.
    script.askQuitAt = variation / 6 == 0 ? 0 : 20 + 7 * (variation / 6);
    script.maxFrames = 24 * 60 * 20;
    ReplayRecord game = game_test::PlayScriptedGame(script);
    game.day = TodayNumber();
    // The day is set before encoding, and games are told apart by their encoded bytes. An
    // unfinished game is not entered in the set.
    if (game.finished && seen.insert(EncodeReplay(game)).second) {
      games.push_back(std::move(game));
    }
  }
  std::sort(games.begin(), games.end(), [](const ReplayRecord& a, const ReplayRecord& b) {
    // The target is 14,400 frames, ten minutes at 24 a second. The signed cast lets a shorter game
    // give a negative difference before abs, so 14,000 frames sort ahead of 15,000.
    const auto off = [](const ReplayRecord& r) { return std::abs(static_cast<int64_t>(r.frames) - 24 * 60 * 10); };
    return off(a) < off(b);
  });
  return games;
}

void BM_CheckTenMinuteReplay(benchmark::State& state) {
  const std::vector<ReplayRecord> games = LostGames(40);
  if (games.empty()) {
    state.SkipWithError("no lost game");
    return;
  }
  // Encoding and the list of days are prepared outside the loop, so the loop times the check
  // alone.
  const std::string replay = EncodeReplay(games.front());
  const std::vector<std::string> days = DaysTakenAt(std::time(nullptr));
  const RulesReplayCheck check;
  for (auto _ : state) {
    const ReplayCheckResult result = check.Check(replay, days);
    if (result.verdict != ReplayVerdict::Accepted) {
      state.SkipWithError(result.detail.c_str());
      return;
    }
    benchmark::DoNotOptimize(result.score);
  }
  state.counters["replay_minutes"] = games.front().frames / (24.0 * 60.0);
  state.counters["replay_bytes"] = static_cast<double>(replay.size());
}

std::string SubmissionRequest(const std::string& replay) {
  // Base64 has no quote or backslash, so the text can go into the JSON string without escaping.
  const std::string text = host::EncodeBase64(replay);
  const std::string body = "{\"name\":\"BENCH\",\"replay\":\"" + text + "\"}";
  return "POST /api/today HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A database of its own for each run of the submissions, so every game is new to it.
std::string FreshDatabase(bool postgres, const fs::path& sqlite) {
  static int runs = 0;
  if (!postgres) {
    fs::remove(sqlite);
    fs::remove(sqlite.string() + "-wal");
    fs::remove(sqlite.string() + "-shm");
    return sqlite.string();
  }
  // The pid and a running number make names such as bench_4242_0, which SQL takes without quotes.
  const std::string name = "bench_" + std::to_string(getpid()) + "_" + std::to_string(runs++);
  PGconn* connection = PQconnectdb(Cluster().url().c_str());
  PQclear(PQexec(connection, ("CREATE DATABASE " + name).c_str()));
  PQfinish(connection);
  // Replaces what follows the last slash: an address ending in /postgres now ends in
  // /bench_4242_0.
  return Cluster().url().substr(0, Cluster().url().rfind('/') + 1) + name;
}

void Submissions(benchmark::State& state, bool postgres, int processes) {
  constexpr int kSubmitters = 24;
  // Static, so the costly games are played once and shared by the three submission benchmarks.
  static const std::vector<ReplayRecord> games = LostGames(480);
  std::vector<std::string> requests;
  for (const ReplayRecord& game : games) {
    requests.push_back(SubmissionRequest(EncodeReplay(game)));
  }
  const fs::path sqlite =
      fs::temp_directory_path() / ("tessarock-bench-submit-" + std::to_string(getpid()) + ".sqlite");
  if (postgres && Cluster().url().empty()) {
    state.SkipWithError("no PostgreSQL");
    return;
  }
  double cpu = 0;
  double seconds = 0;
  int64_t stored = 0;
  int64_t refused = 0;
  std::vector<double> all;
  for (auto _ : state) {
    const std::string database = FreshDatabase(postgres, sqlite);
    // Declared inside the loop so that these servers have exited before the next iteration deletes
    // or replaces the database.
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < processes; ++i) {
      servers.push_back(std::make_unique<ServerProcess>(database, server_test::FreePort(), 4));
    }
    double cpu_before = 0;
    for (const auto& server : servers) {
      cpu_before += server->CpuSeconds();
    }
    // Shared by the submitters: each increment hands out one index, so no game is sent twice in an
    // iteration and faster clients take more of them.
    std::atomic<std::size_t> next{0};
    std::vector<std::vector<double>> times(kSubmitters);
    std::vector<int> failures(kSubmitters, 0);
    std::vector<std::thread> clients;
    const auto started = Clock::now();
    for (int c = 0; c < kSubmitters; ++c) {
      clients.emplace_back([&, c] {
        // The address number starts at 1 because 0 would leave the source address unbound, and all
        // such clients would share one submission limit.
        const int fd = Connect(servers[static_cast<std::size_t>(c % processes)]->port(), c + 1);
        for (std::size_t n = next++; n < requests.size(); n = next++) {
          const auto asked = Clock::now();
          // 201 means the score was created. Any other answer counts as not stored, and the game
          // is not sent again.
          if (fd < 0 || !RoundTripStatus(fd, requests[n], "201")) {
            ++failures[static_cast<std::size_t>(c)];
            continue;
          }
          times[static_cast<std::size_t>(c)].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        }
        if (fd >= 0) {
          ::close(fd);
        }
      });
    }
    for (auto& client : clients) {
      client.join();
    }
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    state.SetIterationTime(took);
    seconds += took;
    for (const auto& server : servers) {
      cpu += server->CpuSeconds();
    }
    cpu -= cpu_before;
    for (int c = 0; c < kSubmitters; ++c) {
      stored += static_cast<int64_t>(times[static_cast<std::size_t>(c)].size());
      refused += failures[static_cast<std::size_t>(c)];
      all.insert(all.end(), times[static_cast<std::size_t>(c)].begin(), times[static_cast<std::size_t>(c)].end());
    }
  }
  fs::remove(sqlite);
  fs::remove(sqlite.string() + "-wal");
  fs::remove(sqlite.string() + "-shm");
  std::sort(all.begin(), all.end());
  if (all.empty()) {
    state.SkipWithError("no submission was stored");
    return;
  }
  state.counters["submissions_per_s"] = static_cast<double>(stored) / seconds;
  // CPU is summed over the server processes alone; the work PostgreSQL does in its own processes
  // is not in this figure.
  state.counters["submissions_per_cpu_s"] = static_cast<double>(stored) / cpu;
  state.counters["p50_ms"] = all[all.size() / 2];
  state.counters["p99_ms"] = all[all.size() * 99 / 100];
  state.counters["not_stored"] = static_cast<double>(refused);
}

void BM_Submit_Sqlite_OneProcess(benchmark::State& state) { Submissions(state, false, 1); }
void BM_Submit_Postgres_OneProcess(benchmark::State& state) { Submissions(state, true, 1); }
void BM_Submit_Postgres_TwoProcesses(benchmark::State& state) { Submissions(state, true, 2); }

void BM_GetToday_Sqlite_OneProcess(benchmark::State& state) { GetToday(state, false, 1); }
void BM_GetToday_Postgres_OneProcess(benchmark::State& state) { GetToday(state, true, 1); }
void BM_GetToday_Postgres_TwoProcesses(benchmark::State& state) { GetToday(state, true, 2); }
}  // namespace

BENCHMARK(BM_CheckTenMinuteReplay)->Unit(benchmark::kMillisecond);
// Manual time makes the library use the span given to SetIterationTime, leaving out database
// creation and server start. The fixed count bounds the run: two iterations send at most 960
// submissions.
BENCHMARK(BM_Submit_Sqlite_OneProcess)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Submit_Postgres_OneProcess)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Submit_Postgres_TwoProcesses)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetToday_Sqlite_OneProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetToday_Postgres_OneProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetToday_Postgres_TwoProcesses)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
