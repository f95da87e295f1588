// tessarock-server under load, on loopback only and bounded in count: GET /api/today (the day's
// top 100 as JSON) from 200 clients at once, each on its own kept connection, against one server
// process over SQLite, one over PostgreSQL and two over one PostgreSQL. Each benchmark reports
// the round trip's p50 and p99 and the requests a second. The servers are the real executable;
// the PostgreSQL cluster is a throw-away one (tests/server/postgres_cluster.sh, fsync on).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/score_store.h"
#include "server/server_log.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 200;
constexpr int kRequestsEach = 100;

int Connect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

// One request and its whole answer on a kept connection; false when the answer is not a 200.
bool RoundTrip(int fd, const std::string& request) {
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    return false;
  }
  std::string bytes;
  char chunk[16384];
  while (true) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end != std::string::npos) {
      const std::size_t at = bytes.find("Content-Length: ");
      const std::size_t length = at == std::string::npos ? 0 : std::stoul(bytes.substr(at + 16));
      if (bytes.size() >= end + 4 + length) {
        return bytes.compare(9, 3, "200") == 0;
      }
    }
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
      return false;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

class ServerProcess {
 public:
  ServerProcess(const std::string& database, uint16_t port, int threads) : port_(port) {
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string thread_count = std::to_string(threads);
    std::vector<std::string> words = {TESSAROCK_SERVER_EXECUTABLE,
                                      "--listen",
                                      listen,
                                      "--database",
                                      database,
                                      "--threads",
                                      thread_count,
                                      "--per-address",
                                      "1000"};
    std::vector<char*> argv;
    for (auto& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      const int fd = Connect(port_);
      if (fd >= 0) {
        const bool up = RoundTrip(fd, "GET /api/today HTTP/1.1\r\nHost: x\r\n\r\n");
        ::close(fd);
        if (up) {
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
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
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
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

uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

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
  for (int i = 0; i < 150; ++i) {
    NewScore score;
    score.day = TodayUtc();
    score.name = std::string(1, static_cast<char>('A' + i % 26)) + "PLAYER";
    score.score = 1000 + i * 37;
    score.level = 1 + i % 20;
    score.field_hash = "0123456789abcdef";
    score.replay = std::string(4000, 'r');
    score.replay_key = "bench-" + std::to_string(i);
    int64_t id = 0;
    if (store->Add(score, id) == StoreStatus::Duplicate) {
      break;  // filled by an earlier run
    }
  }
  return true;
}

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
  const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / processes);
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < processes; ++i) {
    servers.push_back(std::make_unique<ServerProcess>(database, FreePort(), threads));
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
    const auto started = Clock::now();
    for (int c = 0; c < kClients; ++c) {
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
    state.SetIterationTime(took);
    seconds += took;
    for (int c = 0; c < kClients; ++c) {
      all.insert(all.end(), times[static_cast<std::size_t>(c)].begin(), times[static_cast<std::size_t>(c)].end());
      failed += failures[static_cast<std::size_t>(c)];
    }
  }
  double cpu = -cpu_before;
  for (const auto& server : servers) {
    cpu += server->CpuSeconds();
  }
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
  state.counters["p99_ms"] = all[all.size() * 99 / 100];
  state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
  state.counters["failed"] = failed;
  state.counters["server_cpu_us_per_request"] = cpu * 1e6 / static_cast<double>(all.size());
}

void BM_GetToday_Sqlite_OneProcess(benchmark::State& state) { GetToday(state, false, 1); }
void BM_GetToday_Postgres_OneProcess(benchmark::State& state) { GetToday(state, true, 1); }
void BM_GetToday_Postgres_TwoProcesses(benchmark::State& state) { GetToday(state, true, 2); }
}  // namespace

BENCHMARK(BM_GetToday_Sqlite_OneProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetToday_Postgres_OneProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetToday_Postgres_TwoProcesses)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
