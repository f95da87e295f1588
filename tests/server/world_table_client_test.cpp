// The desktop's world table client (tessarock --send-today) against the real server on loopback:
// the address the player gives is checked before anything is sent, a game is stored and its rank
// read, the same game again and a refusal are told in the server's words, and a peer that is not
// a world table (a plain page, an answer past the cap, escape codes in its words) is told as such.
#include "platform/host/desktop/world_table_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "server/http_server.h"
#include "tests/server/server_test_support.h"

using namespace server_test;
using host::WorldTableReply;

namespace {

class Served {
 public:
  explicit Served(ScoreStore& store) : table_(site_, store, &check_, clock_) {
    std::string error;
    EXPECT_TRUE(server_.Listen("127.0.0.1", 0, error)) << error;
    runner_ = std::thread([this] { server_.Run(1); });
  }
  ~Served() {
    server_.Stop();
    runner_.join();
  }
  Served(const Served&) = delete;
  Served& operator=(const Served&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_.Port()) + "/"; }

 private:
  Site site_;
  TestReplayCheck check_;
  TestClock clock_{kMorningMs};
  WorldTable table_;
  HttpServer server_{table_, HttpLimits{}};
  std::thread runner_;
};

// A peer on loopback that reads a request and answers it with the bytes it is given.
class Peer {
 public:
  explicit Peer(std::string answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    runner_ = std::thread([this] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      std::string request;
      char chunk[4096];
      ssize_t n;
      while (request.find("\r\n\r\n") == std::string::npos && (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
        request.append(chunk, static_cast<size_t>(n));
      }
      ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::close(fd);
    });
  }
  ~Peer() {
    runner_.join();
    ::close(listener_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/today"; }

 private:
  std::string answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread runner_;
};

std::string Reply(const std::string& status, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(WorldTableClient, TheAddressIsCheckedBeforeAnythingIsSent) {
  const std::vector<std::pair<std::string, std::string>> taken = {
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000/api/today"},
      {"https://example.org/", "https://example.org/api/today"},
      {"HTTPS://Example.org/tessarock", "https://Example.org/tessarock/api/today"},
      {"https://example.org/x/api/today", "https://example.org/x/api/today"},
      {"http://[::1]:9000/", "http://[::1]:9000/api/today"},
  };
  for (const auto& [given, expected] : taken) {
    std::string url, error;
    EXPECT_TRUE(host::WorldTableSubmitUrl(given, url, error)) << given << ": " << error;
    EXPECT_EQ(url, expected);
  }
  for (const std::string& refused : std::vector<std::string>{
           "", "example.org", "ftp://example.org/", "file:///etc/passwd", "https://user:secret@example.org/",
           "https://example.org/?id=1", "https://example.org/#top", "https://exa mple.org/", "https://ex\x1b[2Jample/",
           "http://", "https:///api/today", std::string("https://") + std::string(3000, 'a') + ".org/"}) {
    std::string url = "unchanged", error;
    EXPECT_FALSE(host::WorldTableSubmitUrl(refused, url, error)) << refused;
    EXPECT_FALSE(error.empty()) << refused;
    EXPECT_EQ(url, "unchanged") << refused;
  }
}

TEST(WorldTableClient, AGameIsStoredOnceAndARefusalIsToldInTheServersWords) {
  ServerLog::SetQuiet(true);
  const Database database("sqlite");
  auto store = database.Open();
  ASSERT_NE(store, nullptr);
  const Served served(*store);
  std::string url, error;
  ASSERT_TRUE(host::WorldTableSubmitUrl(served.Url(), url, error)) << error;

  const std::string game = TestReplay("2026-12-21", 4321, 2);
  WorldTableReply reply = host::SendToWorldTable(url, "ANNA", game);
  ASSERT_EQ(reply.outcome, WorldTableReply::kStored) << reply.message;
  EXPECT_EQ(reply.rank, 1);
  EXPECT_EQ(reply.score, 4321);
  EXPECT_EQ(reply.level, 2);
  EXPECT_EQ(reply.day, "2026-12-21");
  EXPECT_NE(host::WorldTableReplyText(reply).find("number 1, 4321 points, level 2"), std::string::npos);

  EXPECT_EQ(host::SendToWorldTable(url, "BO", game).outcome, WorldTableReply::kAlready);
  reply = host::SendToWorldTable(url, "ANNA", TestReplay("2026-12-18", 10));
  EXPECT_EQ(reply.outcome, WorldTableReply::kRefused);
  EXPECT_EQ(reply.status, 422);
  EXPECT_NE(reply.message.find("not of today's game"), std::string::npos) << reply.message;
  int64_t count = -1;
  EXPECT_EQ(store->Count(count), StoreStatus::Ok);
  EXPECT_EQ(count, 1);

  // Nothing listens there any more.
  std::string gone;
  {
    const Served closed(*store);
    ASSERT_TRUE(host::WorldTableSubmitUrl(closed.Url(), gone, error));
  }
  reply = host::SendToWorldTable(gone, "ANNA", game);
  EXPECT_EQ(reply.outcome, WorldTableReply::kUnreachable);
  EXPECT_FALSE(reply.message.empty());
  ServerLog::SetQuiet(false);
}

TEST(WorldTableClient, APeerThatIsNotAWorldTableIsToldAsSuch) {
  struct Case {
    const char* what;
    std::string answer;
    WorldTableReply::Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"a plain file host's page", Reply("404 Not Found", "text/html", "<h1>Not found</h1>"),
       WorldTableReply::kNotATable},
      {"JSON that is not an object", Reply("201 Created", "application/json", "[1,2]"), WorldTableReply::kNotATable},
      {"an answer past the cap",
       Reply("201 Created", "application/json", "{\"x\":\"" + std::string(host::kMaxWorldTableAnswer, 'x') + "\"}"),
       WorldTableReply::kNotATable},
      {"created without an id", Reply("201 Created", "application/json", "{\"rank\":1}"), WorldTableReply::kRefused},
      {"a redirect, not followed", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n",
       WorldTableReply::kNotATable},
  };
  for (const Case& c : cases) {
    const Peer peer(c.answer);
    const WorldTableReply reply = host::SendToWorldTable(peer.Url(), "ANNA", "replay");
    EXPECT_EQ(reply.outcome, c.outcome) << c.what << ": " << reply.message;
  }
  // The server's words reach the terminal without its control codes.
  const Peer peer(Reply("422 Unprocessable Entity", "application/json", "{\"error\":\"no\\u001b[2Jway\"}"));
  const WorldTableReply reply = host::SendToWorldTable(peer.Url(), "ANNA", "replay");
  EXPECT_EQ(reply.outcome, WorldTableReply::kRefused);
  EXPECT_EQ(reply.message, "no?[2Jway");
}
