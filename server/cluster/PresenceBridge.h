// Chat presence across the nodes of a cluster over Redis: a user's status is
// kept in a key (alive while this node's heartbeat renews it) and published
// on one channel; private messages to users connected elsewhere go over the
// same channel. A thread reads the channel and hands each message from
// another node to `deliver` (which runs it on the chat core's thread).
// Depends on PresenceRelay.h, RedisConnection.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "server/chat/PresenceRelay.h"
#include "server/cluster/ClusterNode.h"
#include "server/cluster/OutageLog.h"
#include "server/cluster/RedisConnection.h"

namespace ludo::server {

class PresenceBridge final : public PresenceRelay {
 public:
  PresenceBridge(ClusterNode node, std::function<void(RemotePresence)> deliver);
  ~PresenceBridge() override;  // stops the reading thread

  void statusChanged(const std::string& userKey, int32_t status) override;
  std::map<std::string, int32_t> statusesOf(const std::vector<std::string>& userKeys) override;
  void sendPrivateMessage(const std::string& targetKey, const protocol::PrivateMessage& message) override;

  // A channel payload: the sending node's id, then one chat frame. Nothing
  // for this node's own messages and for anything that does not read as one.
  static std::optional<RemotePresence> decodePayload(std::string_view payload, const std::string& ownNode);
  static std::string encodePayload(const std::string& node, const protocol::ChatReply& message);

 private:
  void listen();

  ClusterNode node_;
  std::function<void(RemotePresence)> deliver_;
  std::mutex mutex_;
  RedisConnection redis_;
  OutageLog outage_;  // of redis_
  RedisConnection subscriber_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> stopped_{false};
  std::thread listener_;
};

}  // namespace ludo::server
