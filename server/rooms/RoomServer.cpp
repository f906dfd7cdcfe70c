// The room service's rules. Messages to one connection are queued in the
// order the rules produce them, and the socket layer keeps that order, which
// is what makes events reliable and ordered per sender to each receiver.
#include "server/rooms/RoomServer.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdio>

#include "protocol/FrameCodec.h"
#include "server/rooms/Admission.h"

namespace ludo::server {

using namespace protocol;

namespace {

// [SECTION] Limits on what one peer may make us store

constexpr size_t kMaxRoomNameLength = 128;
// The limits on single fields count bytes and include the bound itself: a key of 64 bytes passes
// and one of 65 is refused.
constexpr size_t kMaxPropertyKeyLength = 64;
constexpr size_t kMaxPropertiesPerRoom = 64;
constexpr size_t kMaxTextValueLength = 16 * 1024;
constexpr size_t kMaxArrayEntries = 16;
// Whole-room and per-player budgets keep every snapshot a client must read small.
constexpr size_t kMaxRoomPropertyBytes = 32 * 1024;
// Applies to the merged set a connection carries from room to room, which SetPlayerProperties
// checks; room properties get the eightfold budget above.
constexpr size_t kMaxPlayerPropertyBytes = 4 * 1024;
// A lobby lists at most this many rooms; matchmaking goes through random join anyway.
constexpr size_t kMaxListedRooms = 1000;

// Checks one value on its own. Text may hold up to 16384 bytes; an array may hold up to 16
// entries, each under the same text limit, and an absent entry passes. Every other kind of value
// is accepted as it is. An event's content has no other size check in this core, so loosening this
// also enlarges what keepEvent stores.
bool validValue(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return text->size() <= kMaxTextValueLength;
  if (const auto* array = std::get_if<TextArray>(&value)) {
    if (array->size() > kMaxArrayEntries) return false;
    for (const auto& entry : *array)
      if (entry && entry->size() > kMaxTextValueLength) return false;
  }
  return true;
}

// The size used for budgets, not an exact encoded length. An array costs one byte per entry plus
// its text, so an array of "ab" and an absent entry counts (1 + 2) + 1 = 4. Kinds other than text
// and arrays count as a flat 5.
size_t valueBytes(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return text->size();
  if (const auto* array = std::get_if<TextArray>(&value)) {
    size_t bytes = 0;
    for (const auto& entry : *array) bytes += 1 + (entry ? entry->size() : 0);
    return bytes;
  }
  return 5;
}

// Each property passes its own limits first, then the sum of keys and values is held against the
// budget: "mode" = "duel" adds 4 + 4 = 8 bytes. An empty key is refused, an empty set accepted.
// Callers that name no budget get the whole-room one.
bool validProperties(const Properties& properties, size_t budget = kMaxRoomPropertyBytes) {
  if (properties.size() > kMaxPropertiesPerRoom) return false;
  size_t bytes = 0;
  for (const auto& [key, value] : properties) {
    if (key.empty() || key.size() > kMaxPropertyKeyLength || !validValue(value)) return false;
    bytes += key.size() + valueBytes(value);
  }
  return bytes <= budget;
}

bool sameValue(const Value& a, const Value& b) { return a == b; }

// A key named for the lobby but absent from the custom properties costs nothing here. It starts to
// count once SetRoomProperties adds it, which is why that handler measures the merged options
// again.
size_t listedPropertyBytes(const RoomOptions& options) {
  size_t bytes = 0;
  for (const auto& key : options.lobbyProperties)
    if (auto p = options.customProperties.find(key); p != options.customProperties.end())
      bytes += key.size() + valueBytes(p->second);
  return bytes;
}

// What one room adds to an encoded room list, a little generously.
size_t listedRoomBytes(const RoomInfo& info) {
  // The fixed 32 and 8 leave room for counts, flags and lengths. A room named "room1" listing
  // "mode" = "duel" counts 32 + 5 + 8 + 4 + 4 = 53 bytes towards the lobby message limit.
  size_t bytes = 32 + info.name.size();
  for (const auto& [key, value] : info.properties) bytes += 8 + key.size() + valueBytes(value);
  return bytes;
}

bool listsInLobby(const RoomOptions& options, const std::string& key) {
  return std::find(options.lobbyProperties.begin(), options.lobbyProperties.end(), key) !=
         options.lobbyProperties.end();
}

// The same on every core of the process, so all agree where a room lives.
unsigned hashTo(const std::string& partition, std::string_view name, unsigned count) {
  // A service with one core needs no hash, and a count of zero must not reach the modulo below.
  if (count <= 1) return 0;
  std::string key;
  key.reserve(partition.size() + 1 + name.size());
  // The separator keeps the two parts distinct: without it, partition "ab" with room "c" and
  // partition "a" with room "bc" would give the same key.
  key.append(partition).push_back('\x1f');
  key.append(name);
  // std::hash promises equal results within one run of a program, so this index is good between
  // the cores of a process but must not be stored or sent to another node.
  return static_cast<unsigned>(std::hash<std::string>{}(key) % count);
}

}  // namespace

// The front is a base class and is built before config_, so it copies its settings out of `config`
// before the move below empties it. Moving `config` any earlier would leave the front without
// them.
RoomServer::RoomServer(RoomServerConfig config, ShardPlace place)
    : ConnectionFront({config.secret, config.silenceTimeout, config.authenticationTimeout,
                       config.limits.connectionsPerUser, config.accounts}),
      config_(std::move(config)),
      place_(place) {}

// [SECTION] Where rooms, lobbies and connections live

unsigned RoomServer::ownerOf(const std::string& partition, const std::string& name) const {
  // Every create and join by name goes through this core, so its room map alone decides whether a
  // name is taken or missing in this process.
  return hashTo(partition, name, place_.count);
}

unsigned RoomServer::lobbyOf(const std::string& partition) const {
  // One core per namespace keeps the lobby members. It is picked with the same hash as rooms,
  // using a fixed text in place of a room name.
  return hashTo(partition, "\x01lobby", place_.count);
}

// Returns this core's own index when the search is over. With 4 cores and a start on core 2, hops
// 0, 1 and 2 lead to cores 3, 0 and 1; on core 1 with hops 3, 3 + 1 < 4 fails and the answer is 1
// itself. So each core is asked once.
unsigned RoomServer::nextForRandomJoin(unsigned hops) const {
  return hops + 1 < place_.count ? (place_.index + 1) % place_.count : place_.index;
}

// Moves the connection out of this core and into a mail item for core `to`, with the request to
// run again there. `c` refers to an erased entry afterwards, so a caller must return without
// touching it. c.inLobby stays set on purpose: adopted() reads it to put the connection back into
// its lobby.
void RoomServer::handOver(Connection& c, unsigned to, std::optional<RoomRequest> request, unsigned hops) {
  // Copied because the connection is gone by the time the last line needs the key.
  const std::string partition = c.partition;
  // Its lobby membership goes with it; the core it joins (or its lobby's core) takes it up.
  if (c.inLobby)
    if (auto p = partitions_.find(partition); p != partitions_.end()) p->second.lobby.erase(c.id);
  Handover handover;
  // The id comes from a connection this core holds, so extract() has a value to give.
  handover.connection = std::move(*extract(c.id));
  handover.request = std::move(request);
  handover.hops = hops;
  mail_.emplace_back(to, std::move(handover));
  // May erase the Partition, so references to it that a caller holds can be dead after the
  // handover too.
  dropPartitionIfIdle(partition);
}

// Takes in a connection from another core and runs its request as if the frame had arrived here.
// The handler repeats its checks against this core's rooms, and may itself hand the connection on,
// which is how a random join walks from core to core.
void RoomServer::adopted(Handover handover, TimePoint now) {
  const ConnectionId id = handover.connection.id;
  {
    // The reference is kept inside this block because the request below can erase the connection;
    // afterwards it is looked up again by id.
    Connection& c = adopt(std::move(handover.connection));
    if (c.inLobby && lobbyOf(c.partition) == place_.index) partitions_[c.partition].lobby.insert(c.id);
  }
  if (handover.request) {
    // receive() has no parameter for the hop count, so it travels in this member for the length of
    // the call. It must go back to zero, or the next random join on this core would skip the
    // directory and end its search too early.
    randomHops_ = handover.hops;
    receive(id, *handover.request, now);
    randomHops_ = 0;
  }
  // A lobby member whose join did not succeed here goes back to its lobby.
  auto it = connections_.find(id);
  // Not found means the request handed the connection on or ended it; whoever holds it now looks
  // after its lobby membership.
  if (it == connections_.end()) return;
  Connection& c = it->second;
  // enterRoom and restorePlayer clear inLobby, so a flag still set with no room means the join
  // failed. This core keeps no lobby for the namespace, so the connection has to travel back to be
  // sent lists again.
  if (c.inLobby && c.room.empty() && lobbyOf(c.partition) != place_.index)
    handOver(c, lobbyOf(c.partition), std::nullopt);
}

void RoomServer::deliver(Mail mail, TimePoint now) {
  if (auto* handover = std::get_if<Handover>(&mail))
    adopted(std::move(*handover), now);
  else
    listPartArrived(std::move(std::get<roommail::ListPart>(mail)));
}

// A part replaces everything known from that core, so a room missing from it disappears from the
// list. An empty part removes the entry, which lets an otherwise idle namespace be dropped.
void RoomServer::listPartArrived(roommail::ListPart part) {
  auto& partition = partitions_[part.partition];
  if (part.rooms.empty())
    partition.elsewhere.erase(part.from);
  else
    partition.elsewhere[part.from] = std::move(part.rooms);
  partition.listDirty = true;
  // tick() visits the namespaces in timed_ alone. The lobby's core may own no room of this
  // namespace, so without this the list would wait there unsent.
  timed_.insert(part.partition);
  dropPartitionIfIdle(part.partition);
}

// [SECTION] Connections

void RoomServer::decode(std::string_view frame, Decoded<RoomRequest>& into) { decodeRoomRequest(frame, into); }

// The front calls this hook for every core; rooms have nothing to do before the account limit is
// checked.
void RoomServer::admitting(Connection&, const Authenticate&, TimePoint) {}

// The front has set userId and partition by now. The nickname is kept on the connection and copied
// into the player when a room is entered.
void RoomServer::admitted(Connection& c, const Authenticate& m, TimePoint) { c.nickname = m.nickname; }

// The front calls this while the connection is still in its map. The room comes first, since the
// others there must hear of the departure, and the namespace last, once the room and the lobby no
// longer hold it.
void RoomServer::leaving(Connection& c, TimePoint now) {
  if (!c.room.empty()) removeFromRoom(c, Departure::Drop, now);
  if (c.inLobby) partitions_[c.partition].lobby.erase(c.id);
  dropPartitionIfIdle(c.partition);
}

// Forgets a namespace without rooms, lobby members or room lists from other cores. The timer entry
// goes with it. Any reference into the partition is dead afterwards, so callers do this as their
// last step; an unknown key is ignored.
void RoomServer::dropPartitionIfIdle(const std::string& key) {
  auto it = partitions_.find(key);
  if (it == partitions_.end() || !it->second.rooms.empty() || !it->second.lobby.empty() ||
      !it->second.elsewhere.empty())
    return;
  timed_.erase(key);
  partitions_.erase(it);
}

// Null means either not in a room or that the room no longer exists, so callers need one test for
// both. The pointer holds until the room is removed, which removeFromRoom can do.
RoomServer::Room* RoomServer::roomOf(Connection& c) {
  if (c.room.empty()) return nullptr;
  auto& rooms = partitions_[c.partition].rooms;
  auto it = rooms.find(c.room);
  return it == rooms.end() ? nullptr : &it->second;
}

// [SECTION] Authentication and keep-alive

// [SECTION] Lobby

void RoomServer::handle(Connection& c, const JoinLobby&, TimePoint) {
  // A connection is in a room or in the lobby, not in both; lobby lists are sent to every id in
  // the partition's lobby set without looking at rooms.
  if (!c.room.empty() || c.inLobby) {
    fail(c, Operation::JoinLobby, ErrorCode::InvalidOperation,
         c.inLobby ? "already in the lobby" : "leave the room first");
    return;
  }
  // Refusals come before the handover so that a request bound to fail does not move the
  // connection. On the lobby's core the same request runs from the top and gets past this line.
  if (const unsigned lobby = lobbyOf(c.partition); lobby != place_.index) {
    handOver(c, lobby, RoomRequest{JoinLobby{}});
    return;
  }
  auto& partition = partitions_[c.partition];
  c.inLobby = true;
  partition.lobby.insert(c.id);
  outbox_.send(c.id, RoomReply{LobbyJoined{}});
  // The newcomer gets the list at once; the others keep their coalesced pace.
  outbox_.send(c.id, RoomReply{roomListOf(c.partition, partition)});
}

// No handover is needed here: joining moves a connection to the lobby's core, and adopted() sends
// members back there when a join elsewhere fails.
void RoomServer::handle(Connection& c, const LeaveLobby&, TimePoint) {
  if (!c.inLobby) {
    fail(c, Operation::LeaveLobby, ErrorCode::InvalidOperation, "not in the lobby");
    return;
  }
  c.inLobby = false;
  partitions_[c.partition].lobby.erase(c.id);
  outbox_.send(c.id, RoomReply{LobbyLeft{}});
  dropPartitionIfIdle(c.partition);
}

// Changes to a hidden room do not alter the list. A room that has just been hidden fails this test
// too, so SetRoomProperties sets the flag itself when visibility changes.
void RoomServer::markListDirty(Partition& partition, const Room& room) {
  if (room.options.visible) partition.listDirty = true;
}

// This core's share of the list, with the listed properties that exist. The player count includes
// places held for inactive players, matching the test for a full room.
std::vector<RoomInfo> RoomServer::visibleRooms(const Partition& partition) const {
  std::vector<RoomInfo> rooms;
  for (const auto& [name, room] : partition.rooms) {
    if (!room.options.visible) continue;
    if (rooms.size() == kMaxListedRooms) break;
    RoomInfo info{
        room.name, static_cast<uint32_t>(room.players.size()), room.options.maxPlayers, room.options.open, {}};
    for (const auto& key : room.options.lobbyProperties)
      if (auto p = room.options.customProperties.find(key); p != room.options.customProperties.end())
        info.properties[key] = p->second;
    rooms.push_back(std::move(info));
  }
  return rooms;
}

RoomList RoomServer::roomListOf(const std::string& key, const Partition& partition) const {
  // Trimmed to a size every lobby member can be sent, however many rooms there are.
  RoomList list;
  size_t bytes = 0;
  // Returns false at the first room that does not fit, and every caller then stops; smaller rooms
  // further on are not tried. The size is added before the comparison, so the total must not be
  // used after a refusal.
  auto add = [&](const RoomInfo& info) {
    if (list.rooms.size() == kMaxListedRooms) return false;
    bytes += listedRoomBytes(info);
    if (bytes > config_.limits.lobbyMessageBytes) return false;
    list.rooms.push_back(info);
    return true;
  };
  // In a cluster: every node's rooms (this node's other cores' too); this node's own when the directory cannot be read.
  if (config_.directory)
    if (auto rooms = config_.directory->roomList(key, kMaxListedRooms)) {
      for (const auto& info : *rooms)
        if (!add(info)) break;
      // The directory's list already includes this node's rooms, so adding the local ones below
      // would show them twice.
      return list;
    }
  for (const auto& info : visibleRooms(partition))
    if (!add(info)) return list;
  for (const auto& [core, rooms] : partition.elsewhere)
    for (const auto& info : rooms)
      if (!add(info)) return list;
  return list;
}

void RoomServer::sendRoomList(const std::string& key, Partition& partition, TimePoint now) {
  // Cleared before anything is sent, also when nobody is listening: a later newcomer gets a fresh
  // list from JoinLobby.
  partition.listDirty = false;
  partition.lastListSent = now;
  if (const unsigned lobby = lobbyOf(key); lobby != place_.index) {
    // The lobby lives on another core: it gets this core's part of the list.
    mail_.push_back({lobby, roommail::ListPart{key, place_.index, visibleRooms(partition)}});
    return;
  }
  if (partition.lobby.empty()) return;
  // One stored message serves every member; the deliveries point to it rather than copying a list
  // that may be long.
  const auto& message = outbox_.keep(RoomReply{roomListOf(key, partition)});
  for (ConnectionId id : partition.lobby) outbox_.sendKept(id, message);
}

// [SECTION] Create, join, random join, rejoin

std::string RoomServer::freshRoomName(const Partition& partition) {
  // From the system's secure source, so names seen give nothing away about the next.
  static constexpr char kDigits[] = "0123456789abcdef";
  // Repeats until the system has filled all 8 bytes and the name is free among this core's rooms.
  // Another core may own the name, and it checks for a clash again after the handover.
  for (;;) {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) continue;
    std::string name(16, '0');
    // Each step uses the lowest four bits: bits ending in 0x2f give 'f' and then '2'. The 64 bits
    // fill exactly 16 digits.
    for (auto& ch : name) {
      ch = kDigits[bits & 15];
      bits >>= 4;
    }
    if (!partition.rooms.count(name)) return name;
  }
}

// Returns the refusal text, or an empty string when the room may be created. The room counts
// compared are the ones this core keeps, so it is called after the request has reached the owning
// core. Limits count as reached at equality: with roomsPerUser 3, a fourth room is refused.
std::string RoomServer::roomCapReached(const Connection& c, const CreateRoom& m) const {
  const auto& limits = config_.limits;
  if (m.options.playerTtlMs > limits.maxPlayerTtlMs)
    return "the player time-to-live may be at most " + std::to_string(limits.maxPlayerTtlMs) + " ms";
  if (m.options.emptyRoomTtlMs > limits.maxEmptyRoomTtlMs)
    return "the empty-room time-to-live may be at most " + std::to_string(limits.maxEmptyRoomTtlMs) + " ms";
  if (listedPropertyBytes(m.options) > limits.listedPropertyBytesPerRoom)
    return "the lobby-listed properties may hold at most " + std::to_string(limits.listedPropertyBytesPerRoom) +
           " bytes";
  if (auto mine = roomsByCreator_.find(c.userId); mine != roomsByCreator_.end() && mine->second >= limits.roomsPerUser)
    return "this account has " + std::to_string(mine->second) + " rooms, the most it may have";
  if (auto p = partitions_.find(c.partition); p != partitions_.end() && p->second.rooms.size() >= limits.roomsPerApp)
    return "this application has " + std::to_string(p->second.rooms.size()) + " rooms, the most it may have";
  if (roomCount_ >= limits.rooms) return "the service holds the most rooms it may; try again later";
  return {};
}

void RoomServer::handle(Connection& c, const CreateRoom& m, TimePoint) {
  if (!c.room.empty()) {
    fail(c, Operation::CreateRoom, ErrorCode::InvalidOperation, "already in a room");
    return;
  }
  if (m.name.size() > kMaxRoomNameLength || !validProperties(m.options.customProperties) ||
      m.options.lobbyProperties.size() > kMaxPropertiesPerRoom) {
    fail(c, Operation::CreateRoom, ErrorCode::InvalidArguments, "room name or properties too large");
    return;
  }
  auto& partition = partitions_[c.partition];
  // The name is settled before the owner is worked out, because the owner follows from the name.
  const std::string name = m.name.empty() ? freshRoomName(partition) : m.name;
  if (const unsigned owner = ownerOf(c.partition, name); owner != place_.index) {
    // Passes on the chosen name, not the client's empty one. Otherwise the owner would draw
    // another random name, which could belong to yet another core.
    handOver(c, owner, RoomRequest{CreateRoom{name, m.options}});
    return;
  }
  if (auto cap = roomCapReached(c, m); !cap.empty()) {
    fail(c, Operation::CreateRoom, ErrorCode::InvalidArguments, std::move(cap));
    return;
  }
  if (partition.rooms.count(name)) {
    fail(c, Operation::CreateRoom, ErrorCode::RoomNameTaken, "a room named \"" + name + "\" exists");
    return;
  }
  // The name is reserved before the room exists here, so a clash with another node leaves nothing
  // to undo. Only NotFound refuses; with the directory unavailable the room is still created on
  // this node.
  if (config_.directory) {
    Room reserved;
    reserved.name = name;
    reserved.options = m.options;
    if (config_.directory->roomCreated(directoryEntry(c.partition, reserved)) == DirectoryAnswer::NotFound) {
      fail(c, Operation::CreateRoom, ErrorCode::RoomNameTaken, "a room named \"" + name + "\" exists");
      return;
    }
  }
  Room& room = partition.rooms[name];
  room.name = name;
  room.partition = c.partition;
  room.creator = c.userId;
  // Both counters are taken back in removeRoomIfDone, the counterpart of this block. A new way of
  // removing rooms has to go through there or the limits would fill up for good.
  ++roomsByCreator_[c.userId];
  ++roomCount_;
  timed_.insert(c.partition);
  // Grows with every room, so the lowest number among matching rooms marks the oldest one for
  // random join.
  room.order = nextRoomOrder_++;
  room.options = m.options;
  // None values mean "absent"; they are not stored.
  for (auto it = room.options.customProperties.begin(); it != room.options.customProperties.end();)
    it = isNone(it->second) ? room.options.customProperties.erase(it) : std::next(it);
  // Queued before enterRoom, so the creator reads RoomCreated first and then RoomJoined.
  outbox_.send(c.id, RoomReply{RoomCreated{name}});
  enterRoom(c, room);
}

void RoomServer::handle(Connection& c, const JoinRoom& m, TimePoint) {
  if (!c.room.empty()) {
    fail(c, Operation::JoinRoom, ErrorCode::InvalidOperation, "already in a room");
    return;
  }
  // A room missing from this core's map means nothing unless this core owns the name, so the
  // request moves before any lookup.
  if (const unsigned owner = ownerOf(c.partition, m.name); owner != place_.index) {
    handOver(c, owner, RoomRequest{m});
    return;
  }
  auto& rooms = partitions_[c.partition].rooms;
  auto it = rooms.find(m.name);
  if (it == rooms.end()) {
    // Another node's room is answered with its address for the client to connect to. A directory
    // that does not know the room, cannot be read or places it here leads to the plain refusal
    // below.
    RoomPlacement placement;
    if (config_.directory && config_.directory->locate(c.partition, m.name, placement) == DirectoryAnswer::Found &&
        !placement.here) {
      outbox_.send(c.id, RoomReply{RoomElsewhere{m.name, placement.address}});
      return;
    }
    fail(c, Operation::JoinRoom, ErrorCode::RoomNotFound, "no room named \"" + m.name + "\"");
    return;
  }
  Room& room = it->second;
  // Looked up by account, since a returning user comes on a new connection. This runs before the
  // tests for closed and full rooms, and it keeps one account from holding two places.
  for (auto& player : room.players) {
    if (player.info.userId != c.userId) continue;
    if (player.info.active) {
      fail(c, Operation::JoinRoom, ErrorCode::AlreadyInRoom, "this user is already in the room");
      return;
    }
    // The user's place is held for them: closed or full does not matter.
    restorePlayer(c, room, player, m.mode == JoinMode::Rejoin ? m.lastEventSeq : std::nullopt);
    return;
  }
  // No place of this user was found above, and a rejoin must not turn into a fresh join with a new
  // actor number.
  if (m.mode == JoinMode::Rejoin) {
    fail(c, Operation::JoinRoom, ErrorCode::UserNotInactive, "no inactive place of this user in \"" + m.name + "\"");
    return;
  }
  if (!room.options.open) {
    fail(c, Operation::JoinRoom, ErrorCode::RoomClosed, "the room is closed");
    return;
  }
  // Zero means no limit. Held places count: with maxPlayers 4, three active players and one
  // inactive one fill the room.
  if (room.options.maxPlayers != 0 && room.players.size() >= room.options.maxPlayers) {
    fail(c, Operation::JoinRoom, ErrorCode::RoomFull, "the room is full");
    return;
  }
  enterRoom(c, room);
}

void RoomServer::handle(Connection& c, const JoinRandomRoom& m, TimePoint now) {
  if (!c.room.empty()) {
    fail(c, Operation::JoinRandomRoom, ErrorCode::InvalidOperation, "already in a room");
    return;
  }
  // The directory is asked once, by the core where the request began. A hop count above zero means
  // it had no answer to give and the cores are searching their own rooms in turn.
  if (randomHops_ == 0 && joinRandomThroughDirectory(c, m, now)) return;
  Room* best = nullptr;
  for (auto& [name, room] : partitions_[c.partition].rooms) {
    const auto& o = room.options;
    if (!o.visible || !o.open) continue;
    if (o.maxPlayers != 0 && room.players.size() >= o.maxPlayers) continue;
    // A requested size must match exactly: asking for 4 skips rooms for 2, rooms for 8 and rooms
    // without a limit. Zero accepts any size.
    if (m.maxPlayers != 0 && o.maxPlayers != m.maxPlayers) continue;
    // Places held for dropped players keep a room alive, but nobody is there to play with.
    if (room.emptySince) continue;
    bool matches = true;
    // Every expected property must be present and equal; extra properties of the room do not
    // matter, and an empty set matches any room.
    for (const auto& [key, expected] : m.expected) {
      auto p = o.customProperties.find(key);
      if (p == o.customProperties.end() || !sameValue(p->second, expected)) matches = false;
    }
    if (!matches) continue;
    // Inactive places count as well, so a random join does not give an account a second place in a
    // room that still holds its first.
    bool alreadyThere = false;
    for (const auto& player : room.players) alreadyThere |= player.info.userId == c.userId;
    if (alreadyThere) continue;
    if (!best || room.order < best->order) best = &room;
  }
  if (!best) {
    // Each core decides for its own rooms, so two joins never overfill one; the search goes on to the next core.
    if (const unsigned next = nextForRandomJoin(randomHops_); next != place_.index) {
      handOver(c, next, RoomRequest{m}, randomHops_ + 1);
      return;
    }
    fail(c, Operation::JoinRandomRoom, ErrorCode::NoMatchingRoom, "no open room matches");
    return;
  }
  enterRoom(c, *best);
}

// Adds a new player; the caller has checked that the room may be entered and that the user has no
// place in it. The connection's room and actor and the player's connection id are set together,
// since later lookups rely on them agreeing.
void RoomServer::enterRoom(Connection& c, Room& room) {
  auto& partition = partitions_[c.partition];
  if (c.inLobby) {
    // A member of a room is not a member of the lobby; it rejoins the lobby after leaving.
    c.inLobby = false;
    partition.lobby.erase(c.id);
  }
  Player player;
  // Numbers are not given out again within a room, so a late message about a player who left
  // cannot be taken for one about a newcomer.
  player.info.actorNumber = room.nextActor++;
  player.info.userId = c.userId;
  player.info.nickname = c.nickname;
  player.info.active = true;
  player.info.properties = c.playerProperties;
  player.connection = c.id;
  // Added at the end: the order of this list is the order in which updateMaster looks for a
  // master.
  room.players.push_back(player);
  room.emptySince.reset();
  c.room = room.name;
  c.actor = player.info.actorNumber;

  // The others hear of the player before any change of master. The newcomer is left out of both
  // messages, because the snapshot sent next already shows the new state; it must therefore be
  // taken after updateMaster.
  broadcast(room, outbox_.keep(RoomReply{PlayerEntered{player.info}}), c.id);
  updateMaster(room, c.id);
  outbox_.send(c.id, RoomReply{RoomJoined{snapshot(room, c.actor), room.eventSeq, 0}});
  markListDirty(partition, room);
  // Names the user so that the directory can settle a place claimed for them.
  publishRoom(c.partition, room, c.userId);
}

// Gives a held place back under the same actor number and at the same position in the list. The
// role of master can return with it: if A dropped and B took over, A stands before B again, and
// updateMaster makes A master.
void RoomServer::restorePlayer(Connection& c, Room& room, Player& player, std::optional<uint64_t> resumeAfter) {
  auto& partition = partitions_[c.partition];
  if (c.inLobby) {
    c.inLobby = false;
    partition.lobby.erase(c.id);
  }
  player.info.active = true;
  player.info.nickname = c.nickname;
  player.connection = c.id;
  room.emptySince.reset();
  c.room = room.name;
  c.actor = player.info.actorNumber;
  // Properties the player set while away from the room are not lost.
  applyPropertyChanges(player.info.properties, c.playerProperties);
  // The connection must hold the full set too: SetPlayerProperties merges changes into the
  // connection's copy and then overwrites the player's.
  c.playerProperties = player.info.properties;

  broadcast(room, outbox_.keep(RoomReply{PlayerEntered{player.info}}), c.id);
  updateMaster(room, c.id);
  // The last number tells the client which of its own events arrived before the drop, so it knows
  // where to resume sending.
  outbox_.send(c.id, RoomReply{RoomJoined{snapshot(room, c.actor), room.eventSeq, player.lastRaisedSeq}});
  // Replayed after RoomJoined, so the client has the room's state before the events. With a last
  // seen number of 7 and events 6 to 9 kept, 8 and 9 are candidates.
  if (resumeAfter) {
    const int32_t actor = player.info.actorNumber;
    for (size_t i = 0; i < room.kept.count; ++i) {
      const KeptEvent& kept = room.kept.at(i);
      if (kept.seq <= *resumeAfter) continue;
      // Applies the rule the event was first sent by. For the master it compares with the master
      // at that time, not with today's.
      const bool meant = kept.receivers == Receivers::All ||
                         (kept.receivers == Receivers::Others && kept.sender != actor) ||
                         (kept.receivers == Receivers::MasterClient && kept.master == actor);
      // send() takes a copy, which is needed: the slot in room.kept is reused by later events,
      // while a delivery must point to storage that stays put.
      if (meant) outbox_.send(c.id, kept.message);
    }
  }
  markListDirty(partition, room);
  publishRoom(c.partition, room, c.userId);
}

// [SECTION] Leaving, dropping, master client

void RoomServer::handle(Connection& c, const LeaveRoom&, TimePoint now) {
  if (c.room.empty()) {
    fail(c, Operation::LeaveRoom, ErrorCode::InvalidOperation, "not in a room");
    return;
  }
  // Done before the confirmation, so a following join from this client finds it outside any room.
  // The leaver gets no PlayerLeft, being off the list by then.
  removeFromRoom(c, Departure::Leave, now);
  outbox_.send(c.id, RoomReply{RoomLeft{}});
}

void RoomServer::removeFromRoom(Connection& c, Departure how, TimePoint now) {
  auto& partition = partitions_[c.partition];
  // The room is found through c.room and the player through c.actor, so both are read before they
  // are cleared below.
  Room* room = roomOf(c);
  const int32_t actor = c.actor;
  c.room.clear();
  c.actor = 0;
  if (!room) return;
  auto player = std::find_if(room->players.begin(), room->players.end(),
                             [&](const Player& p) { return p.info.actorNumber == actor; });
  if (player == room->players.end()) return;

  // A place is held only for a lost connection in a room with a time-to-live above zero. Leaving
  // on purpose, or a time-to-live of zero, removes the player at once.
  LeaveKind kind = LeaveKind::Left;
  if (how == Departure::Drop && room->options.playerTtlMs > 0) {
    kind = LeaveKind::Inactive;
    player->info.active = false;
    // Zero takes the player out of broadcasts while the place is held.
    player->connection = 0;
    player->inactiveSince = now;
  } else {
    room->players.erase(player);
  }
  broadcast(*room, outbox_.keep(RoomReply{PlayerLeft{actor, kind}}));
  updateMaster(*room, 0);
  const bool anyActive =
      std::any_of(room->players.begin(), room->players.end(), [](const Player& p) { return p.info.active; });
  // Starts the empty-room clock once. If it is already running, a further departure must not
  // restart it.
  if (!anyActive && !room->emptySince) room->emptySince = now;
  markListDirty(partition, *room);
  publishRoom(c.partition, *room);
  // With an empty-room time-to-live of 0, the elapsed time 0 is not below 0 and the room goes
  // immediately. `room` may be dead from here on.
  removeRoomIfDone(partition, room->name, now);
}

// The master is the first active player in list order, or 0 when nobody is active. Call it after
// every change of who is active. `except` skips a connection that learns the master from its
// snapshot; 0 skips nobody.
void RoomServer::updateMaster(Room& room, ConnectionId except) {
  int32_t master = 0;
  for (const auto& p : room.players)
    if (p.info.active) {
      master = p.info.actorNumber;
      break;
    }
  if (master == room.master) return;
  room.master = master;
  if (master != 0) broadcast(room, outbox_.keep(RoomReply{MasterChanged{master}}), except);
}

// Removes a room once it has been empty for its full time-to-live; otherwise it does nothing, so
// it may be called at any time. It is also the one place that settles the counters and tells the
// directory.
void RoomServer::removeRoomIfDone(Partition& partition, const std::string& name, TimePoint now) {
  auto it = partition.rooms.find(name);
  if (it == partition.rooms.end()) return;
  const Room& room = it->second;
  if (!room.emptySince) return;
  if (now - *room.emptySince < std::chrono::milliseconds(room.options.emptyRoomTtlMs)) return;
  // Inactive players of a room that ran empty lose their places with it.
  if (room.options.visible) partition.listDirty = true;
  if (auto mine = roomsByCreator_.find(room.creator); mine != roomsByCreator_.end() && --mine->second == 0)
    roomsByCreator_.erase(mine);
  --roomCount_;
  // Must come before the erase: `name` may refer to the name inside the room itself, as it does
  // when removeFromRoom calls.
  if (config_.directory) config_.directory->roomRemoved(room.partition, name);
  partition.rooms.erase(it);
}

// [SECTION] Events and properties

void RoomServer::handle(Connection& c, const RaiseEvent& m, TimePoint now) {
  Room* room = roomOf(c);
  if (!room) {
    fail(c, Operation::RaiseEvent, ErrorCode::InvalidOperation, "events need a room; join one first");
    return;
  }
  if (!validValue(m.content)) {
    fail(c, Operation::RaiseEvent, ErrorCode::InvalidArguments, "event content too large");
    return;
  }
  // Zero marks an unnumbered event, which is not checked for repeats. Otherwise numbers must rise:
  // after 5, a repeated 4 or 5 is dropped without an answer and 6 goes through. Gaps are allowed,
  // but after 8 a late 7 is dropped.
  if (m.seq != 0) {
    // A client sends its events again after a rejoin; those that got through before go no further.
    auto self = std::find_if(room->players.begin(), room->players.end(),
                             [&](const Player& p) { return p.info.actorNumber == c.actor; });
    if (self == room->players.end() || m.seq <= self->lastRaisedSeq) return;
    self->lastRaisedSeq = m.seq;
  }
  // Composed in the storage of an earlier event: the content is copied into its room, nothing allocated.
  RoomReply& message = outbox_.compose<EventReceived>();
  // The composed message may still hold an earlier event's values, so each field has to be set
  // here; a field added to EventReceived must be set too.
  auto& event = std::get<EventReceived>(message);
  event.code = m.code;
  event.content = m.content;
  event.sender = c.actor;
  // Counted up before use, so room.eventSeq is the number of the newest event, which is what
  // RoomJoined reports.
  event.seq = ++room->eventSeq;
  keepEvent(*room, message, c.actor, m.receivers, now);
  switch (m.receivers) {
    case Receivers::Others: broadcast(*room, message, c.id); break;
    case Receivers::All: broadcast(*room, message); break;
    case Receivers::MasterClient:
      for (const auto& p : room->players)
        if (p.info.actorNumber == room->master && p.connection) outbox_.sendKept(p.connection, message);
      break;
  }
}

void RoomServer::keepEvent(Room& room, const RoomReply& message, int32_t sender, Receivers receivers, TimePoint now) {
  // The window reaches back from now, and from the moment each inactive player dropped.
  TimePoint keepFrom = now - config_.eventReplayWindow;
  // With a window of 60 s and the time at 100 s, events from 40 s on are kept. A player who
  // dropped at 70 s moves that back to 10 s, so the wait does not eat into what they can be sent
  // again.
  for (const auto& p : room.players)
    if (!p.info.active) keepFrom = std::min(keepFrom, p.inactiveSince - config_.eventReplayWindow);
  KeptEvents& kept = room.kept;
  // The limit on the number of events wins over the window. Dropping at equality leaves a place
  // for the event about to be added.
  while (kept.count > 0 && (kept.count >= config_.limits.eventsKeptPerRoom || kept.at(0).at < keepFrom))
    kept.dropOldest();
  KeptEvent& slot = kept.append();
  slot.seq = std::get<EventReceived>(message).seq;
  slot.at = now;
  slot.sender = sender;
  slot.receivers = receivers;
  // Stored because the master may change before a replay, and the event was meant for the one of
  // this moment.
  slot.master = room.master;
  slot.message = message;  // into the slot's own storage from an earlier round
}

void RoomServer::handle(Connection& c, const SetRoomProperties& m, TimePoint) {
  Room* room = roomOf(c);
  if (!room) {
    fail(c, Operation::SetRoomProperties, ErrorCode::InvalidOperation, "not in a room");
    return;
  }
  // Changes are tried on a copy, so a refusal leaves the room as it was.
  RoomOptions merged = room->options;
  applyPropertyChanges(merged.customProperties, m.changes);
  // The merged set is checked as well, since many small changes could add up to more than the
  // budget.
  if (!validProperties(m.changes) || !validProperties(merged.customProperties)) {
    fail(c, Operation::SetRoomProperties, ErrorCode::InvalidArguments, "properties too large");
    return;
  }
  if (listedPropertyBytes(merged) > config_.limits.listedPropertyBytesPerRoom) {
    fail(c, Operation::SetRoomProperties, ErrorCode::InvalidArguments,
         "the lobby-listed properties may hold at most " + std::to_string(config_.limits.listedPropertyBytesPerRoom) +
             " bytes");
    return;
  }
  bool lobbyRelevant = false;
  // A changed key matters to the lobby only when the room lists it; other changes do not cause a
  // new list.
  for (const auto& [key, value] : m.changes) lobbyRelevant |= listsInLobby(room->options, key);
  room->options.customProperties = std::move(merged.customProperties);
  if (m.visible && *m.visible != room->options.visible) {
    room->options.visible = *m.visible;
    partitions_[c.partition].listDirty = true;  // appears in or vanishes from the list
  }
  if (m.open && *m.open != room->options.open) {
    room->options.open = *m.open;
    lobbyRelevant = true;
  }
  if (lobbyRelevant) markListDirty(partitions_[c.partition], *room);
  publishRoom(c.partition, *room);
  // The sender receives this too, as its confirmation. It carries the changes, not the full set.
  broadcast(*room, outbox_.keep(RoomReply{RoomPropertiesChanged{m.changes, m.visible, m.open}}));
}

void RoomServer::handle(Connection& c, const SetPlayerProperties& m, TimePoint) {
  Properties merged = c.playerProperties;
  applyPropertyChanges(merged, m.changes);
  // The changes are measured against the room budget and the merged result against the 4 KiB
  // player budget.
  if (!validProperties(m.changes) || !validProperties(merged, kMaxPlayerPropertyBytes)) {
    fail(c, Operation::SetPlayerProperties, ErrorCode::InvalidArguments, "properties too large");
    return;
  }
  c.playerProperties = std::move(merged);
  Room* room = roomOf(c);
  if (!room) return;  // kept for the next join
  for (auto& p : room->players)
    if (p.info.actorNumber == c.actor) p.info.properties = c.playerProperties;
  // Receivers get the changes alone; the absent nickname stands for "not changed".
  broadcast(*room, outbox_.keep(RoomReply{PlayerUpdated{c.actor, std::nullopt, m.changes}}));
}

void RoomServer::handle(Connection& c, const SetNickname& m, TimePoint) {
  if (m.nickname.size() > kMaxIdentityLength) {
    fail(c, Operation::SetNickname, ErrorCode::InvalidArguments, "nickname too long");
    return;
  }
  // Kept on the connection as well, so it applies to later joins when there is no room now.
  c.nickname = m.nickname;
  Room* room = roomOf(c);
  if (!room) return;
  for (auto& p : room->players)
    if (p.info.actorNumber == c.actor) p.info.nickname = m.nickname;
  broadcast(*room, outbox_.keep(RoomReply{PlayerUpdated{c.actor, m.nickname, {}}}));
}

// Queues pointers to one stored message, so `message` must come from the outbox's keep() or
// compose(); a local message would be gone before the socket layer reads it.
void RoomServer::broadcast(const Room& room, const RoomReply& message, ConnectionId except) {
  for (const auto& p : room.players)
    if (p.connection != 0 && p.connection != except) outbox_.sendKept(p.connection, message);
}

size_t RoomServer::lobbyMemberCount() const {
  size_t members = 0;
  for (const auto& [key, partition] : partitions_) members += partition.lobby.size();
  return members;
}

// Inactive players are included, marked by their info.active, so a newcomer sees which places are
// held.
RoomSnapshot RoomServer::snapshot(const Room& room, int32_t localActor) const {
  RoomSnapshot s;
  s.name = room.name;
  s.options = room.options;
  s.masterActor = room.master;
  s.localActor = localActor;
  for (const auto& p : room.players) s.players.push_back(p.info);
  return s;
}

// [SECTION] Cluster directory

DirectoryRoom RoomServer::directoryEntry(const std::string& partition, const Room& room) const {
  DirectoryRoom entry;
  entry.partition = partition;
  entry.listed =
      RoomInfo{room.name, static_cast<uint32_t>(room.players.size()), room.options.maxPlayers, room.options.open, {}};
  for (const auto& key : room.options.lobbyProperties)
    if (auto p = room.options.customProperties.find(key); p != room.options.customProperties.end())
      entry.listed.properties[key] = p->second;
  entry.properties = room.options.customProperties;
  entry.visible = room.options.visible;
  return entry;
}

// Does nothing without a directory, so callers need no test of their own. Call it after the room
// has changed, since the entry is built from its present state.
void RoomServer::publishRoom(const std::string& partition, const Room& room, const std::string& enteredUser) {
  if (config_.directory) config_.directory->roomChanged(directoryEntry(partition, room), enteredUser);
}

// Registers each room of this core again and then publishes its present state, the same order in
// which a new room reaches the directory.
void RoomServer::republishRooms() {
  if (!config_.directory) return;
  for (const auto& [key, partition] : partitions_)
    for (const auto& [name, room] : partition.rooms) {
      config_.directory->roomCreated(directoryEntry(key, room));
      publishRoom(key, room);
    }
}

// True means the request is finished, by a join, a redirect or a refusal. False sends the caller
// on to search the cores' own rooms. After true, `c` may have moved to another core and must not
// be used.
bool RoomServer::joinRandomThroughDirectory(Connection& c, const JoinRandomRoom& m, TimePoint now) {
  if (!config_.directory) return false;
  RoomPlacement placement;
  switch (config_.directory->claimRandomPlace(c.partition, c.userId, m.expected, m.maxPlayers, placement)) {
    case DirectoryAnswer::Unavailable: return false;  // Redis is away: this node's own rooms still serve
    case DirectoryAnswer::NotFound:
      fail(c, Operation::JoinRandomRoom, ErrorCode::NoMatchingRoom, "no open room matches");
      return true;
    case DirectoryAnswer::Found: break;
  }
  if (!placement.here) {
    outbox_.send(c.id, RoomReply{RoomElsewhere{placement.room, placement.address}});
    return true;
  }
  if (ownerOf(c.partition, placement.room) != place_.index) {
    // On this node, another core's room: the join goes on there by name (its count has the last word).
    handle(c, JoinRoom{placement.room, JoinMode::Join}, now);
    return true;
  }
  auto& rooms = partitions_[c.partition].rooms;
  auto it = rooms.find(placement.room);
  if (it != rooms.end())
    for (auto& player : it->second.players)
      if (player.info.userId == c.userId) {
        // The user's own place: taken back when inactive, as a join by name would.
        if (player.info.active)
          fail(c, Operation::JoinRandomRoom, ErrorCode::NoMatchingRoom, "no open room matches");
        else
          restorePlayer(c, it->second, player, std::nullopt);
        return true;
      }
  // The claim counted places over the cluster; this core's own count has the last word.
  if (it == rooms.end() || !it->second.options.open ||
      (it->second.options.maxPlayers != 0 && it->second.players.size() >= it->second.options.maxPlayers)) {
    fail(c, Operation::JoinRandomRoom, ErrorCode::NoMatchingRoom, "no open room matches");
    return true;
  }
  enterRoom(c, it->second);
  return true;
}

void RoomServer::sendDirectoryLists(TimePoint now) {
  // Only the lobby's core has members to send to.
  for (auto& [key, partition] : partitions_) {
    if (partition.lobby.empty()) continue;
    if (partition.lastDirectoryList && now - *partition.lastDirectoryList < config_.directoryListInterval) continue;
    // Also counts as the ordinary update: with the flag cleared and the time noted, the rest of
    // this tick does not send the same list twice.
    partition.lastDirectoryList = now;
    partition.listDirty = false;
    partition.lastListSent = now;
    const auto& message = outbox_.keep(RoomReply{roomListOf(key, partition)});
    for (ConnectionId id : partition.lobby) outbox_.sendKept(id, message);
  }
}

// [SECTION] Timers

void RoomServer::tick(TimePoint now) {
  // Runs first because closing connections changes rooms and timers; the keys are copied after
  // that.
  dropTimedOut(now);
  // Rooms of other nodes change without this node hearing of it: lobbies re-read the directory's list.
  if (config_.directory) sendDirectoryLists(now);

  // Only namespaces with rooms or a pending list have timers; idle ones are never walked.
  const std::vector<std::string> timed(timed_.begin(), timed_.end());
  // Walks a copy, since the loop erases from timed_ as it goes.
  for (const auto& key : timed) {
    auto found = partitions_.find(key);
    if (found == partitions_.end()) {
      timed_.erase(key);
      continue;
    }
    Partition& partition = found->second;
    // Names are collected and the rooms removed afterwards, because removal would erase from the
    // map being walked.
    std::vector<std::string> toCheck;
    for (auto& [name, room] : partition.rooms) {
      // Inactive players whose time-to-live ran out.
      const auto ttl = std::chrono::milliseconds(room.options.playerTtlMs);
      std::vector<int32_t> expired;
      for (const auto& p : room.players)
        if (!p.info.active && now - p.inactiveSince >= ttl) expired.push_back(p.info.actorNumber);
      for (int32_t actor : expired) {
        // No new master is needed: those removed were inactive, and the master is chosen among
        // active players.
        std::erase_if(room.players, [&](const Player& p) { return p.info.actorNumber == actor; });
        broadcast(room, outbox_.keep(RoomReply{PlayerLeft{actor, LeaveKind::Expired}}));
        markListDirty(partition, room);
      }
      if (!expired.empty()) publishRoom(key, room);
      if (room.emptySince) toCheck.push_back(name);
    }
    for (const auto& name : toCheck) removeRoomIfDone(partition, name, now);
    if (partition.listDirty &&
        (!partition.lastListSent || now - *partition.lastListSent >= config_.lobbyUpdateInterval))
      sendRoomList(key, partition, now);
    if (partition.rooms.empty() && !partition.listDirty) {
      timed_.erase(key);
      // Last use of this namespace in the pass, as it may erase what `partition` refers to.
      dropPartitionIfIdle(key);
    }
  }
}

}  // namespace ludo::server
