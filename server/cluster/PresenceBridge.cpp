/*
 * Sends this node's presence changes out through Redis and brings those of the other nodes in.
 * Outgoing calls may come from several threads and share redis_ and outage_ under mutex_; incoming
 * messages are read by listener_ alone on subscriber_, so its endless wait never holds up a
 * sender. Both directions meet in the payload format of encodePayload and decodePayload.
 */
#include "server/cluster/PresenceBridge.h"

#include <charconv>

#include "protocol/FrameCodec.h"
#include "server/cluster/ClusterKeys.h"

namespace ludo::server {

using namespace protocol;

namespace {

// ARGV: statusKey nodeUsersKey status ttlMs channel payload
constexpr const char* kStatus = R"lua(
if ARGV[3] == '0' then
  redis.call('DEL', ARGV[1])
  redis.call('SREM', ARGV[2], ARGV[1])
else
  redis.call('SET', ARGV[1], ARGV[3], 'PX', ARGV[4])
  redis.call('SADD', ARGV[2], ARGV[1])
end
redis.call('PUBLISH', ARGV[5], ARGV[6])
return 1
)lua";

// Payloads have no separator after the id: decodePayload cuts at this length, so node ids must be
// exactly this long.
constexpr size_t kNodeIdLength = 16;

}  // namespace

// listener_ is declared last, so the members listen() uses are built before its thread starts.
PresenceBridge::PresenceBridge(ClusterNode node, std::function<void(RemotePresence)> deliver)
    : node_(std::move(node)),
      deliver_(std::move(deliver)),
      redis_(node_.redis),
      outage_("cluster presence", "only this node's users are seen"),
      subscriber_(node_.redis, std::chrono::milliseconds(0)),
      listener_([this] { listen(); }) {}

PresenceBridge::~PresenceBridge() {
  // Set before the first interrupt, so a woken listener leaves its loop instead of subscribing
  // again.
  stopping_ = true;
  // The reader may be between its check of the flag and its wait: wake it until it is out.
  while (!stopped_) {
    subscriber_.interrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  listener_.join();
}

std::string PresenceBridge::encodePayload(const std::string& node, const ChatReply& message) {
  return node + encodeFrame(message);
}

std::optional<RemotePresence> PresenceBridge::decodePayload(std::string_view payload, const std::string& ownNode) {
  // Redis delivers a publication to the sender's own subscription too; without this test the node
  // would handle its own messages twice. A payload of 16 bytes or fewer has no frame behind the
  // id.
  if (payload.size() <= kNodeIdLength || payload.substr(0, kNodeIdLength) == ownNode) return std::nullopt;
  auto decoded = decodeChatReply(payload.substr(kNodeIdLength));
  if (decoded.status != DecodeStatus::Ok) return std::nullopt;
  if (auto* status = std::get_if<StatusUpdate>(&*decoded.message)) return RemotePresence{std::move(*status)};
  if (auto* message = std::get_if<PrivateMessage>(&*decoded.message)) return RemotePresence{std::move(*message)};
  return std::nullopt;
}

// Status 0 deletes the key and takes it out of the node's set. The script writes before it
// publishes, so a node that reads the key on receiving the message finds the new status.
void PresenceBridge::statusChanged(const std::string& userKey, int32_t status) {
  std::lock_guard lock(mutex_);
  const auto reply =
      redis_.script(kStatus, {cluster::statusKey(userKey), cluster::nodeUsersKey(node_.id), std::to_string(status),
                              std::to_string(node_.keyLifetime.count()), cluster::kPresenceChannel,
                              encodePayload(node_.id, ChatReply{StatusUpdate{userKey, status}})});
  outage_.note(reply);
}

std::map<std::string, int32_t> PresenceBridge::statusesOf(const std::vector<std::string>& userKeys) {
  std::vector<std::string> call{"MGET"};
  for (const auto& key : userKeys) call.push_back(cluster::statusKey(key));
  RedisReply reply;
  {
    std::lock_guard lock(mutex_);
    reply = redis_.command(call);
    outage_.note(reply);
  }
  std::map<std::string, int32_t> statuses;
  // MGET answers one element per key in the order asked, which lets the index pair them. A failed
  // call gives an empty map, the same as when nobody has a status.
  if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != userKeys.size()) return statuses;
  for (size_t i = 0; i < userKeys.size(); ++i) {
    const auto& text = reply.elements[i].text;
    int32_t status = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
    // A missing key comes back as nil with empty text, which does not parse, so that user is left
    // out.
    if (error == std::errc() && end == text.data() + text.size() && status != 0) statuses[userKeys[i]] = status;
  }
  return statuses;
}

// PUBLISH stores nothing: a node that is not subscribed at this moment misses the message.
void PresenceBridge::sendPrivateMessage(const std::string& targetKey, const PrivateMessage& message) {
  std::lock_guard lock(mutex_);
  const auto reply =
      redis_.command({"PUBLISH", cluster::kPresenceChannel,
                      encodePayload(node_.id, ChatReply{PrivateMessage{message.sender, targetKey, message.text}})});
  outage_.note(reply);
}

void PresenceBridge::listen() {
  bool subscribed = false;
  while (!stopping_) {
    if (!subscribed) {
      subscribed = subscriber_.subscribe({cluster::kPresenceChannel});
      if (!subscribed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        continue;
      }
    }
    bool broken = false;
    auto message = subscriber_.nextMessage(broken);
    if (broken) {
      subscribed = false;
      continue;
    }
    if (!message) continue;
    if (auto presence = decodePayload(message->second, node_.id)) deliver_(std::move(*presence));
  }
  // The last step, as the destructor keeps interrupting until it sees this flag and only then
  // joins.
  stopped_ = true;
}

}  // namespace ludo::server
