// HttpServer: HTTP/1.1 over TCP with Boost.Beast, asynchronous, so a slow client holds a socket and
// a timer but never a thread. Every request is bounded: its head and its body in bytes, the time
// its head may take to arrive and the time its body may take after it, the time a reader may take
// over the answer, and the connections at once (in all and from one address). What a request
// asks is answered by the HttpHandler, on one of the server's threads.
#pragma once

#include <boost/beast/http.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

struct HttpLimits {
  uint32_t head_bytes = 8 * 1024;
  uint64_t body_bytes = 128 * 1024;
  // From the moment the server waits for a request (also between requests on a kept connection)
  // to its last header line; then from there to the body's last byte.
  std::chrono::milliseconds head_time{5'000};
  std::chrono::milliseconds body_time{10'000};
  std::chrono::milliseconds write_time{10'000};
  std::size_t connections = 4'096;
  std::size_t connections_per_address = 64;
};

class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // address: the peer's IP address as text. The answer's keep-alive and version are set after.
  virtual HttpResponse Handle(const HttpRequest& request, const std::string& address) = 0;
};

// A small answer with a text body; the shape every refusal takes.
HttpResponse TextResponse(boost::beast::http::status status, std::string_view text);

// Parses one whole request from bytes with the server's own parser settings (the fuzz target and
// the tests reach the parser through this). Returns the parser's error, or none.
boost::beast::error_code ParseHttpRequest(std::string_view bytes, const HttpLimits& limits, HttpRequest& request);

class HttpServer {
 public:
  HttpServer(HttpHandler& handler, HttpLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // host: an IP address (127.0.0.1, ::1, 0.0.0.0); port 0 takes a free one (see Port).
  bool Listen(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const;
  // Runs the server on this many threads until Stop; the calling thread is one of them.
  void Run(int threads);
  // From any thread, also before Run: Run returns once the threads are done.
  void Stop();

  // The listener and the connections' shared state (defined beside the connections in the .cpp).
  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
