// The world table's client over libcurl, with the server's answer read by nlohmann-json.
#include "platform/host/desktop/world_table_client.h"

#include <curl/curl.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/host/base64.h"

namespace host {
namespace {

using nlohmann::json;

// Turns the address a player gives into the API's submit address, posts one replay there as JSON,
// and sorts what comes back into one of the reply's outcomes. WorldTableSubmitUrl has to run
// first, as its result is the url SendToWorldTable expects. Collect gathers the body during the
// transfer; size and transport failures are settled before any of the JSON is used. Text from the
// server goes through Printable before it enters a reply. The deleters tie libcurl's objects to
// unique_ptr, so an early return frees them.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, TextDeleter>;

// A part the address lacks makes libcurl return an error code, which becomes a null pointer here;
// callers test for a user or a query that way.
CurlText Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  return curl_url_get(url, part, &text, 0) == CURLUE_OK ? CurlText(text) : CurlText();
}

// A server's words for the terminal: printable ASCII only (no escape sequences), one line, cut short.
std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Tested before each append, so 300 characters pass whole and a 301st is replaced by the dots:
    // at most 303 come out.
    if (out.size() >= 300) {
      out += "...";
      break;
    }
    out += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return out;
}

struct Answer {
  std::string body;
  // Tells Collect's own abort from a network failure, since both make curl_easy_perform return an
  // error.
  bool tooLong = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  Answer& answer = *static_cast<Answer*>(user);
  const size_t bytes = size * count;
  // libcurl may deliver the body in many pieces, so the sum is tested before appending: with
  // 65,000 bytes held, a piece of 1,000 would pass 65,536 and is dropped whole.
  if (answer.body.size() + bytes > kMaxWorldTableAnswer) {
    answer.tooLong = true;
    return 0;  // ends the transfer
  }
  answer.body.append(data, bytes);
  return bytes;
}

// A missing key, a string or a fraction such as 3.0 all give 0, which the caller's test for a
// positive id relies on.
int64_t IntegerOf(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<int64_t>() : 0;
}

std::string TextOf(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

bool WorldTableSubmitUrl(const std::string& given, std::string& url, std::string& error) {
  if (given.empty() || given.size() > kMaxWorldTableUrl) {
    error = "the world table's address is empty or longer than " + std::to_string(kMaxWorldTableUrl) + " bytes";
    return false;
  }
  for (const char c : given) {
    if (c <= 0x20 || c >= 0x7F) {
      error = "the world table's address holds a space or a character past ASCII";
      return false;
    }
  }
  // The server's name comes right after the scheme (the URL library would read "https:///x" as the host x).
  const size_t authority = given.find("://");
  if (authority == std::string::npos || authority + 3 == given.size() || given[authority + 3] == '/') {
    error = given + " is not an http:// or https:// address of a server";
    return false;
  }
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, given.c_str(), 0) != CURLUE_OK) {
    error = given + " is not an address (such as https://example.org/)";
    return false;
  }
  const CurlText scheme = Part(parsed.get(), CURLUPART_SCHEME);
  const CurlText hostName = Part(parsed.get(), CURLUPART_HOST);
  if (!scheme || (std::string(scheme.get()) != "http" && std::string(scheme.get()) != "https") || !hostName ||
      hostName.get()[0] == '\0') {
    error = given + " is not an http:// or https:// address of a server";
    return false;
  }
  // Only the path is replaced below, so a query or fragment let through here would remain behind
  // the API's path in the rebuilt address.
  if (Part(parsed.get(), CURLUPART_USER) || Part(parsed.get(), CURLUPART_PASSWORD) ||
      Part(parsed.get(), CURLUPART_QUERY) || Part(parsed.get(), CURLUPART_FRAGMENT)) {
    error = given + " carries a user, a password, a query or a fragment; the world table's address has none";
    return false;
  }
  const CurlText pathText = Part(parsed.get(), CURLUPART_PATH);
  std::string path = pathText ? pathText.get() : "/";
  const std::string api = "/api/today";
  // The size test keeps the subtraction from wrapping on a short path. A path of "/games" gets a
  // slash and becomes "/games/api/today".
  if (path.size() < api.size() || path.compare(path.size() - api.size(), api.size(), api) != 0) {
    if (path.empty() || path.back() != '/') {
      path += '/';
    }
    path += "api/today";
  }
  CurlText whole;
  if (curl_url_set(parsed.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
      !(whole = Part(parsed.get(), CURLUPART_URL))) {
    error = given + " is not an address (such as https://example.org/)";
    return false;
  }
  // The only write to url: on failure the caller's value is unchanged and just error is set.
  url = whole.get();
  return true;
}

WorldTableReply SendToWorldTable(const std::string& url, const std::string& name, std::string_view replay) {
  // Runs once per process, on the first call; a failure is remembered too, so later calls also
  // report that the library could not start.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  WorldTableReply reply;
  const std::unique_ptr<CURL, EasyDeleter> easy(started ? curl_easy_init() : nullptr);
  std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
  if (headers) {
    curl_slist* more = curl_slist_append(headers.get(), "Accept: application/json");
    // Appending returns the head of the same list, so ownership is released first: a plain reset
    // would free the list it is about to hold. On failure the old list is still owned.
    if (more) {
      headers.release();
      headers.reset(more);
    }
  }
  if (!easy || !headers) {
    reply.message = "the HTTP library could not start";
    return reply;
  }
  // JSON strings must be valid UTF-8, which raw replay bytes need not be, hence the base64.
  const std::string body = json{{"name", name}, {"replay", EncodeBase64(replay)}}.dump();
  Answer answer;
  char problem[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect therefore arrives as an ordinary answer and ends as kNotATable or kRefused.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Tessarock/" TESSAROCK_VERSION);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  // libcurl keeps this pointer without copying the text, so body must outlive curl_easy_perform.
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, problem);
  const CURLcode sent = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int32_t>(status);
  // Checked before sent, because the abort also sets an error there and would be reported as
  // kUnreachable.
  if (answer.tooLong) {
    reply.outcome = WorldTableReply::kNotATable;
    reply.message = "the answer was longer than any world table's";
    return reply;
  }
  if (sent != CURLE_OK) {
    // The outcome keeps its default, kUnreachable, even if a status arrived before the transfer
    // broke off.
    reply.message = Printable(problem[0] != '\0' ? problem : curl_easy_strerror(sent));
    return reply;
  }
  const char* type = nullptr;
  curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &type);
  const std::string kind = type ? type : "";
  // With exceptions turned off, malformed text yields a discarded value, tested next.
  const json parsed = json::parse(answer.body, nullptr, false);
  // Matching only the start accepts "application/json; charset=utf-8" as well.
  if (kind.rfind("application/json", 0) != 0 || parsed.is_discarded() || !parsed.is_object()) {
    reply.outcome = WorldTableReply::kNotATable;
    reply.message = "HTTP " + std::to_string(status) + (kind.empty() ? "" : ", " + Printable(kind));
    return reply;
  }
  reply.id = IntegerOf(parsed, "id");
  reply.rank = IntegerOf(parsed, "rank");
  reply.score = IntegerOf(parsed, "score");
  reply.level = IntegerOf(parsed, "level");
  reply.day = Printable(TextOf(parsed, "day"));
  // A 201 without a positive integer id falls through to kRefused.
  if (status == 201 && reply.id > 0) {
    reply.outcome = WorldTableReply::kStored;
  } else if (status == 409) {
    reply.outcome = WorldTableReply::kAlready;
  } else {
    reply.outcome = WorldTableReply::kRefused;
    const std::string said = TextOf(parsed, "error");
    reply.message = said.empty() ? "HTTP " + std::to_string(status) : Printable(said);
  }
  return reply;
}

std::string WorldTableReplyText(const WorldTableReply& reply) {
  switch (reply.outcome) {
    case WorldTableReply::kStored:
      return "today's game is in the world table" + (reply.day.empty() ? "" : " of " + reply.day) + ": number " +
             std::to_string(reply.rank) + ", " + std::to_string(reply.score) + " points, level " +
             std::to_string(reply.level);
    case WorldTableReply::kAlready:
      return "this game is in the world table already (it was sent before)";
    case WorldTableReply::kRefused:
      return "the world table refused the game: " + reply.message;
    case WorldTableReply::kNotATable:
      return "the address answered, but not as a world table (" + reply.message + ")";
    case WorldTableReply::kUnreachable:
      break;
  }
  return "the world table could not be reached: " + reply.message;
}

}  // namespace host
