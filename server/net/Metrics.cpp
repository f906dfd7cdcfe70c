/*
 * Turns the node's counters into the Prometheus text of the admin page. Network threads count into
 * blocks handed out by addThread(), other code into shared atomics, the store histogram and the
 * HTTP table. ServerMetrics::render() sums the blocks into locals, then appends one metric after
 * another to a string. Values are loaded one by one while counting goes on, so a page is close to,
 * but not exactly, a single moment.
 */
#include "server/net/Metrics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace ludo::server {

namespace {

// The text format wants HELP and TYPE once per metric name, ahead of its samples, so labelled
// metrics call this once and then write their own lines. `help` goes in unescaped and must hold no
// line break.
void header(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

template <class T>
void sample(std::string& out, std::string_view name, std::string_view type, std::string_view help, T value) {
  header(out, name, type, help);
  out.append(name).append(" ").append(std::to_string(value)).append("\n");
}

// %g drops trailing zeros, so the bounds read 0.00025, 1 and 2.5, where std::to_string would give
// 1.000000.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Label values keep to path characters, so nothing a peer sends can break a line.
std::string labelSafe(std::string_view path) {
  // One character comes out for each one in: "/Api/Rooms?x" becomes "/api/rooms_x".
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    // std::isalnum and std::tolower are undefined for negative values, which a plain char can
    // hold.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = std::isalnum(c) || c == '/' || c == '_' || c == '-' || c == '.';
    out.push_back(plain ? static_cast<char>(std::tolower(c)) : '_');
  }
  return out;
}

}  // namespace

// Bounds are inclusive: 3 ms passes 0.0025, stops at 0.005 and lands in slot 4, while anything
// above 2.5 s runs on into the last slot. With `times` 4, those 3 ms add 4 to the slot and the
// count, and 12 ms to the sum.
void LatencyHistogram::observe(std::chrono::nanoseconds duration, uint64_t times) {
  const double seconds = std::chrono::duration<double>(duration).count();
  size_t bucket = 0;
  while (bucket < kBounds.size() && seconds > kBounds[bucket]) ++bucket;
  buckets_[bucket].fetch_add(times, std::memory_order_relaxed);
  count_.fetch_add(times, std::memory_order_relaxed);
  // A negative duration would wrap to a huge unsigned number, so it adds zero here, though it
  // still counts in the first bucket.
  sumNanos_.fetch_add(static_cast<uint64_t>(std::max<int64_t>(0, duration.count())) * times, std::memory_order_relaxed);
}

void LatencyHistogram::addTo(LatencyHistogram& sum) const {
  for (size_t i = 0; i <= kBounds.size(); ++i)
    sum.buckets_[i].fetch_add(buckets_[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
  sum.count_.fetch_add(count_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  sum.sumNanos_.fetch_add(sumNanos_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void LatencyHistogram::render(std::string& out, std::string_view name, std::string_view help) const {
  header(out, name, "histogram", help);
  uint64_t cumulative = 0;
  for (size_t i = 0; i <= kBounds.size(); ++i) {
    // Prometheus expects each bucket to include all smaller ones: stored slots 2, 1, 0 are written
    // as 2, 3, 3.
    cumulative += buckets_[i].load(std::memory_order_relaxed);
    const std::string le = i < kBounds.size() ? number(kBounds[i]) : "+Inf";
    out.append(name).append("_bucket{le=\"").append(le).append("\"} ").append(std::to_string(cumulative)).append("\n");
  }
  // The count is the +Inf bucket, so the two always agree even while others count.
  out.append(name).append("_sum ").append(number(static_cast<double>(sumNanos_.load()) / 1e9)).append("\n");
  out.append(name).append("_count ").append(std::to_string(cumulative)).append("\n");
}

void HttpRequestCounts::count(std::string_view path, int status) {
  std::string endpoint = status == 404 ? std::string("unknown") : labelSafe(path);
  std::lock_guard lock(mutex_);
  // An endpoint seen before the set filled up keeps its own name; later ones fold into "other",
  // which is not inserted. So at most 257 endpoint names reach the page.
  if (!endpoints_.contains(endpoint)) {
    if (endpoints_.size() >= kMaxEndpoints)
      endpoint = "other";
    else
      endpoints_.insert(endpoint);
  }
  ++counts_[{std::move(endpoint), status}];
}

void HttpRequestCounts::render(std::string& out) const {
  header(out, "ludo_http_requests_total", "counter", "HTTP requests answered, by endpoint and status");
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : counts_)
    out.append("ludo_http_requests_total{endpoint=\"")
        .append(key.first)
        .append("\",status=\"")
        .append(std::to_string(key.second))
        .append("\"} ")
        .append(std::to_string(value))
        .append("\n");
}

// A deque never moves its elements when it grows at the end, so the returned reference stays valid
// as more threads join. The lock guards the list, not the counters, which their thread updates
// without it.
ThreadCounters& ServerMetrics::addThread() {
  std::lock_guard lock(threadsMutex_);
  return threads_.emplace_back();
}

std::string ServerMetrics::render() const {
  int64_t queuedBytes = 0;
  uint64_t relayedMessages = 0, relayedBytes = 0, webSocketWrites = 0, receiversDropped = 0;
  LatencyHistogram relayLatency;
  {
    // Held for the summing alone, so formatting the page does not keep a starting thread waiting.
    std::lock_guard lock(threadsMutex_);
    for (const auto& t : threads_) {
      queuedBytes += t.queuedBytes.load(std::memory_order_relaxed);
      relayedMessages += t.relayedMessages.load(std::memory_order_relaxed);
      relayedBytes += t.relayedBytes.load(std::memory_order_relaxed);
      webSocketWrites += t.webSocketWrites.load(std::memory_order_relaxed);
      receiversDropped += t.receiversDropped.load(std::memory_order_relaxed);
      t.relayLatency.addTo(relayLatency);
    }
  }
  std::string out;
  sample(out, "ludo_open_connections", "gauge", "Open TCP connections, HTTP and WebSocket", openConnections.load());
  sample(out, "ludo_websocket_connections", "gauge", "Open WebSocket connections (rooms and chat)",
         webSocketConnections.load());
  // This and the lobby gauge are only loaded here, so the caller must store fresh values before
  // render().
  sample(out, "ludo_rooms", "gauge", "Rooms that exist", rooms.load());
  sample(out, "ludo_lobby_members", "gauge", "Connections in a room lobby", lobbyMembers.load());
  sample(out, "ludo_queued_bytes", "gauge", "Bytes waiting in all WebSocket write queues", queuedBytes);
  sample(out, "ludo_worker_queue_depth", "gauge", "HTTP requests waiting for a worker thread", workerQueueDepth.load());
  sample(out, "ludo_connections_refused_total", "counter", "Connections refused over a connection cap (503)",
         connectionsRefused.load());
  sample(out, "ludo_relayed_messages_total", "counter", "Frames queued to WebSocket peers", relayedMessages);
  sample(out, "ludo_relayed_bytes_total", "counter", "Bytes of frames queued to WebSocket peers", relayedBytes);
  sample(out, "ludo_websocket_writes_total", "counter", "WebSocket messages written, each one write of its frames",
         webSocketWrites);
  sample(out, "ludo_receivers_dropped_total", "counter", "Receivers dropped for falling too far behind",
         receiversDropped);
  sample(out, "ludo_rate_limit_refusals_total", "counter", "HTTP requests refused by a rate limit (429)",
         rateLimitRefusals.load());
  relayLatency.render(out, "ludo_relay_latency_seconds", "From a frame queued for a peer to its write done");
  storeCommit.render(out, "ludo_store_commit_seconds", "One store commit of a group of writes, sync included");
  httpRequests.render(out);
  return out;
}

// Built on the first call, which C++ makes thread-safe even when several threads arrive together.
ServerMetrics& serverMetrics() {
  static ServerMetrics metrics;
  return metrics;
}

}  // namespace ludo::server
