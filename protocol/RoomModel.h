// Plain data of the realtime room service as both sides see it: room options,
// lobby entries, players, a room snapshot, receivers, failure codes and
// disconnect causes. Used by the room core, the wire frames and RoomClient.
// Depends on protocol/Value.h only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Value.h"

namespace ludo::protocol {

// Who gets a raised event. Others is the default: everyone in the room but the sender.
enum class Receivers : uint8_t { Others = 0, All = 1, MasterClient = 2 };

// Options given when a room is created.
struct RoomOptions {
  uint32_t maxPlayers = 0;      // 0 = no limit
  uint32_t playerTtlMs = 0;     // how long a dropped player stays inactive before removal
  uint32_t emptyRoomTtlMs = 0;  // how long a room without active players survives
  bool visible = true;          // listed in the lobby and found by random join
  bool open = true;             // accepts joins
  Properties customProperties;
  std::vector<std::string> lobbyProperties;  // names of custom properties the lobby lists
};

// One room as the lobby lists it.
struct RoomInfo {
  std::string name;
  uint32_t playerCount = 0;  // every player holding a place, inactive ones included
  uint32_t maxPlayers = 0;
  bool open = true;
  Properties properties;  // only the lobby-listed ones
};

struct PlayerInfo {
  int32_t actorNumber = 0;  // 1, 2, ... in join order; never reused within a room
  std::string userId;       // the authenticated user id
  std::string nickname;
  bool active = true;  // false while dropped and waiting for a rejoin
  Properties properties;
};

// Everything a member knows about its room.
struct RoomSnapshot {
  std::string name;
  RoomOptions options;              // current max players, flags, properties, ttl
  std::vector<PlayerInfo> players;  // in actor order
  int32_t masterActor = 0;          // 0 while no player is active
  int32_t localActor = 0;           // the receiving member's own actor number

  const PlayerInfo* player(int32_t actor) const {
    for (const auto& p : players)
      if (p.actorNumber == actor) return &p;
    return nullptr;
  }
  PlayerInfo* player(int32_t actor) {
    for (auto& p : players)
      if (p.actorNumber == actor) return &p;
    return nullptr;
  }
  uint32_t playerCount() const { return static_cast<uint32_t>(players.size()); }
};

// Why an operation failed. Numbers are part of the wire format.
enum class ErrorCode : uint16_t {
  None = 0,
  InvalidOperation = 1,  // not allowed in the connection's current state (e.g. event outside a room)
  InvalidArguments = 2,  // a field out of range or too long
  RoomNameTaken = 10,
  RoomNotFound = 11,
  RoomFull = 12,
  RoomClosed = 13,
  NoMatchingRoom = 14,   // random join found nothing
  AlreadyInRoom = 15,    // this user already plays in that room
  UserNotInactive = 16,  // a rejoin without an inactive place for this user
  NotAuthenticated = 20,
  UnknownOperation = 21,
};

// Why a connection ended, as reported to the client.
enum class DisconnectCause : uint8_t {
  None = 0,
  DisconnectByClient = 1,     // the client asked for it
  InvalidAuthentication = 2,  // token missing, altered, for another user, or malformed
  AuthenticationExpired = 3,  // the token was genuine but has expired
  ServerTimeout = 4,          // the server heard nothing for too long
  ClientTimeout = 5,          // the client heard nothing for too long, or was left in the background
  ProtocolError = 6,          // a frame that does not decode, or an oversized message
  ConnectionFailed = 7,       // the transport could not be opened
  ConnectionLost = 8,         // the transport dropped
  ServerShutdown = 9,
  ReplacedByNewLogin = 10,  // chat: the same user connected again elsewhere
};

const char* toString(ErrorCode code);
const char* toString(DisconnectCause cause);

}  // namespace ludo::protocol
