// Keep-alive: the first ping of a connection waits a random part of the
// interval, so clients that connect together do not ping together; a burst
// of pings is what makes a room server's latency tail.
#include "platform/rooms/NetworkLink.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <future>
#include <random>
#include <thread>

#include "engine/Lifetime.h"
#include "platform/rooms/WebSocketConnection.h"

namespace ludo::platform {

namespace asio = boost::asio;
using Steady = std::chrono::steady_clock;

namespace {
int64_t steadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}
}  // namespace

// State touched by the game thread is marked; the rest belongs to the I/O thread.
struct NetworkLink::Worker {
  Worker(engine::MainThreadQueue& q, NetworkClientOptions o)
      : queue(q), options(std::move(o)), work(asio::make_work_guard(io)), timer(io), random(std::random_device{}()) {
    thread = std::thread([this] {
      io.run();
      finished.set_value();
    });
  }

  engine::MainThreadQueue& queue;
  NetworkClientOptions options;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work;
  asio::steady_timer timer;
  std::promise<void> finished;
  std::thread thread;
  std::mt19937_64 random;

  // Game thread.
  Events events;
  uint64_t generation = 0;    // also read on the I/O thread, under post ordering
  engine::Lifetime lifetime;  // ends with the link
  // A watch on it taken here, on the game thread: the I/O thread only copies
  // this, never the lifetime itself, which the game thread ends.
  const std::weak_ptr<const void> linkWatch = lifetime.watch();
  bool closedReported = true;

  // Shared.
  std::atomic<int64_t> lastDrainMs{steadyMillis()};
  std::atomic<int64_t> backgroundTimeoutMs{60'000};

  // I/O thread.
  std::shared_ptr<WebSocketConnection> connection;
  uint64_t ioGeneration = 0;
  int64_t lastHeardMs = 0;
  std::string pingFrame;

  // Any thread: runs `fn` on the game thread if the link and this connection are still current.
  void toGame(uint64_t gen, std::function<void(Worker&)> fn) {
    queue.post([this, watch = linkWatch, gen, fn = std::move(fn)] {
      if (watch.expired() || gen != generation) return;
      fn(*this);
    });
  }

  void reportClosed(uint64_t gen, protocol::DisconnectCause cause) {
    toGame(gen, [cause](Worker& w) {
      if (w.closedReported) return;
      w.closedReported = true;
      if (w.events.closed) w.events.closed(cause);
    });
  }

  void schedulePing(std::chrono::milliseconds delay, uint64_t gen) {
    timer.expires_after(delay);
    timer.async_wait([this, gen](const boost::system::error_code& ec) {
      if (ec || gen != ioGeneration || !connection) return;
      const int64_t now = steadyMillis();
      if (now - lastHeardMs > options.serverSilenceTimeout.count() ||
          now - lastDrainMs.load() > backgroundTimeoutMs.load()) {
        // Either the server went quiet or the game stopped running frames for too long.
        connection->close();
        connection.reset();
        reportClosed(gen, protocol::DisconnectCause::ClientTimeout);
        return;
      }
      connection->send(std::make_shared<const std::string>(pingFrame));
      // The game thread stamps this when it runs, which tells us frames still happen.
      queue.post([this, watch = linkWatch] {
        if (!watch.expired()) lastDrainMs = steadyMillis();
      });
      schedulePing(options.pingInterval, gen);
    });
  }
};

NetworkLink::NetworkLink(engine::MainThreadQueue& queue, NetworkClientOptions options)
    : worker_(std::make_unique<Worker>(queue, std::move(options))) {}

NetworkLink::~NetworkLink() {
  auto& w = *worker_;
  w.lifetime.end();  // queued game-thread tasks become no-ops
  asio::post(w.io, [&w] {
    w.timer.cancel();
    if (w.connection) w.connection->close();
    w.connection.reset();
    w.work.reset();
  });
  // Give a close frame a moment to leave, then stop regardless.
  if (w.finished.get_future().wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) w.io.stop();
  w.thread.join();
}

void NetworkLink::setUrl(std::string url) { worker_->options.url = std::move(url); }
const std::string& NetworkLink::url() const { return worker_->options.url; }

void NetworkLink::openRaw(Events events, std::string pingFrame) {
  auto& w = *worker_;
  const uint64_t gen = ++w.generation;
  w.events = std::move(events);
  w.closedReported = false;
  w.lastDrainMs = steadyMillis();
  const auto url = parseWebSocketUrl(w.options.url);
  if (!url) {
    w.reportClosed(gen, protocol::DisconnectCause::ConnectionFailed);
    return;
  }
  asio::post(w.io, [&w, gen, url = *url, pingFrame = std::move(pingFrame)]() mutable {
    if (w.connection) w.connection->close();
    w.ioGeneration = gen;
    w.pingFrame = std::move(pingFrame);
    w.timer.cancel();
    WebSocketCallbacks callbacks;
    callbacks.opened = [&w, gen] {
      w.lastHeardMs = steadyMillis();
      std::uniform_int_distribution<int64_t> spread(0, std::max<int64_t>(1, w.options.pingInterval.count()));
      w.schedulePing(std::chrono::milliseconds(spread(w.random)), gen);
      w.toGame(gen, [](Worker& g) {
        if (g.events.opened) g.events.opened();
      });
    };
    callbacks.received = [&w, gen](std::string frame) {
      if (gen == w.ioGeneration) w.lastHeardMs = steadyMillis();
      w.toGame(gen, [frame = std::move(frame)](Worker& g) {
        if (g.events.received && !g.closedReported) g.events.received(frame);
      });
    };
    callbacks.closed = [&w, gen](bool wasOpen, std::string) {
      if (gen == w.ioGeneration) {
        w.connection.reset();
        w.timer.cancel();
      }
      w.reportClosed(gen,
                     wasOpen ? protocol::DisconnectCause::ConnectionLost : protocol::DisconnectCause::ConnectionFailed);
    };
    w.connection = WebSocketConnection::open(w.io, url, w.options.caFile, std::move(callbacks));
  });
}

void NetworkLink::send(std::string frame) {
  auto& w = *worker_;
  const uint64_t gen = w.generation;
  asio::post(w.io, [&w, gen, frame = std::make_shared<const std::string>(std::move(frame))] {
    if (gen == w.ioGeneration && w.connection) w.connection->send(frame);
  });
}

void NetworkLink::close(protocol::DisconnectCause cause) {
  auto& w = *worker_;
  const uint64_t gen = w.generation;
  asio::post(w.io, [&w, gen] {
    if (gen != w.ioGeneration || !w.connection) return;
    w.timer.cancel();
    w.connection->close();
    w.connection.reset();
  });
  w.reportClosed(gen, cause);
}

void NetworkLink::setBackgroundTimeout(std::chrono::milliseconds timeout) {
  worker_->backgroundTimeoutMs = timeout.count();
}

}  // namespace ludo::platform
