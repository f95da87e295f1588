// The desktop's one HTTP client: today's game sent to a world table server when the player asks
// (tessarock --send-today URL), and the server's answer read back. The address the player gives
// and everything the server answers are checked here, at the edge; nothing of them is trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The submissions address of the server the player named: http or https, a host (no user or
// password, no query), at most kMaxWorldTableUrl bytes of printable ASCII. A server's address, or
// one with a folder it lives under, gets the API's path ("https://example.org/" gives
// "https://example.org/api/today"); one that ends in /api/today is taken as it is.
constexpr size_t kMaxWorldTableUrl = 2000;
bool WorldTableSubmitUrl(const std::string& given, std::string& url, std::string& error);

// A name by the game's own rules: 1 to 8 of the capitals A to Z and space, a letter among them.
inline bool WorldTableName(const std::string& name) {
  if (name.empty() || name.size() > 8) {
    return false;
  }
  bool letter = false;
  for (const char c : name) {
    if (c != ' ' && (c < 'A' || c > 'Z')) {
      return false;
    }
    letter = letter || c != ' ';
  }
  return letter;
}

struct WorldTableReply {
  enum Outcome {
    kStored,      // taken: id, rank, score and level are the server's
    kAlready,     // this very game is stored already (id)
    kRefused,     // the server said no: message holds its words (made printable, cut short)
    kNotATable,   // something answered, but not a world table's API (status and type in message)
    kUnreachable  // no answer at all (message says why)
  };
  Outcome outcome = kUnreachable;
  int64_t id = 0;
  int64_t rank = 0;
  int64_t score = 0;
  int64_t level = 0;
  int32_t status = 0;  // the HTTP status, 0 without one
  std::string day;
  std::string message;
};

// Answers past this are cut off and the game is told as not sent: the API's answers are small.
constexpr size_t kMaxWorldTableAnswer = 64 * 1024;

// Sends {"name", "replay" (base64)} to url (from WorldTableSubmitUrl) and reads the answer. Waits
// at most 10 s to connect and 30 s in all; follows no redirect; checks TLS certificates.
WorldTableReply SendToWorldTable(const std::string& url, const std::string& name, std::string_view replay);

// What the reply means, in a line for the player.
std::string WorldTableReplyText(const WorldTableReply& reply);

}  // namespace host
