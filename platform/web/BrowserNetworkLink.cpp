// NetworkLink in the browser: the room or chat connection is the page's own
// WebSocket (binary messages carrying the same frames as on the desktop), its
// keep-alive a browser timer. Everything runs on the page's one thread; events
// still reach the owner through the device's MainThreadQueue, inside a frame.
// Built instead of NetworkLink.cpp and WebSocketConnection.cpp for the web.
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <chrono>
#include <memory>
#include <random>

#include "platform/rooms/NetworkLink.h"

namespace ludo::platform {

namespace {
int64_t steadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// Holds the link's state and the browser callbacks. Callbacks receive a Socket, reach the worker
// through it, and post events to the game queue tagged with the generation of the openRaw call
// that made the socket.
struct NetworkLink::Worker {
  // One browser socket. It stays alive until the browser says it closed, even
  // when the link has moved on, because its callbacks still name it.
  struct Socket {
    Worker* worker = nullptr;  // null once the link let go of it
    uint64_t generation = 0;
    EMSCRIPTEN_WEBSOCKET_T handle = 0;
    // Set on open and not cleared afterwards, so onClose can tell a lost connection from one that
    // never opened.
    bool open = false;
    int64_t lastHeardMs = 0;
    long timer = 0;
  };

  Worker(engine::MainThreadQueue& q, NetworkClientOptions o)
      : queue(q), options(std::move(o)), random(std::random_device{}()) {}

  engine::MainThreadQueue& queue;
  NetworkClientOptions options;
  std::mt19937_64 random;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  Events events;
  uint64_t generation = 0;
  // True while there is no connection whose end is still to be reported, so close() before the
  // first openRaw reports nothing.
  bool closedReported = true;
  std::string pingFrame;
  // When the game last ran a task posted by a ping; it stops advancing while the queue is not
  // drained.
  int64_t lastDrainMs = steadyMillis();
  int64_t backgroundTimeoutMs = 60'000;
  Socket* socket = nullptr;

  void toGame(uint64_t gen, std::function<void(Worker&)> fn) {
    queue.post([this, watch = std::weak_ptr<bool>(alive), gen, fn = std::move(fn)] {
      // The watch is tested first because `this` may already be destroyed. A generation mismatch
      // means openRaw has run again since, so the event belongs to an abandoned connection.
      if (watch.expired() || gen != generation) return;
      fn(*this);
    });
  }

  void reportClosed(uint64_t gen, protocol::DisconnectCause cause) {
    toGame(gen, [cause](Worker& w) {
      // The first cause to arrive wins; later reports for the same generation are ignored.
      if (w.closedReported) return;
      w.closedReported = true;
      if (w.events.closed) w.events.closed(cause);
    });
  }

  // Lets go of the current socket: closes it; its remaining callbacks see no worker.
  void dropSocket() {
    if (!socket) return;
    if (socket->timer) emscripten_clear_timeout(socket->timer);
    socket->timer = 0;
    // Clearing the worker makes the late onClose report nothing and only free the Socket. Deleting
    // the Socket here would leave the browser's callbacks with a dangling pointer.
    socket->worker = nullptr;
    emscripten_websocket_close(socket->handle, 1000, "");
    socket = nullptr;
  }

  static void finishSocket(Socket* s) {
    if (s->timer) emscripten_clear_timeout(s->timer);
    emscripten_websocket_delete(s->handle);
    delete s;
  }

  void schedulePing(Socket* s, int64_t delayMs) {
    s->timer = static_cast<long>(emscripten_set_timeout(&Worker::onPingTimer, double(delayMs), s));
  }

  static void onPingTimer(void* user) {
    auto* s = static_cast<Socket*>(user);
    // This timer has fired, so its id must not be cleared again by dropSocket or finishSocket.
    s->timer = 0;
    Worker* w = s->worker;
    if (!w || !s->open) return;
    const int64_t now = steadyMillis();
    // Both limits are checked only when a ping is due, so a timeout is noticed up to one ping
    // interval late. With the initial background limit of 60000 ms, a last drain 60000 ms ago
    // still pings and 60001 ms ago closes.
    if (now - s->lastHeardMs > w->options.serverSilenceTimeout.count() ||
        now - w->lastDrainMs > w->backgroundTimeoutMs) {
      // Read before dropSocket, and passed on so that the report is discarded if a new openRaw
      // comes first.
      const uint64_t gen = s->generation;
      w->dropSocket();
      w->reportClosed(gen, protocol::DisconnectCause::ClientTimeout);
      return;
    }
    emscripten_websocket_send_binary(s->handle, const_cast<char*>(w->pingFrame.data()), w->pingFrame.size());
    // Posted directly rather than through toGame: a drain proves the game is running whichever
    // connection is current. The weak pointer covers a link destroyed before the task runs.
    w->queue.post([w, watch = std::weak_ptr<bool>(w->alive)] {
      if (!watch.expired()) w->lastDrainMs = steadyMillis();
    });
    w->schedulePing(s, w->options.pingInterval.count());
  }

  static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    auto* s = static_cast<Socket*>(user);
    Worker* w = s->worker;
    if (!w) return EM_TRUE;
    s->open = true;
    s->lastHeardMs = steadyMillis();
    // The first ping falls at a random point within one interval, so clients that connect together
    // do not ping in step. The lower bound of 1 keeps the range valid for a zero or negative
    // interval.
    std::uniform_int_distribution<int64_t> spread(0, std::max<int64_t>(1, w->options.pingInterval.count()));
    w->schedulePing(s, spread(w->random));
    w->toGame(s->generation, [](Worker& g) {
      if (g.events.opened) g.events.opened();
    });
    return EM_TRUE;
  }

  static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
    auto* s = static_cast<Socket*>(user);
    Worker* w = s->worker;
    if (!w) return EM_TRUE;
    s->lastHeardMs = steadyMillis();
    // Copied because the event's data is not guaranteed to outlive this callback, while the task
    // runs later.
    std::string frame(reinterpret_cast<const char*>(e->data), e->numBytes);
    w->toGame(s->generation, [frame = std::move(frame)](Worker& g) {
      // Frames queued before the close report are still delivered; once the report has run, the
      // rest are discarded.
      if (g.events.received && !g.closedReported) g.events.received(frame);
    });
    return EM_TRUE;
  }

  static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
    auto* s = static_cast<Socket*>(user);
    if (Worker* w = s->worker) {
      // A socket that still has its worker is the current one. The link must forget it before
      // finishSocket frees it, or send() and dropSocket() would use freed memory.
      w->socket = nullptr;
      w->reportClosed(s->generation, s->open ? protocol::DisconnectCause::ConnectionLost
                                             : protocol::DisconnectCause::ConnectionFailed);
    }
    finishSocket(s);
    return EM_TRUE;
  }
};

NetworkLink::NetworkLink(engine::MainThreadQueue& queue, NetworkClientOptions options)
    : worker_(std::make_unique<Worker>(queue, std::move(options))) {}

NetworkLink::~NetworkLink() {
  // Expires every watch, so tasks still in the queue return without touching the destroyed worker.
  worker_->alive.reset();
  worker_->dropSocket();
}

void NetworkLink::setUrl(std::string url) { worker_->options.url = std::move(url); }
const std::string& NetworkLink::url() const { return worker_->options.url; }

void NetworkLink::openRaw(Events events, std::string pingFrame) {
  auto& w = *worker_;
  // Raising the generation first silences events already queued for the previous connection,
  // including its close report.
  const uint64_t gen = ++w.generation;
  w.events = std::move(events);
  w.closedReported = false;
  w.lastDrainMs = steadyMillis();
  w.pingFrame = std::move(pingFrame);
  w.dropSocket();
  const std::string& url = w.options.url;
  if (url.rfind("ws://", 0) != 0 && url.rfind("wss://", 0) != 0) {
    // Even an immediate failure goes through the queue, so the owner never gets `closed` from
    // inside its own openRaw call.
    w.reportClosed(gen, protocol::DisconnectCause::ConnectionFailed);
    return;
  }
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url.c_str();
  const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
  if (handle <= 0) {
    w.reportClosed(gen, protocol::DisconnectCause::ConnectionFailed);
    return;
  }
  auto* s = new Worker::Socket{&w, gen, handle};
  w.socket = s;
  // Registering after creation misses no event, because the browser delivers them only once
  // control returns to its event loop.
  emscripten_websocket_set_onopen_callback(handle, s, &Worker::onOpen);
  emscripten_websocket_set_onmessage_callback(handle, s, &Worker::onMessage);
  emscripten_websocket_set_onclose_callback(handle, s, &Worker::onClose);
}

void NetworkLink::send(std::string frame) {
  auto& w = *worker_;
  // Frames sent before the socket opens are dropped, not queued.
  if (!w.socket || !w.socket->open) return;
  emscripten_websocket_send_binary(w.socket->handle, frame.data(), frame.size());
}

void NetworkLink::close(protocol::DisconnectCause cause) {
  auto& w = *worker_;
  w.dropSocket();
  // The socket was let go just before, so its own close event cannot add a second cause. A
  // repeated close() is absorbed by closedReported.
  w.reportClosed(w.generation, cause);
}

void NetworkLink::setBackgroundTimeout(std::chrono::milliseconds timeout) {
  // Takes effect at the next ping check, also for a connection that is already open.
  worker_->backgroundTimeoutMs = timeout.count();
}

}  // namespace ludo::platform
