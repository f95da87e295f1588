// The HTTP library, chosen by measuring: Debian's cpp-httplib (0.11.4, a thread per connection
// from a pool) beside Boost.Beast as HttpServer uses it (asynchronous), both answering the same
// fixed 8 KB body on loopback to 200 kept clients of 100 requests each; then whether a quick
// client is answered while 40 slow clients trickle heads they never finish.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http_server.h"

namespace {
using Clock = std::chrono::steady_clock;
// Both servers send this one 8000-byte body, so their replies differ only in the headers each
// library writes.
static const std::string kBody(8000, 'x');
// Returns a connected loopback socket that the caller must close, or -1 when the connection is
// refused.
int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, (sockaddr*)&a, sizeof a)) {
    close(fd);
    return -1;
  }
  // With Nagle's algorithm off, a small request leaves at once instead of waiting for earlier data
  // to be acknowledged, which would distort the latencies.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}
// Sends one request and reads until the whole reply is in, so the kept connection is ready for the
// next one. False when sending fails, the server closes, or 3 seconds pass without data.
bool Trip(int fd) {
  const char* q = "GET /x HTTP/1.1\r\nHost: x\r\n\r\n";
  if (send(fd, q, strlen(q), MSG_NOSIGNAL) < 0) return false;
  std::string b;
  char c[16384];
  while (true) {
    auto e = b.find("\r\n\r\n");
    if (e != std::string::npos) {
      auto at = b.find("Content-Length: ");
      size_t l = std::stoul(b.substr(at + 16));
      // The body starts 4 bytes after e, past the blank line: with e at 100 and a length of 8000,
      // the reply is whole at 8104 bytes.
      if (b.size() >= e + 4 + l) return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 3000) <= 0) return false;
    ssize_t n = recv(fd, c, sizeof c, 0);
    if (n <= 0) return false;
    b.append(c, n);
  }
}
void Load(benchmark::State& state, int port) {
  std::vector<double> all;
  std::mutex m;
  std::atomic<int> fail{0};
  auto t0 = Clock::now();
  std::vector<std::thread> ts;
  for (int i = 0; i < 200; ++i)
    ts.emplace_back([&] {
      int fd = Connect(port);
      std::vector<double> mine;
      for (int r = 0; r < 100; ++r) {
        auto a = Clock::now();
        // A failed round is counted and not repeated; the client reconnects and goes on, so it
        // makes 100 attempts in all. Reconnecting stays out of the latencies but counts in the
        // total time.
        if (fd < 0 || !Trip(fd)) {
          ++fail;
          if (fd >= 0) {
            close(fd);
          }
          fd = Connect(port);
          continue;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
      }
      if (fd >= 0) close(fd);
      // Each thread merges its own list once, after its last request, so no lock is taken between
      // timed requests.
      std::lock_guard<std::mutex> h(m);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  for (auto& t : ts) t.join();
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  std::sort(all.begin(), all.end());
  state.counters["requests_per_s"] = all.size() / s;
  state.counters["p50_ms"] = all.empty() ? 0 : all[all.size() / 2];
  // With all 20000 requests answered this is index 19800 of the sorted times; the division keeps
  // the index below the size.
  state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
  state.counters["failed"] = fail.load();
  // Only the 200 clients' run is reported as the iteration time; the slow-client part below has
  // its own counters.
  state.SetIterationTime(s);
  // Slow clients: 40 heads begun and never finished; then one quick request beside them.
  std::vector<int> slow;
  for (int i = 0; i < 40; ++i) {
    int fd = Connect(port);
    send(fd, "GET / HT", 8, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The quick time includes connecting. A server that accepts but stays silent shows 0 answered
  // after about 3000 ms, when Trip gives up.
  auto a = Clock::now();
  int fd = Connect(port);
  bool ok = fd >= 0 && Trip(fd);
  state.counters["quick_beside_slow_answered"] = ok ? 1 : 0;
  state.counters["quick_beside_slow_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
  if (fd >= 0) close(fd);
  for (int s2 : slow) close(s2);
}
class Fixed : public HttpHandler {
 public:
  HttpResponse Handle(const HttpRequest&, const std::string&) override {
    HttpResponse r{boost::beast::http::status::ok, 11};
    r.set(boost::beast::http::field::content_type, "application/json");
    r.body() = kBody;
    // Sets the Content-Length header, which Trip needs to find the end of the reply.
    r.prepare_payload();
    return r;
  }
};

void BM_CppHttplib(benchmark::State& state) {
  for (auto _ : state) {
    httplib::Server s;
    // Longer than Trip's 3-second wait, so the unfinished heads are still held while the quick
    // request is tried.
    s.set_read_timeout(5, 0);
    // Above the 100 requests each client sends, so the server does not end a kept connection
    // midway.
    s.set_keep_alive_max_count(1000);
    s.Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content(kBody, "application/json"); });
    const int port = s.bind_to_any_port("127.0.0.1");
    std::thread t([&] { s.listen_after_bind(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Load(state, port);
    s.stop();
    t.join();
  }
}

void BM_BoostBeast(benchmark::State& state) {
  for (auto _ : state) {
    Fixed f;
    HttpLimits l;
    // Every client comes from the one loopback address, so the limit must exceed the 200 kept
    // connections and the slow ones after them.
    l.connections_per_address = 1000;
    HttpServer s(f, l);
    std::string e;
    s.Listen("127.0.0.1", 0, e);
    const int threads = static_cast<int>(std::max(8u, std::thread::hardware_concurrency() - 1));
    std::thread t([&] { s.Run(threads); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Load(state, s.Port());
    // Run has to return before the join can finish, and s and f must outlive the thread that uses
    // them.
    s.Stop();
    t.join();
  }
}
}  // namespace

BENCHMARK(BM_CppHttplib)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostBeast)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
