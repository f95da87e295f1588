/*
 * Accepts TCP connections on one asio context and runs each as a chain of asynchronous steps: read
 * the head, read the body, let the handler answer, write, then read again or close. A connection
 * is counted, in all and per address, before its session starts, and the session's destructor
 * gives the count back. Each pending step holds a shared pointer to its session, which therefore
 * lives until no step is left. Listen must succeed before Run, because the accept it starts is the
 * work that keeps the context running.
 */
#include "server/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/server_log.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

HttpResponse TextResponse(http::status status, std::string_view text) {
  // Beast writes HTTP versions as two digits, so 11 is HTTP/1.1.
  HttpResponse response{status, 11};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  response.body() = std::string(text);
  response.body() += "\n";
  // Sets Content-Length from the body, so it has to follow the last change to the body.
  response.prepare_payload();
  return response;
}

namespace {
// Used by live sessions and by ParseHttpRequest, so both hold requests to the same byte limits.
void ConfigureParser(http::request_parser<http::string_body>& parser, const HttpLimits& limits) {
  parser.header_limit(limits.head_bytes);
  parser.body_limit(limits.body_bytes);
}

// The answer to a request the parser refused, or none when the connection just ends.
std::optional<HttpResponse> RefusalFor(const beast::error_code& error) {
  if (error == http::error::body_limit) {
    return TextResponse(http::status::payload_too_large, "The request's body is larger than this server takes.");
  }
  if (error == http::error::header_limit) {
    return TextResponse(http::status::request_header_fields_too_large,
                        "The request's head is larger than this server takes.");
  }
  if (error == beast::error::timeout) {
    return TextResponse(http::status::request_timeout, "The request did not arrive in time.");
  }
  // Compares categories, not values: what is left of Beast's HTTP errors becomes a 400, so the
  // particular cases must be tested first. The end of a stream is in this category too, which is
  // why Refuse sorts it out before asking here. A socket error, such as a reset, gets no answer.
  if (error.category() == http::make_error_code(http::error::bad_method).category()) {
    return TextResponse(http::status::bad_request, "The request is not well-formed HTTP.");
  }
  return std::nullopt;
}
}  // namespace

beast::error_code ParseHttpRequest(std::string_view bytes, const HttpLimits& limits, HttpRequest& request) {
  http::request_parser<http::string_body> parser;
  ConfigureParser(parser, limits);
  // Lets one put call go on from the head into the body instead of stopping after the head.
  parser.eager(true);
  beast::error_code error;
  std::size_t used = 0;
  while (!error && used < bytes.size() && !parser.is_done()) {
    const std::size_t taken = parser.put(asio::buffer(bytes.data() + used, bytes.size() - used), error);
    // Running out of bytes is no error yet; put_eof below decides whether the message was whole.
    if (error == http::error::need_more) {
      error = {};
      break;
    }
    used += taken;
    // A round that takes nothing would repeat forever.
    if (taken == 0) {
      break;
    }
  }
  if (!error && !parser.is_done()) {
    // Reports a message cut short: a Content-Length of 10 with only 4 body bytes fails here.
    parser.put_eof(error);
  }
  if (!error && used < bytes.size()) {
    error = http::error::bad_method;  // bytes left past one whole request
  }
  if (error) {
    return error;
  }
  // Reached only with one complete message, so on an error the caller's request is left as it was.
  request = parser.release();
  return {};
}

class HttpServer::Impl {
 public:
  Impl(HttpHandler& handler, HttpLimits limits) : handler_(handler), limits_(limits), acceptor_(context_) {}

  bool Listen(const std::string& host, uint16_t port, std::string& error) {
    beast::error_code code;
    const auto address = asio::ip::make_address(host, code);
    if (code) {
      error = "not an IP address: " + host;
      return false;
    }
    const tcp::endpoint endpoint{address, port};
    // Each step runs only while code is clear, so the message at the end names the first failure.
    // The reuse option has to be set between open and bind to let a restarted server take a port
    // whose old connections still linger.
    acceptor_.open(endpoint.protocol(), code);
    if (!code) {
      acceptor_.set_option(asio::socket_base::reuse_address(true), code);
    }
    if (!code) {
      acceptor_.bind(endpoint, code);
    }
    if (!code) {
      acceptor_.listen(asio::socket_base::max_listen_connections, code);
    }
    if (code) {
      error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + code.message();
      return false;
    }
    // For port 0 the system picks the port, so the bound socket is asked which it got.
    port_ = acceptor_.local_endpoint().port();
    Accept();
    return true;
  }

  uint16_t Port() const { return port_; }

  // The calling thread counts as one: 4 starts three more, and 1 starts none.
  void Run(int threads) {
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i) {
      others.emplace_back([this] { context_.run(); });
    }
    context_.run();
    for (auto& thread : others) {
      thread.join();
    }
  }

  // A stop made before Run is kept by the context, whose run then returns at once.
  void Stop() { context_.stop(); }

  HttpHandler& handler() { return handler_; }
  const HttpLimits& limits() const { return limits_; }

  // Counts a new connection from an address; false when it is one too many.
  bool Admit(const std::string& address) {
    std::lock_guard<std::mutex> hold(connections_mutex_);
    // The total is tested before the map is touched, because looking up a new address with [] adds
    // an entry.
    if (connections_ >= limits_.connections) {
      return false;
    }
    std::size_t& from_address = per_address_[address];
    if (from_address >= limits_.connections_per_address) {
      return false;
    }
    ++from_address;
    ++connections_;
    return true;
  }

  void Release(const std::string& address) {
    std::lock_guard<std::mutex> hold(connections_mutex_);
    --connections_;
    auto found = per_address_.find(address);
    // Dropping an entry at zero keeps the map from growing with every address that has come and
    // gone.
    if (found != per_address_.end() && --found->second == 0) {
      per_address_.erase(found);
    }
  }

 private:
  void Accept();

  HttpHandler& handler_;
  HttpLimits limits_;
  // Sessions can end on any of the server's threads, so both counts change under this lock.
  std::mutex connections_mutex_;
  std::size_t connections_ = 0;
  std::map<std::string, std::size_t> per_address_;
  // Last, so they go first: the context's end takes the connections still open with it, and
  // each of them gives its count back above.
  asio::io_context context_;
  tcp::acceptor acceptor_;
  asio::steady_timer accept_pause_{context_};
  uint16_t port_ = 0;
};

namespace {
// One connection that Admit has already counted, so the Release in its destructor matches exactly
// one count. It has to be owned by a shared_ptr, since its steps call shared_from_this.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer::Impl& server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)) {}
  ~Session() { server_.Release(address_); }

  void Start() { ReadHead(); }

 private:
  void ReadHead() {
    // A parser serves a single message, so each request gets a new one. buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    ConfigureParser(*parser_, server_.limits());
    stream_.expires_after(server_.limits().head_time);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHead(error); });
  }

  void OnHead(beast::error_code error) {
    if (error) {
      Refuse(error);
      return;
    }
    stream_.expires_after(server_.limits().body_time);
    // Goes on with the parser that holds the head; a request without a body completes without
    // waiting for more bytes.
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code read_error, std::size_t) { self->OnBody(read_error); });
  }

  void OnBody(beast::error_code error) {
    if (error) {
      Refuse(error);
      return;
    }
    HttpRequest request = parser_->release();
    // The handler runs on the thread that delivered the body, which does nothing else until it
    // returns.
    HttpResponse response = server_.handler().Handle(request, address_);
    response.version(request.version());
    // Send reads this flag back after the write to choose between another request and closing.
    response.keep_alive(request.keep_alive());
    Send(std::move(response));
  }

  // Answers what the parser refused (too large, too slow, not HTTP) and closes; a connection
  // that just ended is closed quietly.
  void Refuse(beast::error_code error) {
    // The peer closed between requests, or the operation was cancelled: nobody is waiting for an
    // answer.
    if (error == http::error::end_of_stream || error == asio::error::operation_aborted) {
      Close();
      return;
    }
    std::optional<HttpResponse> refusal = RefusalFor(error);
    if (!refusal) {
      Close();
      return;
    }
    // A head that never began in time is how an idle kept connection ends: no answer, no line.
    if (error == beast::error::timeout && buffer_.size() == 0 && !parser_->got_some()) {
      Close();
      return;
    }
    ServerLog::Write(
        "refused",
        {{"address", address_}, {"status", static_cast<int>(refusal->result_int())}, {"why", error.message()}});
    // The rest of a refused request may still be on its way and must not be read as the next one,
    // so the connection ends after the answer.
    refusal->keep_alive(false);
    Send(std::move(*refusal));
  }

  void Send(HttpResponse response) {
    // async_write keeps only a reference to the message, so the completion handler holds it alive
    // until the write is done.
    auto held = std::make_shared<HttpResponse>(std::move(response));
    stream_.expires_after(server_.limits().write_time);
    http::async_write(stream_, *held, [self = shared_from_this(), held](beast::error_code error, std::size_t) {
      if (error || !held->keep_alive()) {
        self->Close();
        return;
      }
      self->ReadHead();
    });
  }

  // Errors are ignored because the peer may be gone already. No new step starts after this, so the
  // session is freed once its last handler lets go.
  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  HttpServer::Impl& server_;
  beast::tcp_stream stream_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};
}  // namespace

// Keeps one accept pending: each completion leads to the next, at once or after the pause, unless
// the accept or the pause is cancelled.
void HttpServer::Impl::Accept() {
  // The strand becomes the new socket's executor, so one connection's handlers never run on two
  // threads at the same time.
  acceptor_.async_accept(asio::make_strand(context_), [this](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) {
      return;
    }
    if (error) {
      // Out of descriptors or memory: accepting again at once would only spin. A moment later
      // some connection will have ended.
      ServerLog::Write("accept_failed", {{"why", error.message()}});
      accept_pause_.expires_after(std::chrono::milliseconds(100));
      accept_pause_.async_wait([this](beast::error_code wait_error) {
        if (!wait_error) {
          Accept();
        }
      });
      return;
    }
    beast::error_code peer_error;
    // Fails when the peer has already left; the socket is then dropped uncounted.
    const auto peer = socket.remote_endpoint(peer_error);
    if (!peer_error) {
      std::string address = peer.address().to_string();
      if (Admit(address)) {
        std::make_shared<Session>(*this, std::move(socket), std::move(address))->Start();
      } else {
        socket.close(peer_error);
      }
    }
    Accept();
  });
}

HttpServer::HttpServer(HttpHandler& handler, HttpLimits limits) : impl_(std::make_unique<Impl>(handler, limits)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
HttpServer::~HttpServer() = default;
bool HttpServer::Listen(const std::string& host, uint16_t port, std::string& error) {
  return impl_->Listen(host, port, error);
}
uint16_t HttpServer::Port() const { return impl_->Port(); }
void HttpServer::Run(int threads) { impl_->Run(threads); }
void HttpServer::Stop() { impl_->Stop(); }
