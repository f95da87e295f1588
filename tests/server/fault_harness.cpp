// The server as the fault tests run it in a process of its own, to be killed: the real HTTP
// server, table and stores, with the tests' replay check (test_replay_check.h) in place of the
// rules core's, and a rate limit high enough for a load from one address.
//   server_fault_harness PORT DATABASE
#include <cstdio>
#include <string>

#include "server/http_server.h"
#include "server/server_log.h"
#include "server/world_table.h"
#include "tests/server/test_replay_check.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: server_fault_harness PORT DATABASE\n");
    return 2;
  }
  ServerLog::SetQuiet(true);
  std::string error;
  auto store = OpenScoreStore(argv[2], 8, error);
  if (!store) {
    std::fprintf(stderr, "server_fault_harness: %s\n", error.c_str());
    return 1;
  }
  Site site;
  server_test::TestReplayCheck check;
  SystemClock clock;
  WorldTableOptions options;
  options.submissions_per_minute = 1e9;
  options.submission_burst = 1e9;
  WorldTable table(site, *store, &check, clock, options);
  HttpServer server(table, HttpLimits{});
  if (!server.Listen("127.0.0.1", static_cast<uint16_t>(std::stoi(argv[1])), error)) {
    std::fprintf(stderr, "server_fault_harness: %s\n", error.c_str());
    return 1;
  }
  server.Run(4);
  return 0;
}
