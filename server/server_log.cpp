#include "server/server_log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
std::mutex g_write;
std::atomic<bool> g_quiet{false};

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(millis));
  return text;
}
}  // namespace

void ServerLog::Write(std::string_view event, nlohmann::json fields) {
  // Time and event first, as a reader looks for them; then the fields in their own order.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = UtcNow();
  line["event"] = std::string(event);
  if (fields.is_object()) {
    for (auto& [key, value] : fields.items()) {
      line[key] = value;
    }
  }
  // Replace, never throw, on bytes that are not UTF-8 (a client's path, say).
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (g_quiet.load()) {
    return;
  }
  std::lock_guard<std::mutex> hold(g_write);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

void ServerLog::SetQuiet(bool quiet) { g_quiet = quiet; }
