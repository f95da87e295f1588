// fuzz_server_request: any bytes as one request to the server, through its own HTTP parser and
// its answers (the site, the table, a stored replay, a submission with its JSON, name and base64
// checks and the rules core's check of its replay), against an SQLite store in memory. Nothing may
// crash, leak or answer without a status. The clock stands on 2026-12-21.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/http_server.h"
#include "server/rules_replay_check.h"
#include "server/server_log.h"
#include "server/world_table.h"

namespace {
class SteppingClock : public ServerClock {
 public:
  int64_t NowMs() const override { return now_ms_ += 60'000; }

 private:
  // A minute on for every request (out of the rate limit's way), from 2026-12-21 00:00 UTC: the
  // seeds' real game stays of a day taken for a week of requests.
  mutable int64_t now_ms_ = 1'797'811'200'000;
};

struct Server {
  Server() {
    ServerLog::SetQuiet(true);
    std::string error;
    store = OpenScoreStore(":memory:", 1, error);
    table = std::make_unique<WorldTable>(site, *store, &check, clock);
    NewScore score;
    score.day = "2026-12-21";
    score.name = "ANNA";
    score.replay = "a stored replay";
    score.replay_key = "k";
    int64_t id = 0;
    store->Add(score, id);
  }
  Site site;
  RulesReplayCheck check;
  SteppingClock clock;
  std::unique_ptr<ScoreStore> store;
  std::unique_ptr<WorldTable> table;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static Server server;
  HttpRequest request;
  HttpLimits limits;
  if (ParseHttpRequest(std::string_view(reinterpret_cast<const char*>(data), size), limits, request)) {
    return 0;
  }
  const HttpResponse response = server.table->Handle(request, "192.0.2.1");
  if (response.result_int() < 200 || response.result_int() > 599) {
    __builtin_trap();
  }
  return 0;
}
