// One blocking connection to a Redis server (hiredis), with the replies
// copied into plain values. It reconnects on the next command after a
// failure, so a Redis restart costs the callers one failed command each.
// Not thread-safe: each thread or owner keeps its own. Depends on hiredis.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace ludo::server {

// Where the cluster's Redis listens: "redis://HOST:PORT" (port 6379 when left out).
struct RedisAddress {
  std::string host;
  uint16_t port = 6379;
};
std::optional<RedisAddress> parseRedisUrl(std::string_view url);

struct RedisReply {
  enum class Kind { Nil, Integer, Text, Array, Error };
  Kind kind = Kind::Nil;
  int64_t integer = 0;
  std::string text;  // Text, Error (and status replies such as "OK")
  std::vector<RedisReply> elements;

  bool ok() const { return kind != Kind::Error; }
  bool isNil() const { return kind == Kind::Nil; }
};

class RedisConnection {
 public:
  // `timeout` bounds connecting and each reply; 0 waits for replies without end (subscribers).
  explicit RedisConnection(RedisAddress address, std::chrono::milliseconds timeout = std::chrono::milliseconds(2'000));
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // Sends one command (binary-safe arguments) and waits for its reply. A
  // broken connection or time-out gives an Error reply and reconnects next time.
  RedisReply command(const std::vector<std::string>& arguments);
  // Runs a Lua script with no declared keys: EVALSHA, loading it on first use.
  RedisReply script(const std::string& body, const std::vector<std::string>& arguments);

  // [Pub/sub] After subscribe() the connection only reads pushed messages.
  bool subscribe(const std::vector<std::string>& channels);
  // The next pushed message's channel and payload; nothing on a time-out or
  // a broken connection (then `broken` is set).
  std::optional<std::pair<std::string, std::string>> nextMessage(bool& broken);
  // Any thread: makes a nextMessage() that waits return with `broken` set.
  void interrupt();

 private:
  bool ensureConnected(std::string& error);
  void drop();

  RedisAddress address_;
  std::chrono::milliseconds timeout_;
  // After a failed connect, commands fail at once for a moment: a Redis that
  // does not answer must not hold up every call for the whole time-out.
  std::chrono::steady_clock::time_point retryAfter_{};
  redisContext* context_ = nullptr;
  std::atomic<int> socket_{-1};
};

}  // namespace ludo::server
