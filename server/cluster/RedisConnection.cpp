/*
 * Turns hiredis calls into plain RedisReply values and keeps the connection behind them. A command
 * connects if needed, sends, copies the reply and frees the original; a lost connection is dropped
 * and reported as an Error reply, not thrown. Subscribers use the same connection but must call
 * subscribe() again after a break, because nextMessage() never reconnects.
 */
#include "server/cluster/RedisConnection.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <sys/socket.h>

#include <charconv>
#include <cstdio>

namespace ludo::server {

namespace {

// 2500 ms becomes 2 s and 500000 µs.
timeval toTimeval(std::chrono::milliseconds ms) {
  return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>((ms.count() % 1000) * 1000)};
}

// Copies nested arrays by recursion, so nothing points into the hiredis reply once it is freed.
// Text is taken by length and may contain zero bytes.
RedisReply copyOf(const redisReply& r) {
  RedisReply out;
  switch (r.type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r.integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Text;
      out.text.assign(r.str, r.len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::Error;
      out.text.assign(r.str, r.len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      out.elements.reserve(r.elements);
      for (size_t i = 0; i < r.elements; ++i) out.elements.push_back(copyOf(*r.element[i]));
      break;
    default: break;  // nil
  }
  return out;
}

// Gives local failures the same kind as errors sent by Redis, so callers need only test ok().
RedisReply failure(std::string message) {
  RedisReply out;
  out.kind = RedisReply::Kind::Error;
  out.text = std::move(message);
  return out;
}

// EVALSHA names a script by these 40 lowercase hex digits. Each byte gives two, so 10 becomes
// "0a"; the third char of the buffer is the terminator.
std::string sha1Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string hex;
  char byte[3];
  for (unsigned char d : digest) {
    std::snprintf(byte, sizeof byte, "%02x", d);
    hex += byte;
  }
  return hex;
}

}  // namespace

std::optional<RedisAddress> parseRedisUrl(std::string_view url) {
  constexpr std::string_view kScheme = "redis://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  RedisAddress address;
  // The last colon splits off the port, so "[::1]:6380" gives "[::1]" and 6380; the brackets are
  // removed below.
  const auto colon = rest.rfind(':');
  std::string_view host = colon == std::string_view::npos ? rest : rest.substr(0, colon);
  if (colon != std::string_view::npos) {
    const auto digits = rest.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The number is read into a wider type first, so 70000 is refused here instead of wrapping in
    // the cast. The end check refuses "63x".
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535)
      return std::nullopt;
    address.port = static_cast<uint16_t>(port);
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Credentials and database numbers in the URL are not supported: refuse rather than ignore them.
  if (host.empty() || host.find_first_of("@/?#[]") != std::string_view::npos) return std::nullopt;
  address.host = std::string(host);
  return address;
}

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() { drop(); }

void RedisConnection::drop() {
  // Cleared before redisFree closes the descriptor, so a later interrupt() does not use a number
  // the system may have given to another socket.
  socket_ = -1;
  if (context_) redisFree(context_);
  context_ = nullptr;
}

bool RedisConnection::ensureConnected(std::string& error) {
  if (context_) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < retryAfter_) {
    error = "not answering; trying again shortly";
    return false;
  }
  // A time-out of 0 is meant for waiting on replies; connecting still gets a limit of 2 s.
  const auto connectTimeout = timeout_.count() > 0 ? timeout_ : std::chrono::milliseconds(2'000);
  context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, toTimeval(connectTimeout));
  if (!context_ || context_->err) {
    error = context_ ? context_->errstr : "out of memory";
    drop();
    retryAfter_ = now + std::chrono::milliseconds(500);
    return false;
  }
  if (timeout_.count() > 0) redisSetTimeout(context_, toTimeval(timeout_));
  // Until this is set, interrupt() finds -1 and does nothing, so a caller that must wake a reader
  // has to repeat it.
  socket_ = context_->fd;
  return true;
}

RedisReply RedisConnection::command(const std::vector<std::string>& arguments) {
  std::string error;
  if (!ensureConnected(error)) return failure("cannot reach Redis at " + address_.host + ": " + error);
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& a : arguments) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  auto* reply =
      static_cast<redisReply*>(redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  // No reply at all means the connection failed, and hiredis cannot reuse such a context. An error
  // sent by Redis arrives as a normal reply and keeps the connection.
  if (!reply) {
    // Copied first, since drop() frees the context that holds the text.
    std::string why = context_->errstr;
    drop();
    retryAfter_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    return failure("Redis connection lost: " + why);
  }
  RedisReply out = copyOf(*reply);
  freeReplyObject(reply);
  return out;
}

// The "0" declares no keys, so the arguments all arrive in ARGV from index 1.
RedisReply RedisConnection::script(const std::string& body, const std::vector<std::string>& arguments) {
  std::vector<std::string> call{"EVALSHA", sha1Hex(body), "0"};
  call.insert(call.end(), arguments.begin(), arguments.end());
  auto reply = command(call);
  // NOSCRIPT means nothing has run yet, so sending the call again cannot apply it twice. EVAL also
  // caches the body, so the next EVALSHA finds it, until a Redis restart empties the cache.
  if (reply.kind == RedisReply::Kind::Error && reply.text.rfind("NOSCRIPT", 0) == 0) {
    call[0] = "EVAL";
    call[1] = body;
    reply = command(call);
  }
  return reply;
}

bool RedisConnection::subscribe(const std::vector<std::string>& channels) {
  std::vector<std::string> call{"SUBSCRIBE"};
  call.insert(call.end(), channels.begin(), channels.end());
  // SUBSCRIBE answers once per channel: the first comes back here, nextMessage skips the rest.
  return command(call).kind == RedisReply::Kind::Array;
}

std::optional<std::pair<std::string, std::string>> RedisConnection::nextMessage(bool& broken) {
  broken = false;
  void* raw = nullptr;
  // A missing context is reported as broken instead of being reconnected: a new connection would
  // have no subscription and would wait for messages that never come.
  if (!context_ || redisGetReply(context_, &raw) != REDIS_OK || !raw) {
    broken = true;
    drop();
    return std::nullopt;
  }
  auto* reply = static_cast<redisReply*>(raw);
  RedisReply message = copyOf(*reply);
  freeReplyObject(reply);
  // Subscription confirmations and anything else that is not a message are skipped.
  if (message.kind != RedisReply::Kind::Array || message.elements.size() != 3 || message.elements[0].text != "message")
    return std::nullopt;
  return std::make_pair(std::move(message.elements[1].text), std::move(message.elements[2].text));
}

// Shuts the socket down without closing it: the waiting read ends with an error, and the reading
// thread itself frees the context in drop().
void RedisConnection::interrupt() {
  if (const int fd = socket_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

}  // namespace ludo::server
