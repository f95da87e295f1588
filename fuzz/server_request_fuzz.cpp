// fuzz_server_request: any bytes as one request to the server, through its own HTTP parser and
// its answers (the site, the table, a stored replay, a submission with its JSON, name and base64
// checks), against an SQLite store in memory. Nothing may crash, leak or answer without a status.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/http_server.h"
#include "server/server_log.h"
#include "server/world_table.h"

namespace {
// Refuses every replay: what is fuzzed here is the way to the check, not the rules core.
class RefusingCheck : public ReplayCheck {
 public:
  ReplayCheckResult Check(std::string_view replay, const std::vector<std::string>&) const override {
    ReplayCheckResult result;
    result.detail = "fuzzed (" + std::to_string(replay.size()) + " bytes)";
    return result;
  }
};

class SteppingClock : public ServerClock {
 public:
  int64_t NowMs() const override { return now_ms_ += 60'000; }

 private:
  mutable int64_t now_ms_ = 1'797'847'200'000;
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
  RefusingCheck check;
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
