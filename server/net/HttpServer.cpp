// Boost.Beast lives here and only here on the server side: accepting, TLS,
// HTTP keep-alive, WebSocket upgrade and the per-connection write queues.
// Each network thread runs its own I/O context with the connections dealt
// to it; a connection's reads, writes and service calls all happen there, so
// services need no locks. Threads share only the connection counts (taken
// when a connection opens or closes) and the pending HTTP answers.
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
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "protocol/FrameCodec.h"
#include "server/net/HandlerPool.h"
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
      if (counts_->counted) serverMetrics().openConnections.fetch_add(1, std::memory_order_relaxed);
    }
    Slot(Slot&& other) noexcept : counts_(std::exchange(other.counts_, nullptr)), address_(std::move(other.address_)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    ~Slot() {
      if (!counts_) return;
      if (counts_->counted) serverMetrics().openConnections.fetch_sub(1, std::memory_order_relaxed);
      std::lock_guard lock(counts_->mutex_);
      --counts_->total_;
      if (auto it = counts_->perAddress_.find(address_); it != counts_->perAddress_.end() && --it->second == 0)
        counts_->perAddress_.erase(it);
    }

   private:
    ConnectionCounts* counts_;
    std::string address_;
  };

  bool counted = true;  // into serverMetrics()
  // A slot for one more connection from `address`, unless that passes a cap.
  std::optional<Slot> tryTake(const std::string& address, size_t totalCap, size_t perAddressCap) {
    {
      std::lock_guard lock(mutex_);
      auto& mine = perAddress_[address];
      if (total_ >= totalCap || mine >= perAddressCap) {
        if (mine == 0) perAddress_.erase(address);
        return std::nullopt;
      }
      ++mine;
      ++total_;
    }
    return std::optional<Slot>(std::in_place, *this, address);
  }

 private:
  std::mutex mutex_;  // connections open and close on every network thread
  std::unordered_map<std::string, size_t> perAddress_;
  size_t total_ = 0;
};

// One network thread: its I/O context, its connections and their write
// queues, its frame pool and its counters.
class NetworkThread : public WebSocketPeers {
 public:
  NetworkThread(HttpServer::Impl& server, unsigned index, unsigned threads, size_t queuedBytesCap)
      : server(server),
        index(index),
        threads(threads),
        queuedBytesCap(queuedBytesCap),
        counters(serverMetrics().addThread()),
        context(std::make_unique<asio::io_context>(1)),
        ioc(*context),
        ticker(std::in_place, ioc),
        nextId(index == 0 ? threads : index) {}

  // WebSocketPeers
  void send(ConnectionId id, SharedFrame frame) override {
    if (auto it = sessions.find(id); it != sessions.end())
      if (auto s = it->second.lock()) s->queue(std::move(frame));
  }
  void close(ConnectionId id) override {
    if (auto it = sessions.find(id); it != sessions.end())
      if (auto s = it->second.lock()) s->closeAfterQueue();
  }
  SharedFrame newFrame() override { return pool.take(); }

  ConnectionId takeId() {
    const ConnectionId id = nextId;
    nextId += threads;
    return id;
  }

  // Drops the receivers furthest behind until `bytes` more fit under this thread's share of the cap.
  void makeRoomFor(size_t bytes) {
    while (queuedBytes + bytes > queuedBytesCap) {
      std::shared_ptr<WebSocketSessionBase> furthest;
      for (auto& [id, weak] : sessions)
        if (auto s = weak.lock(); s && s->backlog() > 0 && (!furthest || s->backlog() > furthest->backlog()))
          furthest = std::move(s);
      if (!furthest) return;
      counters.receiversDropped.fetch_add(1, std::memory_order_relaxed);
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

  void tick();

  HttpServer::Impl& server;
  const unsigned index;
  const unsigned threads;
  const size_t queuedBytesCap;
  ThreadCounters& counters;
  size_t queuedBytes = 0;  // in this thread's WebSocket write queues
  // Before the I/O context: frames still held by handlers in it go back to the pool when it goes,
  // and the handlers' own memory to theirs.
  FramePool pool;
  HandlerPool handlers;
  std::unique_ptr<asio::io_context> context;  // reset by the server before any thread's pool goes
  asio::io_context& ioc;
  std::optional<asio::steady_timer> ticker;
  std::unordered_map<ConnectionId, std::weak_ptr<WebSocketSessionBase>> sessions;
  std::vector<std::shared_ptr<WebSocketSessionBase>> writesDue, writesStarting;
  ConnectionId nextId;
};

class HttpServer::Impl {
 public:
  explicit Impl(HttpServerOptions o) : options(std::move(o)) {
    const unsigned threads = std::max(1u, options.threads);
    for (unsigned i = 0; i < threads; ++i)
      loops.push_back(std::make_unique<NetworkThread>(*this, i, threads,
                                                      std::max<size_t>(1, options.limits.queuedBytesTotal / threads)));
    acceptor.emplace(loops[0]->ioc);
    acceptRetry.emplace(loops[0]->ioc);
  }
  ~Impl() {
    answers->close();
    // Sessions die with the I/O contexts and hold frames of every thread's
    // pool, so all contexts go before any pool does.
    acceptor.reset();
    acceptRetry.reset();
    for (auto& loop : loops) {
      loop->ticker.reset();
      loop->sessions.clear();
      loop->writesDue.clear();
      loop->writesStarting.clear();
    }
    for (auto& loop : loops) loop->context.reset();
  }

  void accept();
  void accepted(NetworkThread& loop, tcp::socket socket);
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
  // Before the threads: sessions still queued in their contexts release their slots when those go.
  ConnectionCounts counts;
  size_t connectionsAllowed = SIZE_MAX;
  std::vector<std::unique_ptr<NetworkThread>> loops;
  // Swapped whole by reloadTls(); a session keeps the context it was opened with
  // (OpenSSL counts its users), so connections open across a reload stay up.
  std::shared_ptr<ssl::context> tls;
  std::mutex tlsMutex;
  std::shared_ptr<ssl::context> currentTls() {
    std::lock_guard lock(tlsMutex);
    return tls;
  }
  std::optional<tcp::acceptor> acceptor;  // on thread 0
  std::optional<asio::steady_timer> acceptRetry;
  unsigned nextLoop = 0;  // the thread the next accepted connection goes to
  std::vector<std::pair<std::string, HttpHandler>> handlers;
  std::map<std::string, std::vector<WebSocketService*>> services;
  std::atomic<bool> stopping{false};
  std::shared_ptr<PendingAnswers> answers = std::make_shared<PendingAnswers>();
  uint16_t port = 0;
  std::string host;
};

// [SECTION] WebSocket sessions

template <class Stream>
class WebSocketSession : public WebSocketSessionBase, public std::enable_shared_from_this<WebSocketSession<Stream>> {
 public:
  WebSocketSession(NetworkThread& loop, Stream&& stream, WebSocketService& service, std::string remote,
                   ConnectionCounts::Slot slot)
      : loop_(loop),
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
    // The services drop silent connections themselves (a Ping keeps one); an idle timer of the
    // stream's own would be armed again on every read, costing an allocation per message.
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = websocket::stream_base::none();
    ws_.set_option(timeouts);
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->opened();
    });
  }

  // Frames are held, not copied: a relayed frame is one buffer for all its receivers.
  void queue(SharedFrame frame) override {
    if (closing_ || done_) return;
    const size_t size = frame->size();
    if (outgoing_.bytes() + size > loop_.server.options.limits.queuedBytesPerConnection) {
      loop_.counters.receiversDropped.fetch_add(1, std::memory_order_relaxed);
      abort();  // a receiver that does not read must not make us hold its frames forever
      return;
    }
    loop_.makeRoomFor(size);
    if (done_) return;
    const bool idle = outgoing_.empty();
    loop_.queuedBytes += size;
    counted_ += size;
    auto& counters = loop_.counters;
    counters.relayedMessages.fetch_add(1, std::memory_order_relaxed);
    counters.relayedBytes.fetch_add(size, std::memory_order_relaxed);
    counters.queuedBytes.store(static_cast<int64_t>(loop_.queuedBytes), std::memory_order_relaxed);
    outgoing_.push(std::move(frame), OutgoingQueue::Clock::now());
    if (idle) loop_.scheduleWrite(this->shared_from_this());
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
    id_ = loop_.takeId();
    serverMetrics().webSocketConnections.fetch_add(1, std::memory_order_relaxed);
    loop_.sessions[id_] = this->weak_from_this();
    service_.onOpen(id_, loop_, remote_);
    read();
  }

  void read() {
    ws_.async_read_some(buffer_, kReadPieceBytes,
                        pooled(loop_.handlers, [self = this->shared_from_this()](beast::error_code ec, size_t) {
                          if (ec) {
                            self->finish();
                            return;
                          }
                          if (self->done_) return;
                          if (self->buffer_.size() > self->loop_.server.options.maxWebSocketMessageBytes) {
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
                        }));
  }

  void writeNext() {
    writing_.clear();
    for (const auto& frame : outgoing_.startWriting().frames) writing_.push_back(asio::buffer(*frame));
    // A view of the list, not a copy of it: Beast copies the sequence it is given.
    const std::span<const asio::const_buffer> buffers(writing_);
    ws_.async_write(buffers, pooled(loop_.handlers, [self = this->shared_from_this()](beast::error_code ec, size_t) {
                      const auto& written = self->outgoing_.startWriting();
                      auto& counters = self->loop_.counters;
                      counters.webSocketWrites.fetch_add(1, std::memory_order_relaxed);
                      counters.relayLatency.observe(OutgoingQueue::Clock::now() - written.queuedAt,
                                                    written.frames.size());
                      self->uncount(self->outgoing_.popFront());
                      if (ec) {
                        self->abort();
                        return;
                      }
                      if (!self->outgoing_.empty())
                        self->writeNext();
                      else if (self->closing_)
                        self->sendClose();
                    }));
  }

  void uncount(size_t bytes) {
    bytes = std::min(bytes, counted_);
    counted_ -= bytes;
    loop_.queuedBytes -= bytes;
    loop_.counters.queuedBytes.store(static_cast<int64_t>(loop_.queuedBytes), std::memory_order_relaxed);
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
      loop_.sessions.erase(id_);
      service_.onClose(id_);
    }
  }

  NetworkThread& loop_;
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
  HttpSession(NetworkThread& loop, Stream&& stream, std::string remote, std::optional<ConnectionCounts::Slot> slot)
      : loop_(loop),
        server_(loop.server),
        stream_(std::move(stream)),
        remote_(std::move(remote)),
        slot_(std::move(slot)) {}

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
      if (service == server_.services.end() || service->second.size() <= loop_.index) {
        respond(HttpResponse{404, "application/json", R"({"error":"no WebSocket service here"})", {}}, false);
        return;
      }
      std::make_shared<WebSocketSession<Stream>>(loop_, std::move(stream_), *service->second[loop_.index], remote_,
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
    (*handler)(std::move(exchange), [answers, ticket, keepAlive, &ioc = loop_.ioc](HttpResponse response) {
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

  NetworkThread& loop_;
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
  // The next connection is dealt to the next thread in turn; the socket is made on that thread's context.
  NetworkThread& loop = *loops[nextLoop];
  nextLoop = (nextLoop + 1) % loops.size();
  acceptor->async_accept(loop.ioc, [this, &loop](beast::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of descriptors (or memory) stays so for a while: retrying at once would spin a core.
      acceptRetry->expires_after(options.limits.acceptBackoff);
      acceptRetry->async_wait([this](beast::error_code waited) {
        if (!waited && !stopping) accept();
      });
      return;
    }
    if (&loop == loops[0].get())
      accepted(loop, std::move(socket));
    else
      asio::post(loop.ioc, [this, &loop, socket = std::move(socket)]() mutable { accepted(loop, std::move(socket)); });
    accept();
  });
}

void HttpServer::Impl::accepted(NetworkThread& loop, tcp::socket socket) {
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  const auto endpoint = socket.remote_endpoint(ignored);
  std::string remote = ignored ? std::string() : endpoint.address().to_string();
  std::optional<ConnectionCounts::Slot> slot = counts.tryTake(remote, connectionsAllowed, options.limits.perAddress);
  if (!slot && options.countInMetrics) serverMetrics().connectionsRefused.fetch_add(1, std::memory_order_relaxed);
  if (auto context = currentTls()) {
    std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
        loop, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *context), std::move(remote),
        std::move(slot))
        ->start();
  } else {
    std::make_shared<HttpSession<beast::tcp_stream>>(loop, beast::tcp_stream(std::move(socket)), std::move(remote),
                                                     std::move(slot))
        ->start();
  }
}

void NetworkThread::tick() {
  ticker->expires_after(server.options.tickInterval);
  ticker->async_wait([this](beast::error_code ec) {
    if (ec || server.stopping) return;
    for (auto& [path, perThread] : server.services)
      if (index < perThread.size()) perThread[index]->onTick();
    tick();
  });
}

namespace {

// A server context with the certificate chain and key of `files`; null with the reason in `error`.
std::shared_ptr<ssl::context> loadTlsContext(const TlsFiles& files, std::string& error) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  beast::error_code ec;
  context->use_certificate_chain_file(files.certificateFile, ec);
  if (ec) {
    error = "cannot load certificate " + files.certificateFile + ": " + ec.message();
    return nullptr;
  }
  context->use_private_key_file(files.privateKeyFile, ssl::context::pem, ec);
  if (ec) {
    error = "cannot load private key " + files.privateKeyFile + ": " + ec.message();
    return nullptr;
  }
  // A key that does not belong to the certificate would fail every handshake.
  if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
    error = "the private key " + files.privateKeyFile + " does not match the certificate " + files.certificateFile;
    return nullptr;
  }
  return context;
}

}  // namespace

HttpServer::HttpServer(HttpServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
HttpServer::~HttpServer() = default;

void HttpServer::addHandler(std::string prefix, HttpHandler handler) {
  impl_->handlers.emplace_back(std::move(prefix), std::move(handler));
}

void HttpServer::addWebSocketService(std::string path, std::vector<WebSocketService*> perThread) {
  for (size_t i = 0; i < perThread.size() && i < impl_->loops.size(); ++i) perThread[i]->attach(*impl_->loops[i]);
  impl_->services[std::move(path)] = std::move(perThread);
}

void HttpServer::addWebSocketService(std::string path, WebSocketService& service) {
  addWebSocketService(std::move(path), std::vector<WebSocketService*>{&service});
}

unsigned HttpServer::threadCount() const { return static_cast<unsigned>(impl_->loops.size()); }

ListenResult HttpServer::start() {
  auto& o = impl_->options;
  beast::error_code ec;
  const auto address = asio::ip::make_address(o.host, ec);
  if (ec) return {false, "\"" + o.host + "\" is not an IP address; give one like 127.0.0.1"};
  if (!o.tls && !isLoopback(address))
    return {false, "plain HTTP only on loopback: give --tls-cert and --tls-key to listen on " + o.host};
  if (o.tls) {
    std::string error;
    impl_->tls = loadTlsContext(*o.tls, error);
    if (!impl_->tls) return {false, error};
  }
  const tcp::endpoint endpoint(address, o.port);
  auto& acceptor = *impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return {false, "cannot listen on " + o.host + ":" + std::to_string(o.port) + ": " + ec.message()};
  impl_->port = acceptor.local_endpoint().port();
  impl_->connectionsAllowed = connectionsAllowed(o.limits);
  impl_->counts.counted = o.countInMetrics;
  impl_->host = address.to_string();
  impl_->accept();
  for (auto& loop : impl_->loops) loop->tick();
  return {true, {}};
}

std::string HttpServer::boundAddress() const {
  const bool v6 = impl_->host.find(':') != std::string::npos;
  return (v6 ? "[" + impl_->host + "]" : impl_->host) + ":" + std::to_string(impl_->port);
}
uint16_t HttpServer::boundPort() const { return impl_->port; }
bool HttpServer::usesTls() const { return impl_->options.tls.has_value(); }

bool HttpServer::reloadTls(std::string& error) {
  if (!impl_->options.tls) return true;
  auto context = loadTlsContext(*impl_->options.tls, error);
  if (!context) return false;
  std::lock_guard lock(impl_->tlsMutex);
  impl_->tls = std::move(context);
  return true;
}

void HttpServer::run() {
  std::vector<std::thread> others;
  for (size_t i = 1; i < impl_->loops.size(); ++i)
    others.emplace_back([loop = impl_->loops[i].get()] { loop->ioc.run(); });
  impl_->loops[0]->ioc.run();
  for (auto& thread : others) thread.join();
}

void HttpServer::stop() {
  Impl* impl = impl_.get();
  asio::post(impl->loops[0]->ioc, [impl] {
    impl->stopping = true;
    beast::error_code ignored;
    impl->acceptor->close(ignored);
    impl->acceptRetry->cancel();
  });
  for (auto& owned : impl->loops)
    asio::post(owned->ioc, [loop = owned.get()] {
      loop->server.stopping = true;
      loop->ticker->cancel();
      auto sessions = loop->sessions;
      for (auto& [id, weak] : sessions)
        if (auto s = weak.lock()) s->abort();
      loop->ioc.stop();
    });
}

void HttpServer::post(std::function<void()> task) { post(0, std::move(task)); }

void HttpServer::post(unsigned thread, std::function<void()> task) {
  asio::post(impl_->loops[thread % impl_->loops.size()]->ioc, std::move(task));
}

}  // namespace ludo::server
