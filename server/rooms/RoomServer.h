// The realtime room service as a pure state machine: connections open,
// send requests and close; the core answers through its Outbox. Time comes
// in with every call, so tests drive it with a virtual clock and the socket
// layer with the real one. Connections, decoding, admission, the account's
// connection cap and time-outs are its ConnectionFront's. Used by RoomService
// (sockets) and LocalRoomHost (in-process clients). Depends on protocol/ and
// ConnectionFront.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/RealtimeToken.h"
#include "protocol/RoomFrames.h"
#include "server/rooms/ConnectionFront.h"

namespace ludo::server {

// What one account, one application or the whole service may make the room
// core hold. Over a cap a request gets OperationFailed saying which cap.
struct RoomLimits {
  size_t listedPropertyBytesPerRoom = 2 * 1024;  // the lobby-listed properties of one room
  size_t lobbyMessageBytes = 256 * 1024;         // one room list; rooms past it are left out
  size_t roomsPerUser = 8;                       // rooms an account created that still exist
  size_t roomsPerApp = 10'000;                   // per application id and version
  size_t rooms = 50'000;                         // in the whole service
  size_t connectionsPerUser = 8;                 // authenticated connections of one account (rooms; chat alike)
  uint32_t maxPlayerTtlMs = 5 * 60'000;
  uint32_t maxEmptyRoomTtlMs = 5 * 60'000;
  size_t eventsKeptPerRoom = 4096;  // relayed events kept for players who come back
};

struct RoomServerConfig {
  std::string secret;                                       // the realtime token key
  std::chrono::milliseconds silenceTimeout{20'000};         // drop connections silent for longer
  std::chrono::milliseconds authenticationTimeout{10'000};  // drop connections that never authenticate
  std::chrono::milliseconds lobbyUpdateInterval{250};       // room lists go out at most this often
  // Relayed events are kept this long, and all of them while a player of the
  // room is inactive, so that a player who rejoins gets what it missed (also
  // what was on its way when its connection broke). Longer than the silence
  // time-out: a connection that dies without a close is noticed only then.
  std::chrono::milliseconds eventReplayWindow{30'000};
  RoomLimits limits;
};

struct RoomConnection : FrontConnection {
  std::string nickname;
  protocol::Properties playerProperties;  // kept outside rooms, carried into each join
  bool inLobby = false;
  std::string room;  // empty when not in a room
  int32_t actor = 0;
};

// open, receiveFrame, receive, refuseOversized, closed, outbox and
// connectionCount come from the front. When a connection closes, a player in a
// room becomes inactive (or leaves at once without a player time-to-live).
class RoomServer : public ConnectionFront<RoomServer, RoomConnection, protocol::RoomRequest, protocol::RoomReply> {
 public:
  explicit RoomServer(RoomServerConfig config);

  // Timers: time-to-live of players and empty rooms, silence, room lists.
  void tick(TimePoint now);

  // [Introspection for tests and the load figures]
  size_t roomCount() const { return roomCount_; }
  size_t partitionCount() const { return partitions_.size(); }
  size_t lobbyMemberCount() const;

 private:
  friend ConnectionFront;
  using Connection = RoomConnection;
  struct Player {
    protocol::PlayerInfo info;
    ConnectionId connection = 0;  // 0 while inactive
    TimePoint inactiveSince;
    uint32_t lastRaisedSeq = 0;  // the player's highest numbered event relayed
  };
  // A relayed event as kept for players who rejoin.
  struct KeptEvent {
    uint64_t seq = 0;
    TimePoint at;
    int32_t sender = 0;
    protocol::Receivers receivers = protocol::Receivers::Others;
    int32_t master = 0;  // the master client when it was relayed
    std::shared_ptr<const protocol::RoomReply> message;
  };
  struct Room {
    std::string name;
    std::string creator;  // user id, for the per-account room cap
    uint64_t order = 0;   // creation order: random join fills the oldest room first
    protocol::RoomOptions options;
    std::vector<Player> players;  // actor order
    int32_t nextActor = 1;
    int32_t master = 0;
    std::optional<TimePoint> emptySince;
    uint64_t eventSeq = 0;  // the number of the last relayed event
    std::deque<KeptEvent> keptEvents;
  };
  struct Partition {
    std::map<std::string, Room> rooms;
    std::set<ConnectionId> lobby;
    bool listDirty = false;
    std::optional<TimePoint> lastListSent;
  };

  // [Front]
  static protocol::Decoded<protocol::RoomRequest> decode(std::string_view frame);
  void admitting(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void admitted(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void leaving(Connection& c, TimePoint now);

  // [Requests]
  void handle(Connection& c, const protocol::JoinLobby& m, TimePoint now);
  void handle(Connection& c, const protocol::LeaveLobby& m, TimePoint now);
  void handle(Connection& c, const protocol::CreateRoom& m, TimePoint now);
  void handle(Connection& c, const protocol::JoinRoom& m, TimePoint now);
  void handle(Connection& c, const protocol::JoinRandomRoom& m, TimePoint now);
  void handle(Connection& c, const protocol::LeaveRoom& m, TimePoint now);
  void handle(Connection& c, const protocol::RaiseEvent& m, TimePoint now);
  void handle(Connection& c, const protocol::SetRoomProperties& m, TimePoint now);
  void handle(Connection& c, const protocol::SetPlayerProperties& m, TimePoint now);
  void handle(Connection& c, const protocol::SetNickname& m, TimePoint now);

  // [Rooms]
  void enterRoom(Connection& c, Room& room);
  // `resumeAfter`: the rejoining client's last event number; the kept events
  // after it that were meant for this player follow RoomJoined.
  void restorePlayer(Connection& c, Room& room, Player& player, std::optional<uint64_t> resumeAfter);
  void keepEvent(Room& room, KeptEvent event, TimePoint now);
  enum class Departure { Leave, Drop };
  void removeFromRoom(Connection& c, Departure how, TimePoint now);
  void updateMaster(Room& room, ConnectionId except);
  void removeRoomIfDone(Partition& partition, const std::string& name, TimePoint now);
  // Why `c` may not create one more room; empty when it may.
  std::string roomCapReached(const Connection& c, const protocol::CreateRoom& m) const;
  // Forgets a namespace that has neither rooms nor lobby members.
  void dropPartitionIfIdle(const std::string& key);
  protocol::RoomSnapshot snapshot(const Room& room, int32_t localActor) const;
  void broadcast(const Room& room, const std::shared_ptr<const protocol::RoomReply>& message, ConnectionId except = 0);
  void markListDirty(Partition& partition, const Room& room);
  protocol::RoomList roomListOf(const Partition& partition) const;
  void sendRoomList(Partition& partition, TimePoint now);
  static std::string freshRoomName(const Partition& partition);

  Room* roomOf(Connection& c);

  RoomServerConfig config_;
  std::map<std::string, Partition> partitions_;
  // Namespaces with rooms or a list to send: the only ones the tick visits.
  std::set<std::string> timed_;
  std::map<std::string, size_t> roomsByCreator_;  // user id -> rooms it created that exist
  size_t roomCount_ = 0;
  uint64_t nextRoomOrder_ = 1;
};

}  // namespace ludo::server
