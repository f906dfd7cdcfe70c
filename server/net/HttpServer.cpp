// Boost.Beast lives here and only here on the server side: accepting, TLS,
// HTTP keep-alive, WebSocket upgrade and the per-connection write queues.
// Everything runs on one I/O thread, so services need no locks.
#include "server/net/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <sys/resource.h>

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "protocol/FrameCodec.h"
#include "server/net/Metrics.h"
#include "server/net/OutgoingQueue.h"

namespace ludo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kHttpIdleTimeout = std::chrono::seconds(30);
constexpr auto kRefusalTimeout = std::chrono::seconds(2);
// Descriptors kept free below the open-file limit for the store, logs and refusals.
constexpr size_t kReservedDescriptors = 64;
// A WebSocket message is read in pieces of at most this, so an oversized one
// is noticed before it is all in memory.
constexpr size_t kReadPieceBytes = 16 * 1024;

std::string pathOf(std::string_view target) {
  const auto q = target.find('?');
  return std::string(target.substr(0, q));
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

size_t connectionsAllowed(const ConnectionLimits& limits) {
  rlimit files{};
  size_t allowed = limits.total;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    const size_t usable =
        files.rlim_cur > kReservedDescriptors * 2 ? files.rlim_cur - kReservedDescriptors : files.rlim_cur / 2;
    if (allowed == 0 || allowed > usable) allowed = usable;
  }
  return allowed == 0 ? SIZE_MAX : allowed;
}

// A parse error of the request itself, as opposed to the peer going away or timing out.
bool isMalformedRequest(const beast::error_code& ec) {
  return &ec.category() == &http::make_error_code(http::error::bad_method).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

bool isLoopback(const asio::ip::address& address) {
  if (address.is_loopback()) return true;
  return address.is_v4() && (address.to_v4().to_uint() >> 24) == 127;
}

}  // namespace

// [SECTION] Shared state of the server

class WebSocketSessionBase {
 public:
  virtual ~WebSocketSessionBase() = default;
  virtual void queue(SharedFrame frame) = 0;
  // Writes what was queued during the pass of the I/O loop that scheduled it.
  virtual void startWriting() = 0;
  virtual size_t backlog() const = 0;  // bytes queued and not yet written
  virtual void closeAfterQueue() = 0;
  virtual void abort() = 0;
};

// The answers services still owe. A service answers on its own thread and may
// do so after the server is gone (a worker finishing a request during
// shutdown); the sessions waiting for an answer are held here, not by the
// service's callback, so they always die on the server's side while the I/O
// context still exists, and a late answer finds the gate closed.
class PendingAnswers {
 public:
  uint64_t hold(std::shared_ptr<void> session) {
    std::lock_guard lock(mutex_);
    waiting_.emplace(next_, std::move(session));
    return next_++;
  }

  // Runs `deliver` with the waiting session, under the gate's lock so the
  // server cannot close in between; nothing happens when the ticket was
  // answered before (a service bug) or the server has closed.
  template <class Deliver>
  void answer(uint64_t ticket, Deliver&& deliver) {
    std::lock_guard lock(mutex_);
    auto it = waiting_.find(ticket);
    if (it == waiting_.end()) return;
    auto session = std::move(it->second);
    waiting_.erase(it);
    deliver(std::move(session));
  }

  // Releases the waiting sessions (outside the lock, their sockets close);
  // tickets issued before find nothing afterwards. The server calls this
  // while its I/O context still exists.
  void close() {
    std::unordered_map<uint64_t, std::shared_ptr<void>> released;
    std::lock_guard lock(mutex_);
    released.swap(waiting_);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<uint64_t, std::shared_ptr<void>> waiting_;
  uint64_t next_ = 1;
};

// Open connections per peer address and in all. Each accepted connection holds
// a slot for its whole life, through the upgrade to WebSocket.
class ConnectionCounts {
 public:
  class Slot {
   public:
    Slot(ConnectionCounts& counts, std::string address) : counts_(&counts), address_(std::move(address)) {
      ++counts_->perAddress_[address_];
      ++counts_->total_;
      if (counts_->counted) serverMetrics().openConnections.fetch_add(1, std::memory_order_relaxed);
    }
    Slot(Slot&& other) noexcept : counts_(std::exchange(other.counts_, nullptr)), address_(std::move(other.address_)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    ~Slot() {
      if (!counts_) return;
      --counts_->total_;
      if (counts_->counted) serverMetrics().openConnections.fetch_sub(1, std::memory_order_relaxed);
      if (auto it = counts_->perAddress_.find(address_); it != counts_->perAddress_.end() && --it->second == 0)
        counts_->perAddress_.erase(it);
    }

   private:
    ConnectionCounts* counts_;
    std::string address_;
  };

  bool counted = true;  // into serverMetrics()
  size_t total() const { return total_; }
  size_t from(const std::string& address) const {
    auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::string, size_t> perAddress_;
  size_t total_ = 0;
};

class HttpServer::Impl : public WebSocketPeers {
 public:
  explicit Impl(HttpServerOptions o) : options(std::move(o)), acceptor(ioc), ticker(ioc), acceptRetry(ioc) {}
  ~Impl() { answers->close(); }

  // WebSocketPeers
  void send(ConnectionId id, SharedFrame frame) override {
    if (auto it = sessions.find(id); it != sessions.end())
      if (auto s = it->second.lock()) s->queue(std::move(frame));
  }
  void close(ConnectionId id) override {
    if (auto it = sessions.find(id); it != sessions.end())
      if (auto s = it->second.lock()) s->closeAfterQueue();
  }

  // Drops the receivers furthest behind until `bytes` more fit under the total cap.
  void makeRoomFor(size_t bytes) {
    while (queuedBytes + bytes > options.limits.queuedBytesTotal) {
      std::shared_ptr<WebSocketSessionBase> furthest;
      for (auto& [id, weak] : sessions)
        if (auto s = weak.lock(); s && s->backlog() > 0 && (!furthest || s->backlog() > furthest->backlog()))
          furthest = std::move(s);
      if (!furthest) return;
      serverMetrics().receiversDropped.fetch_add(1, std::memory_order_relaxed);
      furthest->abort();
    }
  }

  // Writes start once the current pass is done, so what one pass queues for a
  // connection (an event and the replies around it) leaves in one write.
  void scheduleWrite(std::shared_ptr<WebSocketSessionBase> session) {
    writesDue.push_back(std::move(session));
    if (writesDue.size() > 1) return;
    asio::post(ioc, [this] {
      writesStarting.swap(writesDue);  // both keep their capacity: no allocation per pass
      for (auto& session : writesStarting) session->startWriting();
      writesStarting.clear();
    });
  }

  void accept();
  void accepted(tcp::socket socket);
  void tick();
  const HttpHandler* handlerFor(const std::string& path) const {
    const HttpHandler* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, handler] : handlers)
      if (startsWithIgnoringCase(path, prefix) && (prefix.size() >= bestLength || !best)) {
        best = &handler;
        bestLength = prefix.size();
      }
    return best;
  }

  HttpServerOptions options;
  // Before the I/O context: sessions still queued in it release their slots when it goes.
  ConnectionCounts counts;
  size_t connectionsAllowed = SIZE_MAX;
  size_t queuedBytes = 0;  // in all WebSocket write queues
  asio::io_context ioc{1};
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor;
  asio::steady_timer ticker;
  asio::steady_timer acceptRetry;
  std::vector<std::pair<std::string, HttpHandler>> handlers;
  std::map<std::string, WebSocketService*> services;
  std::unordered_map<ConnectionId, std::weak_ptr<WebSocketSessionBase>> sessions;
  std::vector<std::shared_ptr<WebSocketSessionBase>> writesDue, writesStarting;
  ConnectionId nextId = 1;
  std::atomic<bool> stopping{false};
  std::shared_ptr<PendingAnswers> answers = std::make_shared<PendingAnswers>();
  uint16_t port = 0;
  std::string host;
};

// [SECTION] WebSocket sessions

template <class Stream>
class WebSocketSession : public WebSocketSessionBase, public std::enable_shared_from_this<WebSocketSession<Stream>> {
 public:
  WebSocketSession(HttpServer::Impl& server, Stream&& stream, WebSocketService& service, std::string remote,
                   ConnectionCounts::Slot slot)
      : server_(server),
        ws_(std::move(stream)),
        service_(service),
        remote_(std::move(remote)),
        slot_(std::move(slot)),
        outgoing_(protocol::kMaxFrameBytes) {}
  ~WebSocketSession() override { uncount(counted_); }

  void start(http::request<http::string_body> request) {
    ws_.binary(true);
    // The size limit is ours to check (see read), so the peer hears why it is closed.
    ws_.read_message_max(0);
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->opened();
    });
  }

  // Frames are held, not copied: a relayed frame is one buffer for all its receivers.
  void queue(SharedFrame frame) override {
    if (closing_ || done_) return;
    const size_t size = frame->size();
    if (outgoing_.bytes() + size > server_.options.limits.queuedBytesPerConnection) {
      serverMetrics().receiversDropped.fetch_add(1, std::memory_order_relaxed);
      abort();  // a receiver that does not read must not make us hold its frames forever
      return;
    }
    server_.makeRoomFor(size);
    if (done_) return;
    const bool idle = outgoing_.empty();
    server_.queuedBytes += size;
    counted_ += size;
    auto& metrics = serverMetrics();
    metrics.relayedMessages.fetch_add(1, std::memory_order_relaxed);
    metrics.relayedBytes.fetch_add(size, std::memory_order_relaxed);
    metrics.queuedBytes.store(static_cast<int64_t>(server_.queuedBytes), std::memory_order_relaxed);
    outgoing_.push(std::move(frame), OutgoingQueue::Clock::now());
    if (idle) server_.scheduleWrite(this->shared_from_this());
  }
  void startWriting() override {
    if (!done_ && !outgoing_.empty()) writeNext();
  }
  size_t backlog() const override { return done_ ? 0 : outgoing_.bytes(); }

  void closeAfterQueue() override {
    if (closing_ || done_) return;
    closing_ = true;
    if (outgoing_.empty()) sendClose();
  }

  void abort() override {
    if (done_) return;
    // Its frames stay alive until the write in flight ends, but no longer count against the others.
    uncount(counted_);
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
    finish();
  }

 private:
  void opened() {
    id_ = server_.nextId++;
    serverMetrics().webSocketConnections.fetch_add(1, std::memory_order_relaxed);
    server_.sessions[id_] = this->weak_from_this();
    service_.onOpen(id_, server_, remote_);
    read();
  }

  void read() {
    ws_.async_read_some(buffer_, kReadPieceBytes, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->finish();
        return;
      }
      if (self->done_) return;
      if (self->buffer_.size() > self->server_.options.maxWebSocketMessageBytes) {
        // Stop reading: the service says why, and the close follows what it sends.
        self->buffer_.clear();
        self->service_.onOversizedMessage(self->id_);
        self->closeAfterQueue();
        return;
      }
      if (!self->ws_.is_message_done()) {
        self->read();
        return;
      }
      const auto data = self->buffer_.cdata();
      const std::string_view frame(static_cast<const char*>(data.data()), data.size());
      if (!self->ws_.got_binary()) {
        // Text frames are not part of the protocol; say so the way a bad frame would.
        self->service_.onMessage(self->id_, std::string_view("\xc1", 1));
      } else {
        self->service_.onMessage(self->id_, frame);
      }
      self->buffer_.consume(self->buffer_.size());
      if (!self->done_) self->read();
    });
  }

  void writeNext() {
    writing_.clear();
    for (const auto& frame : outgoing_.startWriting().frames) writing_.push_back(asio::buffer(*frame));
    ws_.async_write(writing_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      const auto& written = self->outgoing_.startWriting();
      auto& metrics = serverMetrics();
      metrics.webSocketWrites.fetch_add(1, std::memory_order_relaxed);
      metrics.relayLatency.observe(OutgoingQueue::Clock::now() - written.queuedAt, written.frames.size());
      self->uncount(self->outgoing_.popFront());
      if (ec) {
        self->abort();
        return;
      }
      if (!self->outgoing_.empty())
        self->writeNext();
      else if (self->closing_)
        self->sendClose();
    });
  }

  void uncount(size_t bytes) {
    bytes = std::min(bytes, counted_);
    counted_ -= bytes;
    server_.queuedBytes -= bytes;
    serverMetrics().queuedBytes.store(static_cast<int64_t>(server_.queuedBytes), std::memory_order_relaxed);
  }

  void sendClose() {
    ws_.async_close(websocket::close_code::normal,
                    [self = this->shared_from_this()](beast::error_code) { self->abort(); });
  }

  void finish() {
    if (done_) return;
    done_ = true;
    if (id_ != 0) {
      serverMetrics().webSocketConnections.fetch_sub(1, std::memory_order_relaxed);
      server_.sessions.erase(id_);
      service_.onClose(id_);
    }
  }

  HttpServer::Impl& server_;
  websocket::stream<Stream> ws_;
  WebSocketService& service_;
  std::string remote_;
  ConnectionCounts::Slot slot_;
  beast::flat_buffer buffer_;
  OutgoingQueue outgoing_;                   // the front message is being written
  size_t counted_ = 0;                       // of its bytes, those in the server's total
  std::vector<asio::const_buffer> writing_;  // the front message as one buffer sequence
  ConnectionId id_ = 0;
  bool closing_ = false;
  bool done_ = false;
};

// [SECTION] HTTP sessions

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  // A session without a slot is over a connection cap: it answers 503 at once and closes.
  HttpSession(HttpServer::Impl& server, Stream&& stream, std::string remote, std::optional<ConnectionCounts::Slot> slot)
      : server_(server), stream_(std::move(stream)), remote_(std::move(remote)), slot_(std::move(slot)) {}

  void start() {
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      beast::get_lowest_layer(stream_).expires_after(slot_ ? kHttpIdleTimeout : kRefusalTimeout);
      stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (!ec) self->begin();
      });
    } else {
      begin();
    }
  }

 private:
  void begin() {
    if (slot_) {
      read();
      return;
    }
    beast::get_lowest_layer(stream_).expires_after(kRefusalTimeout);
    respond(
        HttpResponse{
            503, "application/json", R"({"error":"too many connections; try again shortly"})", {{"Retry-After", "5"}}},
        false);
  }

  void read() {
    parser_.emplace();
    parser_->body_limit(server_.options.maxRequestBodyBytes);
    beast::get_lowest_layer(stream_).expires_after(kHttpIdleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      path_ = "oversized";
      respond(HttpResponse{413, "application/json", R"({"error":"request body too large"})", {}}, false);
      return;
    }
    if (isMalformedRequest(ec)) {
      path_ = "malformed";
      respond(HttpResponse{400, "application/json", R"({"error":"malformed HTTP request"})", {}}, false);
      return;
    }
    if (ec) return;  // closed or timed out
    auto request = parser_->release();
    const std::string path = pathOf(std::string_view(request.target().data(), request.target().size()));
    path_ = path;
    if (websocket::is_upgrade(request)) {
      auto service = server_.services.find(path);
      if (service == server_.services.end()) {
        respond(HttpResponse{404, "application/json", R"({"error":"no WebSocket service here"})", {}}, false);
        return;
      }
      std::make_shared<WebSocketSession<Stream>>(server_, std::move(stream_), *service->second, remote_,
                                                 std::move(*slot_))
          ->start(std::move(request));
      return;
    }
    const HttpHandler* handler = server_.handlerFor(path);
    if (!handler) {
      respond(HttpResponse{404, "application/json", R"({"error":"not found"})", {}}, request.keep_alive());
      return;
    }
    HttpRequest exchange;
    exchange.method = std::string(request.method_string());
    exchange.target = std::string(request.target());
    for (const auto& field : request) exchange.headers.emplace_back(field.name_string(), field.value());
    exchange.body = std::move(request.body());
    exchange.remoteAddress = remote_;
    const bool keepAlive = request.keep_alive();
    // The service may answer from any thread; the answer is written on ours.
    auto answers = server_.answers;
    const uint64_t ticket = answers->hold(this->shared_from_this());
    (*handler)(std::move(exchange), [answers, ticket, keepAlive, &ioc = server_.ioc](HttpResponse response) {
      answers->answer(ticket, [&](std::shared_ptr<void> waiting) {
        auto self = std::static_pointer_cast<HttpSession>(std::move(waiting));
        asio::post(ioc, [self, keepAlive, response = std::move(response)]() mutable {
          self->respond(std::move(response), keepAlive);
        });
      });
    });
  }

  void respond(HttpResponse answer, bool keepAlive) {
    if (slot_ && server_.options.countInMetrics) {
      auto& metrics = serverMetrics();
      metrics.httpRequests.count(path_, answer.status);
      if (answer.status == 429) metrics.rateLimitRefusals.fetch_add(1, std::memory_order_relaxed);
    }
    auto response = std::make_shared<http::response<http::string_body>>();
    response->result(static_cast<unsigned>(answer.status));
    response->version(11);
    response->set(http::field::server, "ludo-server");
    response->set(http::field::content_type, answer.contentType);
    for (const auto& [key, value] : answer.headers) response->set(key, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keepAlive);
    response->prepare_payload();
    http::async_write(stream_, *response, [self = this->shared_from_this(), response](beast::error_code ec, size_t) {
      if (ec) return;
      if (response->keep_alive())
        self->read();
      else
        self->shutdown();
    });
  }

  void shutdown() {
    beast::error_code ignored;
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
  }

  HttpServer::Impl& server_;
  Stream stream_;
  std::string remote_;
  std::optional<ConnectionCounts::Slot> slot_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string path_;  // of the request being answered, for the metrics
};

// [SECTION] Listening and the tick

void HttpServer::Impl::accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of descriptors (or memory) stays so for a while: retrying at once would spin a core.
      acceptRetry.expires_after(options.limits.acceptBackoff);
      acceptRetry.async_wait([this](beast::error_code waited) {
        if (!waited && !stopping) accept();
      });
      return;
    }
    accepted(std::move(socket));
    accept();
  });
}

void HttpServer::Impl::accepted(tcp::socket socket) {
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  const auto endpoint = socket.remote_endpoint(ignored);
  std::string remote = ignored ? std::string() : endpoint.address().to_string();
  std::optional<ConnectionCounts::Slot> slot;
  if (counts.total() < connectionsAllowed && counts.from(remote) < options.limits.perAddress)
    slot.emplace(counts, remote);
  else if (options.countInMetrics)
    serverMetrics().connectionsRefused.fetch_add(1, std::memory_order_relaxed);
  if (tls) {
    std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
        *this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), std::move(remote),
        std::move(slot))
        ->start();
  } else {
    std::make_shared<HttpSession<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)), std::move(remote),
                                                     std::move(slot))
        ->start();
  }
}

void HttpServer::Impl::tick() {
  ticker.expires_after(options.tickInterval);
  ticker.async_wait([this](beast::error_code ec) {
    if (ec || stopping) return;
    for (auto& [path, service] : services) service->onTick();
    tick();
  });
}

HttpServer::HttpServer(HttpServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
HttpServer::~HttpServer() = default;

void HttpServer::addHandler(std::string prefix, HttpHandler handler) {
  impl_->handlers.emplace_back(std::move(prefix), std::move(handler));
}

void HttpServer::addWebSocketService(std::string path, WebSocketService& service) {
  impl_->services[std::move(path)] = &service;
}

ListenResult HttpServer::start() {
  auto& o = impl_->options;
  beast::error_code ec;
  const auto address = asio::ip::make_address(o.host, ec);
  if (ec) return {false, "\"" + o.host + "\" is not an IP address; give one like 127.0.0.1"};
  if (!o.tls && !isLoopback(address))
    return {false, "plain HTTP only on loopback: give --tls-cert and --tls-key to listen on " + o.host};
  if (o.tls) {
    impl_->tls.emplace(ssl::context::tls_server);
    impl_->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                            ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    impl_->tls->use_certificate_chain_file(o.tls->certificateFile, ec);
    if (ec) return {false, "cannot load certificate " + o.tls->certificateFile + ": " + ec.message()};
    impl_->tls->use_private_key_file(o.tls->privateKeyFile, ssl::context::pem, ec);
    if (ec) return {false, "cannot load private key " + o.tls->privateKeyFile + ": " + ec.message()};
  }
  const tcp::endpoint endpoint(address, o.port);
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return {false, "cannot listen on " + o.host + ":" + std::to_string(o.port) + ": " + ec.message()};
  impl_->port = impl_->acceptor.local_endpoint().port();
  impl_->connectionsAllowed = connectionsAllowed(o.limits);
  impl_->counts.counted = o.countInMetrics;
  impl_->host = address.to_string();
  impl_->accept();
  impl_->tick();
  return {true, {}};
}

std::string HttpServer::boundAddress() const {
  const bool v6 = impl_->host.find(':') != std::string::npos;
  return (v6 ? "[" + impl_->host + "]" : impl_->host) + ":" + std::to_string(impl_->port);
}
uint16_t HttpServer::boundPort() const { return impl_->port; }
bool HttpServer::usesTls() const { return impl_->tls.has_value(); }

void HttpServer::run() { impl_->ioc.run(); }

void HttpServer::stop() {
  asio::post(impl_->ioc, [impl = impl_.get()] {
    impl->stopping = true;
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    impl->ticker.cancel();
    impl->acceptRetry.cancel();
    auto sessions = impl->sessions;
    for (auto& [id, weak] : sessions)
      if (auto s = weak.lock()) s->abort();
    impl->ioc.stop();
  });
}

void HttpServer::post(std::function<void()> task) { asio::post(impl_->ioc, std::move(task)); }

}  // namespace ludo::server
