/*
 * Serves scripted answers over TLS from one I/O thread. The accept loop makes a Session for each
 * connection, which does the handshake and then repeats read, answer and write for as long as the
 * connection is kept alive. The script runs on the I/O thread, while tests call seen() from their
 * own, so the recorded requests are shared under a mutex.
 */
#include "tests/platform/http/support/TestHttpsServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cctype>
#include <thread>

namespace ludo::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
// Compares without regard to ASCII case, as HTTP header names require. The cast matters because
// tolower is undefined for negative char values.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

bool SeenRequest::hasHeader(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return true;
  return false;
}

// Returns the first match, or an empty string when there is none; hasHeader() tells a missing
// header from an empty one.
std::string SeenRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (sameName(key, name)) return value;
  return {};
}

struct TestHttpsServer::Impl {
  // Declared first so that it is destroyed last, after the acceptor that uses it.
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  Script script;
  mutable std::mutex mutex;
  std::vector<SeenRequest> seen;
  std::thread thread;

  // One connection. Each pending operation holds a shared_ptr to the session; when a step fails
  // and starts no other, the last one goes and the connection closes with it.
  struct Session : std::enable_shared_from_this<Session> {
    Session(Impl& owner, tcp::socket socket) : owner(owner), stream(std::move(socket), owner.tls), timer(owner.io) {}
    Impl& owner;
    beast::ssl_stream<beast::tcp_stream> stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
    asio::steady_timer timer;

    void start() {
      stream.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->read();
      });
    }
    void read() {
      // Clears the previous request on a kept-alive connection. The buffer is left alone, since it
      // may already hold bytes of the next one.
      request = {};
      http::async_read(stream, buffer, request, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (!ec) self->answer();
      });
    }
    void answer() {
      SeenRequest seen;
      seen.method = std::string(request.method_string());
      seen.target = std::string(request.target());
      for (const auto& field : request)
        seen.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      seen.body = request.body();
      {
        std::lock_guard lock(owner.mutex);
        // Recorded before the answer is sent, so a client that has its response will find its
        // request in seen().
        owner.seen.push_back(seen);
      }
      // Called outside the lock, so a slow script does not block seen().
      ScriptedAnswer scripted = owner.script(seen);
      response = {};
      response.version(11);
      response.result(static_cast<http::status>(scripted.status));
      response.set(http::field::content_type, scripted.contentType);
      response.body() = scripted.body;
      response.keep_alive(request.keep_alive());
      // Sets the Content-Length from the body, so it has to come after the body is filled in.
      response.prepare_payload();
      // A timer rather than a sleep, so a delayed answer does not hold up other connections on the
      // same thread.
      timer.expires_after(scripted.delay);
      timer.async_wait([self = shared_from_this()](beast::error_code) { self->write(); });
    }
    void write() {
      http::async_write(stream, response, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (!ec && self->response.keep_alive()) self->read();
      });
    }
  };

  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;
      std::make_shared<Session>(*this, std::move(socket))->start();
      // Asks for the next connection; an accept error ends the loop.
      accept();
    });
  }
};

TestHttpsServer::TestHttpsServer(const std::string& certificateFile, const std::string& keyFile, Script script)
    : impl_(std::make_unique<Impl>()) {
  impl_->script = std::move(script);
  impl_->tls.use_certificate_chain_file(certificateFile);
  impl_->tls.use_private_key_file(keyFile, asio::ssl::context::pem);
  // Port 0 lets the system pick a free port, which port() reads back from the acceptor.
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  // The accept must be pending before the thread starts, because run() returns at once when there
  // is no work.
  impl_->accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

TestHttpsServer::~TestHttpsServer() {
  // Abandons pending work, so an answer still waiting for its delay does not hold up the join.
  impl_->io.stop();
  impl_->thread.join();
}

unsigned short TestHttpsServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::string TestHttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port()) + path;
}

std::vector<SeenRequest> TestHttpsServer::seen() const {
  // Copies under the lock, so the caller's list stays unchanged while more requests arrive.
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

}  // namespace ludo::testing
