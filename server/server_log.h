// ServerLog: one JSON object a line on standard error (time, event and its fields), so the log can
// be read by a person and by a tool alike. Lines from many threads never interleave.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

class ServerLog {
 public:
  // Writes {"time": ..., "event": event, ...fields} as one line; fields must be an object.
  static void Write(std::string_view event, nlohmann::json fields = nlohmann::json::object());
  // Tests keep the log quiet (it still formats every line, so a bad field shows).
  static void SetQuiet(bool quiet);
};
