// The realtime room service as a pure state machine: connections open,
// send requests and close; the core answers through its Outbox. Time comes
// in with every call, so tests drive it with a virtual clock and the socket
// layer with the real one. Connections, decoding, admission, the account's
// connection cap and time-outs are its ConnectionFront's. Used by CoreService
// (one core per network thread) and LocalRoomHost (in-process clients).
// Depends on protocol/ and ConnectionFront.h.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/RealtimeToken.h"
#include "protocol/RoomFrames.h"
#include "server/rooms/ConnectionFront.h"
#include "server/rooms/RoomDirectory.h"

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
  // Shared by the cores of one service on several threads; null: the core counts alone.
  std::shared_ptr<AccountConnections> accounts;
  // Shared with the other nodes of a cluster (and this node's other cores); null in a single process.
  std::shared_ptr<RoomDirectory> directory;
  std::chrono::milliseconds directoryListInterval{1'000};  // lobbies re-read the cluster's list this often
};

struct RoomConnection : FrontConnection {
  std::string nickname;
  protocol::Properties playerProperties;  // kept outside rooms, carried into each join
  bool inLobby = false;
  std::string room;  // empty when not in a room
  int32_t actor = 0;
};

// With several cores (ShardPlace), each owns the rooms whose names hash to it
// and the lobby of the namespaces that hash to it; a connection is handled by
// the core that holds it, and moves (by message) to the core of the room or
// lobby it enters.

// What one core sends another.
namespace roommail {
// A connection moving to this core, with the request that brought it (none:
// it only comes home to its lobby). `hops` counts the cores a random join has searched.
struct Handover {
  RoomConnection connection;
  std::optional<protocol::RoomRequest> request;
  unsigned hops = 0;
};
// The visible rooms of one namespace on one core, for the core of its lobby.
struct ListPart {
  std::string partition;
  unsigned from = 0;
  std::vector<protocol::RoomInfo> rooms;
};
}  // namespace roommail
using RoomMail = std::variant<roommail::Handover, roommail::ListPart>;

// open, receiveFrame, receive, refuseOversized, closed, outbox and
// connectionCount come from the front. When a connection closes, a player in a
// room becomes inactive (or leaves at once without a player time-to-live).
class RoomServer : public ConnectionFront<RoomServer, RoomConnection, protocol::RoomRequest, protocol::RoomReply> {
 public:
  using Mail = RoomMail;
  using Handover = roommail::Handover;

  explicit RoomServer(RoomServerConfig config, ShardPlace place = {});

  // Timers: time-to-live of players and empty rooms, silence, room lists.
  void tick(TimePoint now);

  // [Between the cores of several threads] Mail for other cores since the
  // last take, with the core it goes to; and mail from another core.
  void takeMail(std::vector<std::pair<unsigned, Mail>>& out) {
    out.clear();
    out.swap(mail_);
  }
  void deliver(Mail mail, TimePoint now);

  // [Where things live] The decisions a directory of rooms across nodes hooks into.
  // The core that owns the room `name` of namespace `partition`.
  unsigned ownerOf(const std::string& partition, const std::string& name) const;
  // The core that keeps the lobby (members and room list) of `partition`.
  unsigned lobbyOf(const std::string& partition) const;
  // Where a random join goes when no room here matches, after `hops` cores
  // searched; this core when all were (the join then fails).
  unsigned nextForRandomJoin(unsigned hops) const;

  // [Cluster] Writes every room of this core to the directory again (after Redis lost them).
  void republishRooms();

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
    protocol::RoomReply message;
  };
  // The room's kept events, oldest first, in a ring whose slots keep their
  // storage: once warm, keeping an event allocates nothing.
  struct KeptEvents {
    std::vector<KeptEvent> slots;
    size_t first = 0;
    size_t count = 0;
    const KeptEvent& at(size_t i) const { return slots[(first + i) % slots.size()]; }
    void dropOldest() {
      first = (first + 1) % slots.size();
      --count;
    }
    KeptEvent& append() {
      if (count == slots.size()) {
        std::rotate(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(first), slots.end());
        first = 0;
        slots.emplace_back();
      }
      ++count;
      return slots[(first + count - 1) % slots.size()];
    }
  };
  struct Room {
    std::string name;
    std::string partition;
    std::string creator;  // user id, for the per-account room cap
    uint64_t order = 0;   // creation order: random join fills the oldest room first
    protocol::RoomOptions options;
    std::vector<Player> players;  // actor order
    int32_t nextActor = 1;
    int32_t master = 0;
    std::optional<TimePoint> emptySince;
    uint64_t eventSeq = 0;  // the number of the last relayed event
    KeptEvents kept;
  };
  struct Partition {
    std::map<std::string, Room> rooms;
    std::set<ConnectionId> lobby;
    bool listDirty = false;
    std::optional<TimePoint> lastListSent;
    std::optional<TimePoint> lastDirectoryList;
    // At the lobby's core: the visible rooms other cores hold, by core.
    std::map<unsigned, std::vector<protocol::RoomInfo>> elsewhere;
  };

  // [Front]
  static void decode(std::string_view frame, protocol::Decoded<protocol::RoomRequest>& into);
  void admitting(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void admitted(Connection& c, const protocol::Authenticate& m, TimePoint now);
  void leaving(Connection& c, TimePoint now);
  void welcomed(Connection&, TimePoint) {}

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
  void keepEvent(Room& room, const protocol::RoomReply& message, int32_t sender, protocol::Receivers receivers,
                 TimePoint now);
  enum class Departure { Leave, Drop };
  void removeFromRoom(Connection& c, Departure how, TimePoint now);
  void updateMaster(Room& room, ConnectionId except);
  void removeRoomIfDone(Partition& partition, const std::string& name, TimePoint now);
  // Why `c` may not create one more room; empty when it may.
  std::string roomCapReached(const Connection& c, const protocol::CreateRoom& m) const;
  // Forgets a namespace that has neither rooms nor lobby members.
  void dropPartitionIfIdle(const std::string& key);
  protocol::RoomSnapshot snapshot(const Room& room, int32_t localActor) const;
  void broadcast(const Room& room, const protocol::RoomReply& message, ConnectionId except = 0);
  void markListDirty(Partition& partition, const Room& room);
  protocol::RoomList roomListOf(const std::string& key, const Partition& partition) const;
  void sendRoomList(const std::string& key, Partition& partition, TimePoint now);
  static std::string freshRoomName(const Partition& partition);

  Room* roomOf(Connection& c);

  // [Cluster] The narrow calls into the shared directory; each does nothing without one.
  DirectoryRoom directoryEntry(const std::string& partition, const Room& room) const;
  void publishRoom(const std::string& partition, const Room& room, const std::string& enteredUser = {});
  // A random join through the directory: true when it answered the request
  // (joined here, sent to another core or node, or none found); false to search locally.
  bool joinRandomThroughDirectory(Connection& c, const protocol::JoinRandomRoom& m, TimePoint now);
  void sendDirectoryLists(TimePoint now);

  // [Between cores] Sends `c` to core `to`, to handle `request` there.
  void handOver(Connection& c, unsigned to, std::optional<protocol::RoomRequest> request, unsigned hops = 0);
  void adopted(roommail::Handover handover, TimePoint now);
  void listPartArrived(roommail::ListPart part);
  std::vector<protocol::RoomInfo> visibleRooms(const Partition& partition) const;

  RoomServerConfig config_;
  ShardPlace place_;
  std::vector<std::pair<unsigned, Mail>> mail_;
  unsigned randomHops_ = 0;  // of the random join being handled
  std::map<std::string, Partition> partitions_;
  // Namespaces with rooms or a list to send: the only ones the tick visits.
  std::set<std::string> timed_;
  std::map<std::string, size_t> roomsByCreator_;  // user id -> rooms it created that exist
  size_t roomCount_ = 0;
  uint64_t nextRoomOrder_ = 1;
};

}  // namespace ludo::server
