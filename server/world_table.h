// WorldTable: the server's answers. The world table's API under /api/ (today's and a day's top
// scores with one submission's rank, a stored replay, and, given a ReplayCheck, a submission of
// today's game, which is played through the rules core and ranked by the score it really
// reached), and the web edition's site for every other path. Nothing a client sends is trusted:
// the name is held to the game's own rules, the score is never read from the request, and each
// address may submit only so often.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/http_server.h"
#include "server/replay_check.h"
#include "server/score_store.h"
#include "server/site.h"

class ServerClock {
 public:
  virtual ~ServerClock() = default;
  virtual int64_t NowMs() const = 0;  // Unix time in milliseconds
};

class SystemClock : public ServerClock {
 public:
  int64_t NowMs() const override;
};

struct WorldTableOptions {
  double submissions_per_minute = 6;
  double submission_burst = 4;
  int32_t top = 100;
  std::size_t replay_bytes = 64 * 1024;  // a replay's own cap (the body's is the HTTP server's)
};

class WorldTable : public HttpHandler {
 public:
  // site may be empty (the API alone); check may be null: then there is no submission route.
  WorldTable(const Site& site, ScoreStore& store, const ReplayCheck* check, const ServerClock& clock,
             WorldTableOptions options = {});

  HttpResponse Handle(const HttpRequest& request, const std::string& address) override;

 private:
  HttpResponse Route(const HttpRequest& request, const std::string& address);
  // A day's top entries written as JSON (without the brackets), and their ids.
  struct TopTable {
    std::string day;
    std::string json;
    std::vector<int64_t> ids;
    uint64_t added = 0;  // added_ when it was read
    std::chrono::steady_clock::time_point at;
  };
  HttpResponse Table(const std::string& day, const std::string& query);
  // The day's top from the store, kept as today's when today; nullptr when the store failed.
  std::shared_ptr<const TopTable> WriteTop(const std::string& day, bool today);
  HttpResponse StoredReplay(const std::string& id);
  HttpResponse Submit(const HttpRequest& request, const std::string& address);

  const Site& site_;
  ScoreStore& store_;
  const ReplayCheck* check_;
  const ServerClock& clock_;
  WorldTableOptions options_;
  SubmissionRate submission_rate_;
  std::atomic<uint64_t> added_{0};  // scores this server has stored
  std::mutex today_mutex_;
  std::shared_ptr<const TopTable> today_;
  std::string policy_;
};

// A name by the game's own rules: 1 to 8 of the capitals A to Z and space, with a letter among them.
bool ValidPlayerName(const std::string& name);
