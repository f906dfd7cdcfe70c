// The names of everything the nodes of a cluster keep in Redis, in one place.
// Namespaces (application id and version) and room names are free text, so
// they go into keys behind a length prefix: no two pairs give the same key.
// Standard library only.
#pragma once

#include <string>

namespace ludo::server::cluster {

inline std::string scoped(const std::string& partition) {
  return std::to_string(partition.size()) + ":" + partition + ":";
}
// Hash of one room: node, addr, order, players, max, open, visible, info, p:<property>.
inline std::string roomPrefix(const std::string& partition) { return "ludo:room:" + scoped(partition); }
inline std::string roomKey(const std::string& partition, const std::string& name) {
  return roomPrefix(partition) + name;
}
// Sorted sets of room names by creation order: every visible room, and those with a free place.
inline std::string lobbyKey(const std::string& partition) { return "ludo:lobby:" + scoped(partition); }
inline std::string openKey(const std::string& partition) { return "ludo:open:" + scoped(partition); }
// Users holding a claimed place in a room, scored by when the claim lapses (Unix ms).
inline std::string claimsPrefix(const std::string& partition) { return "ludo:claims:" + scoped(partition); }
inline std::string claimsKey(const std::string& partition, const std::string& name) {
  return claimsPrefix(partition) + name;
}
inline constexpr const char* kRoomOrderKey = "ludo:roomorder";

// One node: its address, and the sets of keys it keeps alive with its heartbeat.
inline std::string nodeKey(const std::string& node) { return "ludo:node:" + node; }
inline std::string nodeRoomsKey(const std::string& node) { return "ludo:noderooms:" + node; }
inline std::string nodeUsersKey(const std::string& node) { return "ludo:nodeusers:" + node; }

// A chat user's status ("partition|user" key): its node keeps it alive while the user is connected.
inline std::string statusKey(const std::string& userKey) { return "ludo:status:" + userKey; }
inline constexpr const char* kPresenceChannel = "ludo:presence";

// Shared request counters of the REST rate limits.
inline std::string rateKey(const std::string& key) { return "ludo:rate:" + key; }

}  // namespace ludo::server::cluster
