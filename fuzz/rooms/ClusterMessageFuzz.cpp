// Fuzzes what a node reads from the other nodes of its cluster through Redis
// (presence channel payloads) and the --cluster address it is started with.
// A payload that decodes must encode back to one that decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/cluster/PresenceBridge.h"
#include "server/cluster/RedisConnection.h"

namespace {

std::string encoded(const ludo::server::RemotePresence& news) {
  const auto reply = std::visit([](const auto& m) { return ludo::protocol::ChatReply{m}; }, news);
  return ludo::server::PresenceBridge::encodePayload("0123456789abcdef", reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ludo::server::PresenceBridge;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto address = ludo::server::parseRedisUrl(bytes); address && (address->host.empty() || address->port == 0))
    std::abort();
  const auto first = PresenceBridge::decodePayload(bytes, "ffffffffffffffff");
  if (!first) return 0;
  const std::string again = encoded(*first);
  const auto second = PresenceBridge::decodePayload(again, "ffffffffffffffff");
  if (!second || encoded(*second) != again) std::abort();
  return 0;
}
