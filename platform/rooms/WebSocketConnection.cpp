// The Beast client: resolve, connect, TLS handshake with peer and host-name
// verification, WebSocket handshake, then a read loop and a write queue.
#include "platform/rooms/WebSocketConnection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <charconv>
#include <deque>

#include "protocol/FrameCodec.h"

namespace ludo::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

std::optional<WebSocketUrl> parseWebSocketUrl(std::string_view url) {
  WebSocketUrl out;
  if (url.rfind("ws://", 0) == 0) {
    url.remove_prefix(5);
  } else if (url.rfind("wss://", 0) == 0) {
    out.tls = true;
    url.remove_prefix(6);
  } else {
    return std::nullopt;
  }
  const auto slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  out.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  std::string_view host = authority;
  std::string_view port = out.tls ? "443" : "80";
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Drops the brackets of an IPv6 literal, whose own colons would confuse the port search. In
    // "[::1]:8080" the ']' is at 4, so the host is the 3 characters from index 1, "::1", and the
    // port starts at index 6.
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      port = authority.substr(close + 2);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  unsigned portNumber = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), portNumber);
  if (host.empty() || error != std::errc() || end != port.data() + port.size() || portNumber == 0 || portNumber > 65535)
    return std::nullopt;
  out.host = std::string(host);
  out.port = std::string(port);
  return out;
}

namespace {

// One connection over a plain or a TLS stream. Each pending operation's handler holds `self`, so
// the object lives until its last handler has run, and it must be owned by a shared_ptr from the
// start. open_ is true from the WebSocket handshake until end(), closing_ stops new frames, and
// ended_ is final.
template <class Stream>
class Connection final : public WebSocketConnection, public std::enable_shared_from_this<Connection<Stream>> {
 public:
  // `tls` is null for plain ws://; the connection keeps it alive as long as its stream.
  Connection(asio::io_context& io, WebSocketUrl url, WebSocketCallbacks callbacks, std::shared_ptr<ssl::context> tls)
      : io_(io),
        resolver_(io),
        url_(std::move(url)),
        callbacks_(std::move(callbacks)),
        tls_(std::move(tls)),
        ws_(makeStream(io, tls_.get())) {}

  // Reports a failure found before connecting (e.g. an unreadable CA file).
  void failEarly(std::string reason) {
    // Posted, so `closed` does not run inside the open() call that is still making this
    // connection.
    asio::post(
        io_, [self = this->shared_from_this(), reason = std::move(reason)]() mutable { self->end(std::move(reason)); });
  }

  void start() {
    resolver_.async_resolve(
        url_.host, url_.port,
        [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
          if (ec) return self->end("cannot resolve " + self->url_.host + ": " + ec.message());
          self->connect(results);
        });
  }

  void send(std::shared_ptr<const std::string> frame) override {
    // Queue and flags are touched only from handlers on the io_context, which is what lets callers
    // be on another thread without a lock.
    asio::post(io_, [self = this->shared_from_this(), frame = std::move(frame)]() mutable {
      if (self->ended_ || self->closing_) return;
      self->outgoing_.push_back(std::move(frame));
      // The frame being written stays at the front until its handler pops it, so a size of 1 means
      // no write is in flight. Beast allows one async_write at a time; a second frame therefore
      // waits for writeNext() to reach it.
      if (self->open_ && self->outgoing_.size() == 1) self->writeNext();
    });
  }

  void close() override {
    asio::post(io_, [self = this->shared_from_this()] {
      if (self->ended_ || self->closing_) return;
      // Set before anything else, so later send() and close() calls return early while frames
      // already queued still leave.
      self->closing_ = true;
      if (!self->open_) {
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().close(ignored);
        self->end("closed before it opened");
      } else if (self->outgoing_.empty()) {
        self->sendClose();
      }
    });
  }

 private:
  void connect(const tcp::resolver::results_type& results) {
    // This deadline is not renewed in secure(), so TCP connect and TLS handshake share the 10
    // seconds; upgrade() lifts it.
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(ws_).async_connect(
        results, [self = this->shared_from_this()](beast::error_code ec, tcp::endpoint) {
          if (ec) return self->end("cannot connect: " + ec.message());
          beast::error_code ignored;
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
          self->secure();
        });
  }

  void secure() {
    // Must be decided at compile time: a plain tcp_stream has no TLS calls, so this branch would
    // not compile for it.
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      auto& tls = ws_.next_layer();
      // SNI, and a certificate that must name this host.
      SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str());
      // verify_peer, set in open(), checks the certificate chain; this callback checks the name.
      // Without it a valid certificate for some other host would pass.
      tls.set_verify_callback(ssl::host_name_verification(url_.host));
      tls.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](beast::error_code ec) {
        if (ec) return self->end("TLS handshake failed: " + ec.message());
        self->upgrade();
      });
    } else {
      upgrade();
    }
  }

  void upgrade() {
    // The WebSocket stream brings its own timeouts, set next. Left running, the connect deadline
    // would cut off a healthy connection.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_.binary(true);
    // A longer message fails the read, and that ends the connection.
    ws_.read_message_max(protocol::kMaxReplyFrameBytes);
    ws_.async_handshake(url_.host, url_.path, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->end("WebSocket handshake failed: " + ec.message());
      // send() only queues until this flag is set, so the frames gathered during connecting are
      // started here, after `opened` has run. A send() made inside `opened` is posted and so joins
      // the queue behind them.
      self->open_ = true;
      if (self->callbacks_.opened) self->callbacks_.opened();
      if (!self->outgoing_.empty()) self->writeNext();
      self->read();
    });
  }

  void read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->end(ec == websocket::error::closed ? "closed by the server" : ec.message());
      std::string frame = beast::buffers_to_string(self->buffer_.cdata());
      // async_read appends to the buffer; without emptying it the next frame would begin with this
      // one's bytes.
      self->buffer_.consume(self->buffer_.size());
      if (self->callbacks_.received) self->callbacks_.received(std::move(frame));
      self->read();
    });
  }

  void writeNext() {
    // The handler keeps its own reference because asio::buffer only points at the bytes, and end()
    // may clear the queue while the write is still running.
    auto frame = outgoing_.front();
    ws_.async_write(asio::buffer(*frame), [self = this->shared_from_this(), frame](beast::error_code ec, size_t) {
      // end() has already emptied the queue by then, and pop_front on an empty deque is undefined.
      if (self->ended_) return;
      self->outgoing_.pop_front();
      if (ec) return self->end("write failed: " + ec.message());
      if (!self->outgoing_.empty())
        self->writeNext();
      else if (self->closing_)
        self->sendClose();
    });
  }

  void sendClose() {
    ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code) {
      // The read loop ends with "closed"; make sure the socket goes too.
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
      self->end("closed by the client");
    });
  }

  // Every way out leads here, and the first caller's reason is the one reported; later calls do
  // nothing. Closing the socket makes pending operations on it finish with errors, which releases
  // the references their handlers hold.
  void end(std::string reason) {
    if (ended_) return;
    ended_ = true;
    // Read before open_ is cleared, so `closed` can tell a lost connection from one that never
    // opened.
    const bool wasOpen = open_;
    open_ = false;
    outgoing_.clear();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (callbacks_.closed) callbacks_.closed(wasOpen, std::move(reason));
    callbacks_ = {};  // drop captured state now: the connection may outlive its owner's interest
  }

  static websocket::stream<Stream> makeStream(asio::io_context& io, ssl::context* tls) {
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>)
      return websocket::stream<Stream>(io, *tls);
    else
      return websocket::stream<Stream>(io);
  }

  asio::io_context& io_;
  tcp::resolver resolver_;
  WebSocketUrl url_;
  WebSocketCallbacks callbacks_;
  // Must stay declared before ws_: members are initialised in this order, and ws_ is built from
  // tls_.get().
  std::shared_ptr<ssl::context> tls_;
  websocket::stream<Stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> outgoing_;
  bool open_ = false;
  bool closing_ = false;
  bool ended_ = false;
};

}  // namespace

// Does no network work itself and reports failures through `closed`, not through a null result.
// The connection is made even when the certificates fail to load, because it carries that report.
std::shared_ptr<WebSocketConnection> WebSocketConnection::open(asio::io_context& io, const WebSocketUrl& url,
                                                               const std::string& caFile,
                                                               WebSocketCallbacks callbacks) {
  if (!url.tls) {
    auto c = std::make_shared<Connection<beast::tcp_stream>>(io, url, std::move(callbacks), nullptr);
    asio::post(io, [c] { c->start(); });
    return c;
  }
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  // Has to precede the Connection, since a TLS stream copies the verify mode from its context when
  // it is created.
  context->set_verify_mode(ssl::verify_peer);
  beast::error_code ec;
  if (caFile.empty())
    context->set_default_verify_paths(ec);
  else
    context->load_verify_file(caFile, ec);
  auto c = std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(io, url, std::move(callbacks), context);
  if (ec)
    c->failEarly("cannot load trusted certificates " + caFile + ": " + ec.message());
  else
    asio::post(io, [c] { c->start(); });
  return c;
}

}  // namespace ludo::platform
