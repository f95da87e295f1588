// The transport over loopback, with small limits so the test is quick: too large a head or body
// is refused by its status before the body is read, a slow client is cut off at its deadline and
// holds no thread meanwhile, bytes that are not HTTP get 400, one address cannot open every
// connection, and kept-alive connections go on answering.
#include "server/http_server.h"

#include <chrono>
#include <thread>

#include "tests/server/loopback_client.h"
#include "tests/server/server_test_support.h"

namespace http = boost::beast::http;
using namespace std::chrono_literals;
using server_test::RawClient;
using server_test::StatusOf;

namespace {
class EchoHandler : public HttpHandler {
 public:
  HttpResponse Handle(const HttpRequest& request, const std::string&) override {
    return TextResponse(http::status::ok, "got " + std::to_string(request.body().size()));
  }
};

}  // namespace

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerLog::SetQuiet(true);
    limits_.head_bytes = 1024;
    limits_.body_bytes = 4096;
    limits_.head_time = 400ms;
    limits_.body_time = 400ms;
    limits_.connections_per_address = 8;
    server_ = std::make_unique<HttpServer>(handler_, limits_);
    std::string error;
    ASSERT_TRUE(server_->Listen("127.0.0.1", 0, error)) << error;
    // One thread: a slow client that held it would hold the whole server.
    runner_ = std::thread([this] { server_->Run(1); });
  }
  void TearDown() override {
    server_->Stop();
    runner_.join();
    ServerLog::SetQuiet(false);
  }
  uint16_t port() const { return server_->Port(); }

  EchoHandler handler_;
  HttpLimits limits_;
  std::unique_ptr<HttpServer> server_;
  std::thread runner_;
};

TEST_F(HttpServerTest, RequestsPastTheirCapsAreRefusedByTheirStatus) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"POST /api/today HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n", 413},
      {"POST /api/today HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n" + std::string(0x2000, 'a') +
           "\r\n0\r\n\r\n",
       413},
      {"GET / HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(4000, 'p') + "\r\n\r\n", 431},
      {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not HTTP at all\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
  };
  for (const auto& [request, status] : cases) {
    RawClient client(port());
    ASSERT_TRUE(client.connected());
    client.Send(request);
    const std::string answer = client.ReadAll();
    EXPECT_EQ(StatusOf(answer), status) << request.substr(0, 60) << "\n" << answer;
    EXPECT_TRUE(client.closed()) << request.substr(0, 60);
  }
}

TEST_F(HttpServerTest, SlowClientsAreCutOffAndHoldNoThreadMeanwhile) {
  // Slow heads and slow bodies, each sending a byte now and then and never finishing.
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 6; ++i) {
    slow.push_back(std::make_unique<RawClient>(port()));
    slow.back()->Send(i % 2 ? "GET / HT" : "POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\nab");
  }
  // The one thread still answers a quick client at once.
  const auto asked = std::chrono::steady_clock::now();
  RawClient quick(port());
  quick.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello");
  const std::string answer = quick.ReadAnswer();
  EXPECT_EQ(StatusOf(answer), 200) << answer;
  EXPECT_NE(answer.find("got 5"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 300ms);
  for (int tick = 0; tick < 4; ++tick) {
    std::this_thread::sleep_for(150ms);
    for (auto& client : slow) {
      client->Send("x");
    }
  }
  // Past the head and body deadlines (400 ms each) every slow client has been closed.
  for (auto& client : slow) {
    client->ReadAll(2s);
    EXPECT_TRUE(client->closed());
  }
}

TEST_F(HttpServerTest, AKeptConnectionAnswersInTurnAndOneAddressCannotTakeEveryConnection) {
  RawClient kept(port());
  for (int i = 0; i < 3; ++i) {
    kept.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(StatusOf(kept.ReadAnswer()), 200) << i;
  }
  std::vector<std::unique_ptr<RawClient>> many;
  int refused = 0;
  for (int i = 0; i < 12; ++i) {
    many.push_back(std::make_unique<RawClient>(port()));
  }
  for (auto& client : many) {
    client->Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    if (StatusOf(client->ReadAnswer(1s)) != 200) {
      ++refused;
    }
  }
  // Eight from one address at once, the kept one among them.
  EXPECT_EQ(refused, 12 - 7);
}

TEST(HttpParse, TheServersParserTakesOneWholeRequestWithinItsLimits) {
  HttpLimits limits;
  HttpRequest request;
  EXPECT_FALSE(ParseHttpRequest("POST /api/today HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", limits, request));
  EXPECT_EQ(request.body(), "{}");
  EXPECT_EQ(request.target(), "/api/today");
  EXPECT_TRUE(ParseHttpRequest("GET / HTTP/1.1\r\nHost", limits, request));
  // Bytes past one whole request are a second request, which one parse does not take.
  EXPECT_TRUE(ParseHttpRequest("GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n", limits, request));
  limits.body_bytes = 1;
  EXPECT_EQ(ParseHttpRequest("POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", limits, request),
            http::error::body_limit);
}
