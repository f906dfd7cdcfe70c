// What one ludo-server node counts for its operators, rendered as Prometheus
// text (served on the loopback-only address of `--admin`). A process is one
// node, so there is one set per process: the store and the workers count
// into serverMetrics() with relaxed atomics; each network thread counts its
// relays into its own ThreadCounters (no cache line shared between threads
// on the relay path), which the page sums when it is read. Standard library only.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ludo::server {

// Durations in fixed buckets (seconds, 0.25 ms to 2.5 s).
class LatencyHistogram {
 public:
  static constexpr std::array<double, 13> kBounds = {0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,    0.1,    0.25,  0.5,    1.0,   2.5};

  // `times` observations of the same duration (frames written together).
  void observe(std::chrono::nanoseconds duration, uint64_t times = 1);
  void render(std::string& out, std::string_view name, std::string_view help) const;
  // Adds these observations to `sum` (the page sums the network threads' histograms).
  void addTo(LatencyHistogram& sum) const;

 private:
  std::array<std::atomic<uint64_t>, kBounds.size() + 1> buckets_{};  // per bucket, not cumulative; last is +Inf
  std::atomic<uint64_t> count_{0};
  std::atomic<uint64_t> sumNanos_{0};
};

// HTTP answers by endpoint and status. The endpoint is the request path in
// lower case, so a peer could invent endless ones: past kMaxEndpoints the
// rest count as "other", and unmatched paths (404) as "unknown".
class HttpRequestCounts {
 public:
  static constexpr size_t kMaxEndpoints = 256;
  void count(std::string_view path, int status);
  void render(std::string& out) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> counts_;
  std::set<std::string> endpoints_;
};

// What one network thread counts; only that thread writes, the page reads.
struct alignas(64) ThreadCounters {
  std::atomic<int64_t> queuedBytes{0};       // in its WebSocket write queues
  std::atomic<uint64_t> relayedMessages{0};  // frames queued to its WebSocket peers
  std::atomic<uint64_t> relayedBytes{0};
  std::atomic<uint64_t> webSocketWrites{0};   // WebSocket messages written (each one write call)
  std::atomic<uint64_t> receiversDropped{0};  // lagging receivers dropped over a queue cap
  LatencyHistogram relayLatency;              // frame queued -> its write done
};

struct ServerMetrics {
  // Gauges
  std::atomic<int64_t> openConnections{0};       // accepted TCP connections, HTTP and WebSocket
  std::atomic<int64_t> webSocketConnections{0};  // of those, upgraded to WebSocket
  std::atomic<int64_t> rooms{0};                 // set when the page is read
  std::atomic<int64_t> lobbyMembers{0};          // set when the page is read
  std::atomic<int64_t> workerQueueDepth{0};      // HTTP jobs waiting for a worker thread
  // Counters
  std::atomic<uint64_t> connectionsRefused{0};  // over a connection cap (503)
  std::atomic<uint64_t> rateLimitRefusals{0};   // HTTP 429 answers
  LatencyHistogram storeCommit;                 // one store commit (a group of writes), sync included
  HttpRequestCounts httpRequests;

  // A network thread's own counters, kept for the life of the process (a
  // counter never goes back, even after its server stopped).
  ThreadCounters& addThread();

  std::string render() const;

 private:
  mutable std::mutex threadsMutex_;  // taken when a thread starts and when the page is read
  std::deque<ThreadCounters> threads_;
};

ServerMetrics& serverMetrics();

}  // namespace ludo::server
