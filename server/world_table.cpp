/*
 * Answers the world table's HTTP requests: Handle times and logs, Route picks the answer, and
 * paths outside /api/ go to the site. A submission passes the rate limit, the shape checks and a
 * replay check before the store gets it, and the score that is ranked comes from that check, not
 * from the sender. Today's top table is kept as ready JSON text under today_mutex_, while the
 * counter added_ tells whether a score was stored here since it was written. Submit must therefore
 * raise the counter after the store has the score, and WriteTop must read it before asking the
 * store.
 */
#include "server/world_table.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/host/base64.h"
#include "server/server_log.h"
#include "server/world_day.h"

namespace http = boost::beast::http;
using nlohmann::json;

int64_t SystemClock::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ValidPlayerName(const std::string& name) {
  if (name.empty() || name.size() > 8) {
    return false;
  }
  bool letter = false;
  for (char c : name) {
    if (c != ' ' && (c < 'A' || c > 'Z')) {
      return false;
    }
    // Spaces alone leave this false, so a blank name is refused.
    letter = letter || c != ' ';
  }
  return letter;
}

namespace {
HttpResponse JsonResponse(http::status status, const json& body) {
  HttpResponse response{status, 11};
  response.set(http::field::content_type, "application/json");
  response.set(http::field::cache_control, "no-cache");
  // replace puts U+FFFD for invalid UTF-8, where the default dump would throw.
  response.body() = body.dump(-1, ' ', false, json::error_handler_t::replace);
  // Sets Content-Length from the body, so it comes after the body.
  response.prepare_payload();
  return response;
}

HttpResponse Refusal(http::status status, const std::string& message) {
  return JsonResponse(status, json{{"error", message}});
}

HttpResponse Unavailable() {
  HttpResponse response =
      Refusal(http::status::service_unavailable, "The world table's database cannot be reached now; try again soon.");
  response.set(http::field::retry_after, "5");
  return response;
}

json EntryJson(const ScoreEntry& entry) {
  return json{{"id", entry.id},       {"rank", entry.rank},   {"name", entry.name},
              {"score", entry.score}, {"level", entry.level}, {"day", entry.day}};
}

// The id of "?id=N" (digits only, at most 18), 0 when absent, -1 when malformed.
int64_t QueryId(const std::string& query) {
  if (query.empty()) {
    return 0;
  }
  // 21 is the 3 characters of "id=" and 18 digits; 18 nines still fit an int64_t, so stoll cannot
  // overflow. "id=0" passes and reads as no id given.
  if (query.rfind("id=", 0) != 0 || query.size() == 3 || query.size() > 21 ||
      query.find_first_not_of("0123456789", 3) != std::string::npos) {
    return -1;
  }
  return std::stoll(query.substr(3));
}

int64_t PathId(const std::string& text) {
  // Unlike in QueryId, an empty text is malformed here; a 0 gets through and the caller turns it
  // away.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::stoll(text);
}
}  // namespace

// Keeps references, so the site, store and clock must outlive the table; check may be null, which
// turns submissions off. The policy is copied once here, so the site has to be loaded before.
WorldTable::WorldTable(const Site& site, ScoreStore& store, const ReplayCheck* check, const ServerClock& clock,
                       WorldTableOptions options)
    : site_(site),
      store_(store),
      check_(check),
      clock_(clock),
      options_(options),
      submission_rate_{options.submissions_per_minute, options.submission_burst},
      policy_(site.SecurityPolicy()) {}

HttpResponse WorldTable::Handle(const HttpRequest& request, const std::string& address) {
  const auto started = std::chrono::steady_clock::now();
  HttpResponse response = Route(request, address);
  AddSecurityHeaders(response, policy_);
  const std::string target(request.target());
  // Site files served without an error are left out of the log; calls to the API and failures go
  // in.
  if (target.rfind("/api/", 0) == 0 || response.result_int() >= 400) {
    ServerLog::Write(
        "request",
        {{"address", address},
         {"method", std::string(request.method_string())},
         {"path", target.substr(0, 200)},
         {"status", response.result_int()},
         {"ms", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()}});
  }
  return response;
}

HttpResponse WorldTable::Route(const HttpRequest& request, const std::string& address) {
  const std::string target(request.target());
  if (target.rfind("/api/", 0) != 0) {
    if (site_.Empty()) {
      return TextResponse(http::status::not_found, "This server has no site to serve, only its /api/.");
    }
    return site_.Answer(request);
  }
  const std::size_t question = target.find('?');
  const std::string path = target.substr(0, question);
  const std::string query = question == std::string::npos ? "" : target.substr(question + 1);
  const bool get = request.method() == http::verb::get;
  if (path == "/api/today") {
    if (get) {
      return Table(UtcDayText(clock_.NowMs() / 1000), query);
    }
    // Without a check no replay can be verified, so a POST drops through to the 405 below, whose
    // Allow header then leaves POST out.
    if (request.method() == http::verb::post && check_) {
      return Submit(request, address);
    }
  } else if (path.rfind("/api/day/", 0) == 0) {
    const std::string day = path.substr(9);
    // Checked before the method, so a malformed day gets 404 even on a POST.
    if (!ValidDay(day)) {
      return Refusal(http::status::not_found, "A day is written YYYY-MM-DD.");
    }
    if (get) {
      return Table(day, query);
    }
  } else if (path.rfind("/api/replay/", 0) == 0) {
    if (get) {
      return StoredReplay(path.substr(12));
    }
  } else {
    return Refusal(http::status::not_found, "No such part of the API.");
  }
  HttpResponse response = Refusal(http::status::method_not_allowed, "That method does not reach this address.");
  response.set(http::field::allow, path == "/api/today" && check_ ? "GET, POST" : "GET");
  return response;
}

namespace {
// An entry as JSON, written straight out (the same as EntryJson's, each text escaped by the JSON library).
void WriteEntry(std::string& body, const ScoreEntry& entry) {
  // A field added to EntryJson has to be added here too, or the table and the answer to a
  // submission would differ.
  body += "{\"id\":" + std::to_string(entry.id) + ",\"rank\":" + std::to_string(entry.rank) +
          ",\"name\":" + json(entry.name).dump(-1, ' ', false, json::error_handler_t::replace) +
          ",\"score\":" + std::to_string(entry.score) + ",\"level\":" + std::to_string(entry.level) +
          ",\"day\":" + json(entry.day).dump(-1, ' ', false, json::error_handler_t::replace) + "}";
}
}  // namespace

// Returns null when the store fails, leaving the kept table as it was. No lock is held during the
// query, so several requests may write at once; if one read before a new score lands last, its
// added count no longer matches and the next request writes again.
std::shared_ptr<const WorldTable::TopTable> WorldTable::WriteTop(const std::string& day, bool today) {
  // Taken before the store is asked: a score added meanwhile makes the table written here old at once.
  const uint64_t added = added_.load();
  std::vector<ScoreEntry> entries;
  if (store_.Top(day, options_.top, entries) != StoreStatus::Ok) {
    return nullptr;
  }
  auto written = std::make_shared<TopTable>();
  written->day = day;
  written->added = added;
  written->at = std::chrono::steady_clock::now();
  written->json.reserve(80 * entries.size() + 32);
  for (const ScoreEntry& entry : entries) {
    // ids grows after each entry, so it is empty for the first alone. The text is objects with
    // commas between; Table adds the brackets.
    if (!written->ids.empty()) {
      written->json += ",";
    }
    WriteEntry(written->json, entry);
    written->ids.push_back(entry.id);
  }
  if (today) {
    std::lock_guard<std::mutex> hold(today_mutex_);
    today_ = written;
  }
  return written;
}

HttpResponse WorldTable::Table(const std::string& day, const std::string& query) {
  const int64_t id = QueryId(query);
  if (id < 0) {
    return Refusal(http::status::bad_request, "The only question here is ?id=N, a submission's number.");
  }
  // Today's table is the server's most asked answer: it is written once and kept until this
  // server stores a score, or for a second, which is as old as another server's scores may show.
  const bool today = day == UtcDayText(clock_.NowMs() / 1000);
  std::shared_ptr<const TopTable> kept;
  if (today) {
    // Held just to copy the pointer; the shared_ptr keeps this table alive if another thread
    // replaces today_ meanwhile.
    std::lock_guard<std::mutex> hold(today_mutex_);
    kept = today_;
  }
  // The day is compared too, because a table kept from before midnight UTC is another day's.
  const bool fresh = kept && kept->day == day && kept->added == added_.load() &&
                     std::chrono::steady_clock::now() - kept->at < std::chrono::seconds(1);
  // kept stays null for other days, so their tables are queried each time and not kept.
  std::shared_ptr<const TopTable> table = fresh ? kept : WriteTop(day, today);
  if (!table) {
    return Unavailable();
  }
  std::string you;
  if (id > 0) {
    ScoreEntry entry;
    const StoreStatus found = store_.Find(id, entry);
    if (found == StoreStatus::Unavailable) {
      return Unavailable();
    }
    // An unknown number or one of another day is no error: the answer just comes without "you".
    if (found == StoreStatus::Ok && entry.day == day) {
      // A game ranked among the top that the kept table lacks was stored by another server since.
      if (fresh && entry.rank <= options_.top &&
          std::find(table->ids.begin(), table->ids.end(), entry.id) == table->ids.end() &&
          !(table = WriteTop(day, today))) {
        return Unavailable();
      }
      WriteEntry(you, entry);
    }
  }
  std::string body;
  body.reserve(table->json.size() + you.size() + 64);
  body += "{\"day\":" + json(day).dump() + ",\"entries\":[";
  body += table->json;
  body += "]";
  if (!you.empty()) {
    body += ",\"you\":" + you;
  }
  body += "}";
  HttpResponse response{http::status::ok, 11};
  response.set(http::field::content_type, "application/json");
  response.set(http::field::cache_control, "no-cache");
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

HttpResponse WorldTable::StoredReplay(const std::string& text) {
  const int64_t id = PathId(text);
  // Covers both the -1 of malformed text and a plain 0.
  if (id <= 0) {
    return Refusal(http::status::not_found, "A replay is asked for by its submission's number.");
  }
  std::string replay;
  const StoreStatus found = store_.Replay(id, replay);
  if (found == StoreStatus::Unavailable) {
    return Unavailable();
  }
  if (found == StoreStatus::NotFound) {
    return Refusal(http::status::not_found, "No submission has that number.");
  }
  HttpResponse response{http::status::ok, 11};
  response.set(http::field::content_type, "application/octet-stream");
  // A stored replay never changes.
  response.set(http::field::cache_control, "public, max-age=31536000, immutable");
  response.set(http::field::content_disposition,
               "attachment; filename=\"tessarock-" + std::to_string(id) + ".replay\"");
  response.body() = std::move(replay);
  response.prepare_payload();
  return response;
}

HttpResponse WorldTable::Submit(const HttpRequest& request, const std::string& address) {
  // Asked before the body is looked at, so malformed submissions go through the limit as well.
  const StoreStatus allowed = store_.TakeSubmission(address, clock_.NowMs(), submission_rate_);
  if (allowed == StoreStatus::Unavailable) {
    return Unavailable();
  }
  if (allowed != StoreStatus::Ok) {
    HttpResponse response =
        Refusal(http::status::too_many_requests, "Too many submissions from this address; wait a minute.");
    response.set(http::field::retry_after, "60");
    return response;
  }
  // With false, bad JSON gives a discarded value instead of an exception.
  const json body = json::parse(request.body(), nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return Refusal(http::status::bad_request, "The body is not a JSON object.");
  }
  const auto name = body.find("name");
  const auto replay_text = body.find("replay");
  if (name == body.end() || !name->is_string() || replay_text == body.end() || !replay_text->is_string()) {
    return Refusal(http::status::bad_request, "A submission is {\"name\": ..., \"replay\": base64 of the replay}.");
  }
  const std::string player = name->get<std::string>();
  if (!ValidPlayerName(player)) {
    return Refusal(http::status::unprocessable_entity,
                   "A name is 1 to 8 of the capitals A to Z and spaces, with a letter among them.");
  }
  const std::string& encoded = replay_text->get_ref<const std::string&>();
  // Base64 makes 4 characters of each 3 bytes, the last group padded: a cap of 10 bytes gives 12 /
  // 3 * 4 = 16. The division must come first to round to whole groups. Checking the text's length
  // keeps an oversized replay from being decoded at all.
  if (encoded.size() > (options_.replay_bytes + 2) / 3 * 4) {
    return Refusal(http::status::payload_too_large, "The replay is larger than any real game's.");
  }
  std::string replay;
  if (!host::DecodeBase64(encoded, replay)) {
    return Refusal(http::status::bad_request, "The replay is not base64.");
  }
  // Today comes first, which the OtherDay message below relies on; a second entry means
  // yesterday's game is still taken.
  const std::vector<std::string> days = DaysTakenAt(clock_.NowMs() / 1000);
  const ReplayCheckResult checked = check_->Check(replay, days);
  // Accepted is the one case that goes on to the store; a new verdict needs a case that returns,
  // or its replay would be stored too.
  switch (checked.verdict) {
    case ReplayVerdict::Accepted:
      break;
    case ReplayVerdict::Unreadable:
      return Refusal(http::status::unprocessable_entity, "The replay cannot be read: " + checked.detail);
    case ReplayVerdict::TooLong:
      return Refusal(http::status::payload_too_large, "The replay is past the caps of a game: " + checked.detail);
    case ReplayVerdict::NotEnded:
      return Refusal(http::status::unprocessable_entity,
                     "Played through, the replay does not reach the end it records: " + checked.detail);
    case ReplayVerdict::Differs:
      return Refusal(http::status::unprocessable_entity,
                     "Played through, the replay ends on another score or field than it records: " + checked.detail);
    case ReplayVerdict::OtherDay:
      return Refusal(http::status::unprocessable_entity, "The replay is not of today's game" +
                                                             std::string(days.size() > 1 ? " or yesterday's" : "") +
                                                             " (" + days.front() + ").");
  }
  // Apart from the name, what is stored comes from the check's result and the replay itself, so a
  // score claimed elsewhere in the body has no effect.
  NewScore score;
  score.day = checked.day;
  score.name = player;
  score.score = checked.score;
  score.level = checked.level;
  score.field_hash = checked.field_hash;
  score.replay = std::move(replay);
  score.replay_key = checked.key;
  int64_t id = 0;
  const StoreStatus added = store_.Add(score, id);
  if (added == StoreStatus::Unavailable) {
    return Unavailable();
  }
  // Add has set id to the earlier submission's, which the 409 passes on. added_ stays as it is,
  // because this request stored nothing.
  if (added == StoreStatus::Duplicate) {
    return JsonResponse(http::status::conflict, json{{"error", "This game is stored already."}, {"id", id}});
  }
  // Raised once the score is stored and before the answer goes out, so a sender who then asks for
  // today's table does not get the one kept from before.
  added_.fetch_add(1);
  ScoreEntry entry;
  // Read back for the rank, which Add does not give.
  if (store_.Find(id, entry) != StoreStatus::Ok) {
    // Stored all the same: the answer says so without the rank.
    entry = ScoreEntry{id, score.day, score.name, score.score, score.level, 0};
  }
  ServerLog::Write("stored", {{"id", id}, {"day", score.day}, {"score", score.score}, {"address", address}});
  return JsonResponse(http::status::created, EntryJson(entry));
}
