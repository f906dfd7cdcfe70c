// The realtime room service as a pure state machine: connections open,
// send requests and close; the core answers through its Outbox. Time comes
// in with every call, so tests drive it with a virtual clock and the socket
// layer with the real one. Used by RoomService (sockets) and LocalRoomHost
// (in-process clients). Depends on protocol/ only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/RealtimeToken.h"
#include "protocol/RoomFrames.h"
#include "server/rooms/Outbox.h"

namespace ludo::server {

using TimePoint = protocol::WallClock::time_point;

struct RoomServerConfig {
  std::string secret;                                       // the realtime token key
  std::chrono::milliseconds silenceTimeout{20'000};         // drop connections silent for longer
  std::chrono::milliseconds authenticationTimeout{10'000};  // drop connections that never authenticate
  std::chrono::milliseconds lobbyUpdateInterval{250};       // room lists go out at most this often
  uint64_t seed = 1;                                        // for service-chosen room names
};

class RoomServer {
 public:
  explicit RoomServer(RoomServerConfig config);

  void open(ConnectionId id, TimePoint now);
  // Decodes and handles one frame; malformed frames end the connection.
  void receiveFrame(ConnectionId id, std::string_view frame, TimePoint now);
  void receive(ConnectionId id, const protocol::RoomRequest& request, TimePoint now);
  // The transport is gone. A player in a room becomes inactive (or leaves at
  // once without a player time-to-live). Unknown ids are ignored.
  void closed(ConnectionId id, TimePoint now);
  // Timers: time-to-live of players and empty rooms, silence, room lists.
  void tick(TimePoint now);

  Outbox<protocol::RoomReply>& outbox() { return outbox_; }

  // [Introspection for tests and the load figures]
  size_t roomCount() const;
  size_t connectionCount() const { return connections_.size(); }

 private:
  struct Connection {
    ConnectionId id = 0;
    bool authenticated = false;
    std::string partition;
    std::string userId;
    std::string nickname;
    protocol::Properties playerProperties;  // kept outside rooms, carried into each join
    bool inLobby = false;
    std::string room;  // empty when not in a room
    int32_t actor = 0;
    TimePoint opened;
    TimePoint lastHeard;
  };
  struct Player {
    protocol::PlayerInfo info;
    ConnectionId connection = 0;  // 0 while inactive
    TimePoint inactiveSince;
  };
  struct Room {
    std::string name;
    uint64_t order = 0;  // creation order: random join fills the oldest room first
    protocol::RoomOptions options;
    std::vector<Player> players;  // actor order
    int32_t nextActor = 1;
    int32_t master = 0;
    std::optional<TimePoint> emptySince;
  };
  struct Partition {
    std::map<std::string, Room> rooms;
    std::set<ConnectionId> lobby;
    bool listDirty = false;
    std::optional<TimePoint> lastListSent;
  };

  // [Requests]
  void handle(Connection& c, const protocol::Authenticate& m, TimePoint now);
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
  void handle(Connection& c, const protocol::Ping& m, TimePoint now);

  // [Rooms]
  void enterRoom(Connection& c, Room& room);
  void restorePlayer(Connection& c, Room& room, Player& player);
  enum class Departure { Leave, Drop };
  void removeFromRoom(Connection& c, Departure how, TimePoint now);
  void updateMaster(Room& room, ConnectionId except);
  void removeRoomIfDone(Partition& partition, const std::string& name, TimePoint now);
  protocol::RoomSnapshot snapshot(const Room& room, int32_t localActor) const;
  void broadcast(const Room& room, const std::shared_ptr<const protocol::RoomReply>& message, ConnectionId except = 0);
  void markListDirty(Partition& partition, const Room& room);
  protocol::RoomList roomListOf(const Partition& partition) const;
  void sendRoomList(Partition& partition, TimePoint now);
  std::string freshRoomName(const Partition& partition);

  // [Connections]
  void fail(Connection& c, protocol::Operation op, protocol::ErrorCode code, std::string message);
  void disconnect(Connection& c, protocol::DisconnectCause cause, std::string message, TimePoint now);
  Room* roomOf(Connection& c);

  RoomServerConfig config_;
  std::map<ConnectionId, Connection> connections_;
  std::map<std::string, Partition> partitions_;
  Outbox<protocol::RoomReply> outbox_;
  std::mt19937_64 random_;
  uint64_t nextRoomOrder_ = 1;
};

}  // namespace ludo::server
