// The messages of the realtime room service: requests a client sends and
// replies/notifications the service sends. Each struct carries its wire tag;
// FrameCodec turns them into msgpack frames and back. Depends on RoomModel.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/RoomModel.h"
#include "protocol/Value.h"

namespace ludo::protocol {

// [Client to service]

// First message on every connection; nothing else is accepted before it succeeds.
struct Authenticate {
  static constexpr uint8_t kTag = 1;
  std::string appId;
  std::string appVersion;
  std::string userId;
  std::vector<std::pair<std::string, std::string>> authParameters;  // "username", "Token"
  std::string nickname;
};
struct JoinLobby {
  static constexpr uint8_t kTag = 2;
};
struct LeaveLobby {
  static constexpr uint8_t kTag = 3;
};
struct CreateRoom {
  static constexpr uint8_t kTag = 4;
  std::string name;  // empty: the service picks a unique one
  RoomOptions options;
};
enum class JoinMode : uint8_t { Join = 0, Rejoin = 1 };
struct JoinRoom {
  static constexpr uint8_t kTag = 5;
  std::string name;
  JoinMode mode = JoinMode::Join;
  // Set on a rejoin that resumes: the room's number of the last event this
  // client received there. The service then sends the later ones this player
  // missed (as far as it still keeps them) right after RoomJoined.
  std::optional<uint64_t> lastEventSeq;
};
struct JoinRandomRoom {
  static constexpr uint8_t kTag = 6;
  Properties expected;
  uint32_t maxPlayers = 0;  // 0 = any
};
struct LeaveRoom {
  static constexpr uint8_t kTag = 7;
};
struct RaiseEvent {
  static constexpr uint8_t kTag = 8;
  uint8_t code = 0;
  Value content;
  Receivers receivers = Receivers::Others;
  // The sender's own count of events raised in this room (from 1); an event
  // sent again after a rejoin keeps its number, and the service relays each
  // number once. 0: not counted, always relayed.
  uint32_t seq = 0;
};
struct SetRoomProperties {
  static constexpr uint8_t kTag = 9;
  Properties changes;
  std::optional<bool> visible;
  std::optional<bool> open;
};
struct SetPlayerProperties {
  static constexpr uint8_t kTag = 10;
  Properties changes;
};
struct SetNickname {
  static constexpr uint8_t kTag = 11;
  std::string nickname;
};
// Keep-alive; answered with Pong.
struct Ping {
  static constexpr uint8_t kTag = 12;
  uint64_t clientTimeMs = 0;
};

using RoomRequest = std::variant<Authenticate, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandomRoom, LeaveRoom,
                                 RaiseEvent, SetRoomProperties, SetPlayerProperties, SetNickname, Ping>;

// [Service to client]

struct Authenticated {
  static constexpr uint8_t kTag = 101;
  std::string userId;
};
// The last message before the service closes the connection.
struct Disconnect {
  static constexpr uint8_t kTag = 102;
  DisconnectCause cause = DisconnectCause::None;
  std::string message;
};
struct LobbyJoined {
  static constexpr uint8_t kTag = 103;
};
struct LobbyLeft {
  static constexpr uint8_t kTag = 104;
};
struct RoomList {
  static constexpr uint8_t kTag = 105;
  std::vector<RoomInfo> rooms;
};
struct RoomCreated {
  static constexpr uint8_t kTag = 106;
  std::string name;
};
struct RoomJoined {
  static constexpr uint8_t kTag = 107;
  RoomSnapshot room;
  uint64_t lastEventSeq = 0;   // the room's last event number when this join was answered
  uint32_t lastRaisedSeq = 0;  // the highest RaiseEvent::seq of this player the room relayed
};
// Which request an OperationFailed answers.
enum class Operation : uint8_t {
  Other = 0,
  Authenticate = 1,
  JoinLobby = 2,
  LeaveLobby = 3,
  CreateRoom = 4,
  JoinRoom = 5,
  JoinRandomRoom = 6,
  LeaveRoom = 7,
  RaiseEvent = 8,
  SetRoomProperties = 9,
  SetPlayerProperties = 10,
  SetNickname = 11,
  Subscribe = 30,
  Unsubscribe = 31,
  SetStatus = 32,
  AddFriends = 33,
  RemoveFriends = 34,
  SendPrivateMessage = 35,
};
struct OperationFailed {
  static constexpr uint8_t kTag = 108;
  Operation operation = Operation::Other;
  ErrorCode code = ErrorCode::None;
  std::string message;
};
struct PlayerEntered {
  static constexpr uint8_t kTag = 109;
  PlayerInfo player;
};
enum class LeaveKind : uint8_t {
  Left = 0,      // left on purpose: gone from the list
  Inactive = 1,  // connection dropped: listed as inactive until the time-to-live ends
  Expired = 2,   // an inactive player's time-to-live ended: gone from the list
};
struct PlayerLeft {
  static constexpr uint8_t kTag = 110;
  int32_t actorNumber = 0;
  LeaveKind kind = LeaveKind::Left;
};
struct MasterChanged {
  static constexpr uint8_t kTag = 111;
  int32_t actorNumber = 0;
};
struct EventReceived {
  static constexpr uint8_t kTag = 112;
  uint8_t code = 0;
  Value content;
  int32_t sender = 0;
  uint64_t seq = 0;  // the room's number of this event, rising by one per relayed event
};
struct RoomPropertiesChanged {
  static constexpr uint8_t kTag = 113;
  Properties changes;
  std::optional<bool> visible;
  std::optional<bool> open;
};
struct PlayerUpdated {
  static constexpr uint8_t kTag = 114;
  int32_t actorNumber = 0;
  std::optional<std::string> nickname;
  Properties changes;
};
struct RoomLeft {
  static constexpr uint8_t kTag = 115;
};
struct Pong {
  static constexpr uint8_t kTag = 116;
  uint64_t clientTimeMs = 0;
  uint64_t serverTimeMs = 0;
};

// The answer to a join whose room another node of the cluster holds: the
// client connects to `address` ("HOST:PORT", same scheme and path) and joins
// `name` there.
struct RoomElsewhere {
  static constexpr uint8_t kTag = 117;
  std::string name;
  std::string address;
};

using RoomReply = std::variant<Authenticated, Disconnect, LobbyJoined, LobbyLeft, RoomList, RoomCreated, RoomJoined,
                               OperationFailed, PlayerEntered, PlayerLeft, MasterChanged, EventReceived,
                               RoomPropertiesChanged, PlayerUpdated, RoomLeft, Pong, RoomElsewhere>;

}  // namespace ludo::protocol
